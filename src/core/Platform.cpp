/*
 * Works out per-user and system folders from XDG-style environment variables, falling back to
 * paths under home or to fixed system paths, and turns the locale variables into an ordered list
 * of language tags.
 */
#include "core/Platform.h"

#include <cstdlib>

namespace corvel::platform
{
// An unset variable gives an empty string, just as one set to nothing does.
juce::String getEnvironmentVariable (const char* name)
{
    if (auto* value = std::getenv (name))
        return juce::String::fromUTF8 (value);

    return {};
}

// HOME counts only when it is absolute; otherwise JUCE's own user home directory is used.
static juce::File homeFolder()
{
    auto home = getEnvironmentVariable ("HOME");
    return home.isNotEmpty() && juce::File::isAbsolutePath (home)
             ? juce::File (home)
             : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

// An XDG base folder: the variable when it holds an absolute path, else home + fallback.
static juce::File xdgFolder (const char* variable, const char* fallbackBelowHome)
{
    auto value = getEnvironmentVariable (variable);

    if (value.isNotEmpty() && juce::File::isAbsolutePath (value))
        return juce::File (value);

    return homeFolder().getChildFile (fallbackBelowHome);
}

juce::File getUserSettingsFolder (const juce::String& makerAndProduct)
{
    return xdgFolder ("XDG_CONFIG_HOME", ".config").getChildFile (makerAndProduct);
}

juce::File getUserDataFolder (const juce::String& makerAndProduct)
{
    return xdgFolder ("XDG_DATA_HOME", ".local/share").getChildFile (makerAndProduct);
}

juce::File getSystemDataFolder (const juce::String& makerAndProduct)
{
    // The override wins when it is absolute, even when nothing exists at that path.
    auto overridden = getEnvironmentVariable (systemDataEnvVar);

    if (overridden.isNotEmpty() && juce::File::isAbsolutePath (overridden))
        return juce::File (overridden);

    auto dirs = juce::StringArray::fromTokens (getEnvironmentVariable ("XDG_DATA_DIRS"), ":", {});
    dirs.removeEmptyStrings();

    juce::Array<juce::File> candidates;
    for (auto& d : dirs)
        if (juce::File::isAbsolutePath (d))
            candidates.add (juce::File (d));

    // Relative entries are skipped, so an unset XDG_DATA_DIRS, or one with no absolute entry,
    // falls back to "/usr/local/share" and then "/usr/share".
    if (candidates.isEmpty())
        candidates = { juce::File ("/usr/local/share"), juce::File ("/usr/share") };

    for (auto& c : candidates)
        if (c.getChildFile (makerAndProduct).isDirectory())
            return c.getChildFile (makerAndProduct);

    // When no candidate already holds the product folder, the first candidate's path is returned
    // even though it does not exist.
    return candidates.getFirst().getChildFile (makerAndProduct);
}

juce::String localeNameToLanguageTag (const juce::String& localeName)
{
    // "en_GB.UTF-8@euro" loses its codeset and modifier to give "en_GB", then "en-GB".
    auto name = localeName.upToFirstOccurrenceOf (".", false, false)
                          .upToFirstOccurrenceOf ("@", false, false)
                          .trim();

    if (name.isEmpty() || name == "C" || name == "POSIX")
        return {};

    return name.replaceCharacter ('_', '-');
}

juce::StringArray getPreferredLanguages()
{
    juce::StringArray tags;

    // LANGUAGE is a colon-separated priority list; the others hold one locale each.
    for (auto& entry : juce::StringArray::fromTokens (getEnvironmentVariable ("LANGUAGE"), ":", {}))
        tags.add (localeNameToLanguageTag (entry));

    for (auto* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
        tags.add (localeNameToLanguageTag (getEnvironmentVariable (variable)));

    tags.removeEmptyStrings();
    // Empties from unset or "C" locales are removed first; duplicates keep their first place, so
    // LANGUAGE's order comes before LC_ALL, LC_MESSAGES and LANG.
    tags.removeDuplicates (false);
    return tags;
}
}
