/*
 * Answers the operating system's questions the Linux and freedesktop way, reading the environment
 * only through getEnvironmentVariable. The settings, data and Trash folders share xdgFolder's
 * rule: an absolute variable wins, anything else falls back below the home folder. moveToTrash
 * works in a fixed order: it creates the Trash folders, claims a free name by creating its info
 * file exclusively, and only then moves the item. The only state kept is keepThisModuleLoaded's
 * result, computed once.
 */
#include "core/platform/Platform.h"
#include "core/platform/Utf8Text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

namespace corvel::platform
{
juce::String getEnvironmentVariable (const char* name)
{
    // A value that is not valid UTF-8 is as good as unset.
    if (auto* value = std::getenv (name))
        return utf8::toString (value, std::strlen (value)).value_or (juce::String());

    return {};
}

static juce::File homeFolder()
{
    // HOME counts only when absolute; an empty or relative value gives way to JUCE's own home
    // folder.
    auto home = getEnvironmentVariable ("HOME");
    return home.isNotEmpty() && juce::File::isAbsolutePath (home)
             ? juce::File (home)
             : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

// An XDG base folder: the variable when it holds an absolute path, else home + fallback.
static juce::File xdgFolder (const char* variable, const char* fallbackBelowHome)
{
    auto value = getEnvironmentVariable (variable);

    // A relative value is ignored: XDG_CONFIG_HOME="cfg" still gives ~/.config.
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
    // The override is returned without checking that it exists.
    auto overridden = getEnvironmentVariable (systemDataEnvVar);

    if (overridden.isNotEmpty() && juce::File::isAbsolutePath (overridden))
        return juce::File (overridden);

    // With "/opt/share::data:/usr/share", the empty entry is removed and the relative "data" is
    // dropped, leaving /opt/share then /usr/share.
    auto dirs = juce::StringArray::fromTokens (getEnvironmentVariable ("XDG_DATA_DIRS"), ":", {});
    dirs.removeEmptyStrings();

    juce::Array<juce::File> candidates;
    for (auto& d : dirs)
        if (juce::File::isAbsolutePath (d))
            candidates.add (juce::File (d));

    // An unset variable, or one with no absolute entries, falls back to the standard pair.
    if (candidates.isEmpty())
        candidates = { juce::File ("/usr/local/share"), juce::File ("/usr/share") };

    for (auto& c : candidates)
        if (c.getChildFile (makerAndProduct).isDirectory())
            return c.getChildFile (makerAndProduct);

    // When no candidate holds the folder yet, the path below the first candidate is returned,
    // though it may not exist. The list is never empty at this point.
    return candidates.getFirst().getChildFile (makerAndProduct);
}

juce::File getTrashFolder()
{
    return xdgFolder ("XDG_DATA_HOME", ".local/share").getChildFile ("Trash");
}

// The Trash folder and its two sub-folders; the Trash itself is private to the user.
static bool makeTrashFolders (const juce::File& trash)
{
    if (! trash.isDirectory())
    {
        // The mode is set only on a Trash this call creates; an existing Trash keeps the mode it
        // has.
        if (! trash.createDirectory())
            return false;

        ::chmod (trash.getFullPathName().toRawUTF8(), 0700);
    }

    for (auto* sub : { "files", "info" })
    {
        auto folder = trash.getChildFile (sub);

        if (! folder.isDirectory() && ! folder.createDirectory())
            return false;
    }

    return true;
}

// "Path=" of a .trashinfo file: the absolute path, percent-encoded except for "/" and the
// characters URIs leave as they are.
static juce::String percentEncodePath (const juce::String& path)
{
    static const juce::String plain ("/-_.!~*'()");
    juce::String encoded;

    // Encoding works on UTF-8 bytes, so "é" becomes "%C3%A9" and a space becomes "%20".
    for (auto* c = path.toRawUTF8(); *c != 0; ++c)
    {
        const auto byte = (unsigned char) *c;

        if ((byte < 128 && juce::CharacterFunctions::isLetterOrDigit ((char) byte)) || plain.containsChar ((juce::juce_wchar) byte))
            encoded << (char) byte;
        else
            encoded << "%" << juce::String::toHexString ((int) byte).toUpperCase().paddedLeft ('0', 2);
    }

    return encoded;
}

enum class InfoFile { created, nameTaken, failed };

// Creates the info file only when no file of that name exists yet, so two processes
// trashing items of the same name never share one.
static InfoFile createInfoFileExclusively (const juce::File& info, const juce::String& content)
{
    // With O_EXCL, creation fails with EEXIST when the name is already taken, even by a file
    // created an instant before.
    const auto fd = ::open (info.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);

    if (fd < 0)
        return errno == EEXIST ? InfoFile::nameTaken : InfoFile::failed;

    const auto bytes = content.toStdString();
    const auto written = ::write (fd, bytes.data(), bytes.size());
    const auto closed = ::close (fd);

    // A short write or a failed close removes the file, so no partial info file is left behind.
    if (written != (ssize_t) bytes.size() || closed != 0)
    {
        info.deleteFile();
        return InfoFile::failed;
    }

    return InfoFile::created;
}

bool moveToTrash (const juce::File& item)
{
    if (! item.exists())
        return true;

    auto trash = getTrashFolder();

    if (! makeTrashFolders (trash))
        return false;

    auto files = trash.getChildFile ("files");
    auto infos = trash.getChildFile ("info");
    const auto stem = item.getFileNameWithoutExtension();
    const auto extension = item.getFileExtension();
    // Local time without a zone, as year-month-dayThour:minute:second.
    const auto deletionDate = juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S");
    const auto content = "[Trash Info]\nPath=" + percentEncodePath (item.getFullPathName())
                         + "\nDeletionDate=" + deletionDate + "\n";

    // Names are tried in turn: "Take.wav", then "Take 2.wav", "Take 3.wav" and so on up to 9999;
    // when all are taken, the result is false.
    for (int attempt = 1; attempt < 10000; ++attempt)
    {
        const auto name = attempt == 1 ? item.getFileName()
                                       : stem + " " + juce::String (attempt) + extension;
        auto target = files.getChildFile (name);
        auto info = infos.getChildFile (name + ".trashinfo");

        // A name whose target already exists is skipped before any info file is claimed for it.
        if (target.exists())
            continue;

        const auto created = createInfoFileExclusively (info, content);

        if (created == InfoFile::failed)
            return false;

        // Another info file already holds this name, so the next name is tried.
        if (created == InfoFile::nameTaken)
            continue;

        // Taken by another process between the two tests.
        if (target.exists())
        {
            info.deleteFile();
            continue;
        }

        // The info file exists before the move, so a trashed item is never without its record. A
        // failed move removes the record and leaves the item in place.
        if (item.moveFileTo (target))
            return true;

        info.deleteFile();
        return false;
    }

    return false;
}

juce::String localeNameToLanguageTag (const juce::String& localeName)
{
    // The codeset is cut before the modifier, so "sr_RS@latin" gives "sr-RS" and drops the
    // modifier.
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
    // The first occurrence is kept, so a LANGUAGE entry keeps its place ahead of the same tag from
    // LANG.
    tags.removeDuplicates (false);
    return tags;
}

bool keepThisModuleLoaded()
{
    // The static runs its lambda once, even across threads; later calls return the stored result.
    static const bool kept = []
    {
       #if JUCE_WINDOWS
        HMODULE module = nullptr;
        // The address of this function selects the module that holds it, and PIN keeps that module
        // loaded until the process exits.
        return GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                                   reinterpret_cast<LPCWSTR> (&keepThisModuleLoaded), &module) != 0;
       #else
        Dl_info info {};

        // The file name of the module that holds this function, needed to open that module again
        // by name.
        if (dladdr (reinterpret_cast<void*> (&keepThisModuleLoaded), &info) == 0 || info.dli_fname == nullptr)
            return false;

        // Opening the module that is already loaded, marked never to be unloaded; the handle
        // is deliberately never closed.
        return dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
       #endif
    }();

    return kept;
}
}
