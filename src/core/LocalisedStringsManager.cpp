/*
 * Chooses and installs the process-wide JUCE translation table. The saved language is tried first,
 * then the platform's first preferred language, then English. Each install builds the table from a
 * built-in framework text, with a case-ignoring fallback, and adds the subclass's own texts. A
 * static guard skips rebuilding when the current table was built by a manager of the same dynamic
 * type for the same language.
 */
#include "core/LocalisedStringsManager.h"
#include "core/platform/Platform.h"
#include "core/PluginSettings.h"
#include "core/ThreadRules.h"

#include "ShardexTexts.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <typeinfo>

namespace corvel
{
namespace
{
std::atomic<juce::uint32> translationTablesInstalled { 0 };
// The index among the known languages of the table installed last; -1 before the first.
std::atomic<int> installedLanguage { -1 };
}

juce::String getBuiltInText (const juce::String& fileName)
{
    // Resource names replace dots and dashes with underscores: "framework_en.txt" becomes
    // "framework_en_txt".
    auto resourceName = fileName.replaceCharacter ('.', '_').replaceCharacter ('-', '_');
    int size = 0;

    if (auto* data = ShardexTexts::getNamedResource (resourceName.toRawUTF8(), size))
        return juce::String::fromUTF8 (data, size);

    return {};
}

LocalisedStringsManager::LocalisedStringsManager (PluginSettings* s) : settings (s)
{
    initialiseLanguage();
}

LocalisedStringsManager::LocalisedStringsManager (PluginSettings* s, LanguageChosenBySubclass) : settings (s)
{
}

const juce::StringArray& LocalisedStringsManager::getKnownLanguages()
{
    static const juce::StringArray known { "en", "fr", "es", "pt" };
    return known;
}

juce::String LocalisedStringsManager::getFrameworkText (const juce::String& code)
{
    return getKnownLanguages().contains (code) ? getBuiltInText ("framework_" + code + ".txt") : juce::String();
}

// Maps a two- or three-letter code to a known two-letter code, e.g. "fre" to "fr"; empty for any
// other.
static juce::String mapLanguageCode (const juce::String& code)
{
    if (code == "en" || code == "eng") return "en";
    if (code == "fr" || code == "fre") return "fr";
    if (code == "es" || code == "spa") return "es";
    if (code == "pt" || code == "por") return "pt";
    return {};
}

bool LocalisedStringsManager::initialiseLanguage()
{
    juce::String saved;

    if (settings != nullptr)
        saved = settings->getFile().getValue (languageKey);

    // A saved code that installs is a known one: installing it again would only build the
    // same tables twice.
    if (saved.isNotEmpty() && setLanguage (saved))
        return true;

    // Only the part before the first dash is kept, lowercased: "pt-BR" gives "pt".
    const auto code = platform::getPreferredLanguages()[0].upToFirstOccurrenceOf ("-", false, false).toLowerCase();
    auto mapped = mapLanguageCode (code);

    // An unmapped preferred language, e.g. "de", installs English and returns false. English is
    // also saved, so the next start takes it from the settings.
    if (mapped.isEmpty())
    {
        setLanguage ("en");
        return false;
    }

    return setLanguage (mapped);
}

bool LocalisedStringsManager::setLanguage (const juce::String& code)
{
    jassert (! threadrules::isAudioThread());
    const auto language = getKnownLanguages().indexOf (code);

    if (language < 0)
        return false;

    install (language);

    if (settings != nullptr)
        settings->getFile().setValue (languageKey, code);

    return true;
}

void LocalisedStringsManager::install (int language)
{
    // The table installed last by a manager, while JUCE still has it: another manager of the
    // same kind would build the same one for the same language.
    static std::mutex lock;
    static const juce::LocalisedStrings* installedTable = nullptr;
    static const std::type_info* installedBy = nullptr;
    const std::lock_guard<std::mutex> installing (lock);

    // The type check compares the dynamic type, so a subclass adding its own texts rebuilds over a
    // base manager's table. The mapping check rebuilds when other code has replaced JUCE's current
    // table.
    if (installedTable != nullptr && installedTable == juce::LocalisedStrings::getCurrentMappings()
        && installedLanguage.load() == language && *installedBy == typeid (*this))
        return;

    const auto& code = getKnownLanguages()[language];
    const auto text = getFrameworkText (code);
    auto table = std::make_unique<juce::LocalisedStrings> (text, false);
    // The second table ignores key case; it is tried for keys the first misses.
    table->setFallback (new juce::LocalisedStrings (text, true));
    // Own texts go in before JUCE receives the table, so no installed table lacks them.
    addOwnTexts (code, *table);
    installedTable = table.get();
    installedBy = &typeid (*this);
    // JUCE takes ownership; installedTable is kept only to compare against.
    juce::LocalisedStrings::setCurrentMappings (table.release());
    installedLanguage = language;
    ++translationTablesInstalled;
}

juce::String LocalisedStringsManager::getCurrentLanguage()
{
    // Before the first install the index is -1, which JUCE's StringArray answers with an empty
    // string.
    return getKnownLanguages()[installedLanguage.load()];
}

juce::uint32 LocalisedStringsManager::getInstalledTableCount() noexcept
{
    return translationTablesInstalled.load();
}

void LocalisedStringsManager::addOwnTexts (const juce::String&, juce::LocalisedStrings&) {}
}
