#pragma once

#include <juce_core/juce_core.h>
#include <juce_audio_basics/juce_audio_basics.h>

// The one place that asks the operating system for folders, languages and the like.
// Everything else goes through here, so the plug-in behaves the same on every platform
// and tests can point every folder into a temporary directory.
namespace corvel::platform
{
    /** Environment variable that replaces the system data folder (read-only data the
        installer puts in place: factory presets, wavetables). */
    inline constexpr const char* systemDataEnvVar = "SHARDEX_SYSTEM_DATA_DIR";

    /** Value of an environment variable, empty when unset. */
    juce::String getEnvironmentVariable (const char* name);

    /** Per-user folder for settings: $XDG_CONFIG_HOME (default ~/.config) + makerAndProduct. */
    juce::File getUserSettingsFolder (const juce::String& makerAndProduct);

    /** Per-user data folder (user presets, restored wavetables):
        $XDG_DATA_HOME (default ~/.local/share) + makerAndProduct. */
    juce::File getUserDataFolder (const juce::String& makerAndProduct);

    /** Read-only data folder shared by all users: $SHARDEX_SYSTEM_DATA_DIR when set, else the
        first folder of $XDG_DATA_DIRS (default /usr/local/share:/usr/share) that holds
        makerAndProduct, else that path below the first of them. */
    juce::File getSystemDataFolder (const juce::String& makerAndProduct);

    /** The user's Trash folder: $XDG_DATA_HOME/Trash (default ~/.local/share/Trash). */
    juce::File getTrashFolder();

    /** Moves a file or folder to the user's Trash, the freedesktop way: the item goes to
        Trash/files and a Trash/info/NAME.trashinfo records where it came from. The Trash
        folders are created when missing. A missing item counts as moved. False when the
        item could not be moved; it is then left where it was and no info file remains. */
    bool moveToTrash (const juce::File& item);

    /** The user's preferred interface languages, most preferred first, as tags such as
        "fr-CA", from LANGUAGE, then LC_ALL, LC_MESSAGES and LANG. "C" and "POSIX" are skipped. */
    juce::StringArray getPreferredLanguages();

    /** Turns a POSIX locale name ("fr_CA.UTF-8@euro") into a language tag ("fr-CA"). */
    juce::String localeNameToLanguageTag (const juce::String& localeName);

    /** Keeps the module that holds this code (the plug-in's shared library) loaded until the
        process ends, even when the host unloads it: for a thread of ours that was let go and
        may still run in it. Any thread; later calls do nothing more. True when the module
        is (or, as the program itself, always was) kept. */
    bool keepThisModuleLoaded();

    /** Element-wise float vector operations used by the DSP code. */
    namespace vec
    {
        inline void clear (float* d, int n) noexcept                          { juce::FloatVectorOperations::clear (d, n); }
        inline void fill (float* d, float v, int n) noexcept                  { juce::FloatVectorOperations::fill (d, v, n); }
        inline void copy (float* d, const float* s, int n) noexcept           { juce::FloatVectorOperations::copy (d, s, n); }
        inline void add (float* d, const float* s, int n) noexcept            { juce::FloatVectorOperations::add (d, s, n); }
        inline void add (float* d, float v, int n) noexcept                   { juce::FloatVectorOperations::add (d, v, n); }
        inline void subtract (float* d, const float* s, int n) noexcept       { juce::FloatVectorOperations::subtract (d, s, n); }
        inline void multiply (float* d, const float* s, int n) noexcept       { juce::FloatVectorOperations::multiply (d, s, n); }
        inline void multiply (float* d, float v, int n) noexcept              { juce::FloatVectorOperations::multiply (d, v, n); }
        inline void multiplyAdd (float* d, const float* s, float v, int n) noexcept { juce::FloatVectorOperations::addWithMultiply (d, s, v, n); }
        inline void multiplyAdd (float* d, const float* a, const float* b, int n) noexcept { juce::FloatVectorOperations::addWithMultiply (d, a, b, n); }
        inline void negate (float* d, const float* s, int n) noexcept         { juce::FloatVectorOperations::negate (d, s, n); }
        inline void clip (float* d, const float* s, float lo, float hi, int n) noexcept { juce::FloatVectorOperations::clip (d, s, lo, hi, n); }
    }
}
