#pragma once

#include <juce_core/juce_core.h>

namespace corvel
{
class PluginSettings;

/**
    Chooses and installs the interface language: the saved choice, else the user's preferred
    language, else English. Installing builds JUCE's current translation table from the
    framework text of that language, with a fallback that ignores the case of keys, and the
    subclass's own texts over it. The table is the process's: while it is the one a manager of
    the same kind built for the same language, installing that language keeps it (an instance
    made after another builds nothing).
*/
class LocalisedStringsManager
{
public:
    /** The settings may be null: the language is then chosen the same way and nothing is written. */
    explicit LocalisedStringsManager (PluginSettings* settings);
    virtual ~LocalisedStringsManager() = default;

    /** Chooses the language at start-up; true when a translation was installed. */
    bool initialiseLanguage();

    /** Installs "en", "fr", "es" or "pt"; false (and nothing changed) for any other code. Any
        thread but the audio thread. */
    bool setLanguage (const juce::String& code);

    /** The language of the translation table installed last, by any instance of the process
        (the table is the process's): empty before the first. Any thread. */
    static juce::String getCurrentLanguage();

    /** The language codes that have built-in texts. */
    static const juce::StringArray& getKnownLanguages();

    /** The framework text of a known language (empty for others). */
    static juce::String getFrameworkText (const juce::String& code);

    /** How many translation tables have been installed in the process so far (any thread): a
        text translated while the count stays the same is still the text in the interface
        language. */
    static juce::uint32 getInstalledTableCount() noexcept;

    static constexpr const char* languageKey = "language";

protected:
    /** For a subclass with texts of its own: the language is not chosen here (a base
        constructor's call never reaches the subclass's override), and the subclass calls
        initialiseLanguage itself once it is built, so the tables are built once. */
    struct LanguageChosenBySubclass {};
    LocalisedStringsManager (PluginSettings* settings, LanguageChosenBySubclass);

    /** Adds a subclass's own texts of a known language over the framework's, to a table built
        for it before it is installed. */
    virtual void addOwnTexts (const juce::String& code, juce::LocalisedStrings& table);

private:
    void install (int language);

    PluginSettings* settings;

    JUCE_DECLARE_NON_COPYABLE (LocalisedStringsManager)
};

/** Reads a built-in text resource by file name ("framework_en.txt"); empty when missing. */
juce::String getBuiltInText (const juce::String& fileName);
}
