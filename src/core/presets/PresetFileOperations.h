#pragma once

#include "core/MessageThreadBroadcaster.h"
#include "core/presets/CurrentPreset.h"
#include "core/presets/PresetFile.h"
#include "core/presets/ProcessorStateAccess.h"

#include <juce_data_structures/juce_data_structures.h>

namespace corvel
{
class PresetFileChecker;
class PresetLists;
class PresetRoots;
class PresetSettingsEntry;

/**
    What the user does to preset files: saves the current state as a preset, deletes, renames,
    makes one the default preset, drops one found gone from the disk, and makes banks. Each
    keeps the lists, the recent list and the current preset in step with the disk, changing
    only the one file's entries, and writes nothing outside the roots.

    Threads: the message thread. The lists and the current preset change under the processor's
    state lock, since a host may save or restore its state meanwhile on its own thread, which
    is never held while a file is written, moved or read. Its events are heard on the message
    thread.
*/
class PresetFileOperations
{
public:
    PresetFileOperations (const ProcessorStateAccess& processor, const PresetRoots& roots, const PresetFileChecker& checker,
                          PresetSettingsEntry& settings, PresetLists& lists, CurrentPreset& current);

    /** Writes the current state as a preset, which becomes the preset in use. False (and
        nothing changed, nobody told) when the file lies outside the roots, could not be
        written, or would not load again: error, when given, is then the write's errno as
        safefiles::replaceWithData gives it (0 when no write was tried), and unreadable, when
        given, why the preset's own checks would refuse what was to be written (none otherwise;
        the previous file then stays as it was). With info, the preset gets that author and
        description, and keeps them once saved. Message thread, holding no state lock. */
    bool savePreset (const juce::File& file, int* error = nullptr, presetfile::Refusal* unreadable = nullptr,
                     const CurrentPreset::PresetInfo* info = nullptr);

    /** Why an update of the preset in use wrote nothing before any write was tried. */
    enum class UpdateRefusal
    {
        none,
        /** No preset is in use, it is not the one named, or not one of the user's own. */
        noPresetInUse,
        /** Its file is gone. */
        gone,
        /** Its file holds other bytes than those the sound came from: changed or replaced
            by another program since. */
        changedElsewhere
    };

    /** Writes the current state over the preset in use, the header's "Save": only when it is
        the file the asker named (what the header showed), one of the user's own, and its file
        is still the one the sound came from (see CurrentPreset). False otherwise, with refusal
        saying why, or as savePreset says. Message thread, holding no state lock. */
    bool updateCurrentPreset (const juce::File& named, UpdateRefusal* refusal, int* error = nullptr,
                              presetfile::Refusal* unreadable = nullptr);

    /** Moves a user preset to the Trash and drops it from the lists; when it was the current
        preset, there is none afterwards. False, with the lists unchanged, when the file is not
        below the user root or could not be moved. */
    bool deletePreset (const juce::File& file);

    /** Gives a user preset the name the user typed, in the same bank: the name is made one
        legal file name as for a save. False, with nothing changed, for a preset that is not
        below the user root, a name with nothing usable left, too long or naming the same file, a name
        another file already has, or a failed move; an existing file is never replaced. The
        current preset and the recent list follow the file, and the state with its dirty flag
        stays as it is. Message thread. */
    bool renamePreset (const juce::File& file, const juce::String& typedName);

    /** Stores the preset as the one every new instance starts with. False for a file that
        is not a valid preset inside the roots, or without a settings file. A rename of that
        preset takes the stored one along; a delete, or its file found gone, forgets it. */
    bool setDefaultPreset (const juce::File& file);

    /** Drops a listed preset that is gone from the disk from the lists and the recent list
        (found gone by a pick in a menu), telling userListChanged; when it was the current
        preset, there is none afterwards. False when the file is there, or was not listed.
        Message thread. */
    bool dropGonePreset (const juce::File& file);

    /** Makes a bank named as the user typed (made one legal file name, as preset names are)
        in the parent, the user root or a folder below it, and tells the listeners
        bankCreated, also when the folder could not be made. Nothing is made, and nobody
        told, for a name with nothing usable left or too long, or a parent elsewhere; a folder
        whose write would land outside the user root (through a link) is never made, and why
        says readOnlyBank. Returns the bank when it exists now (made, or there already), else
        an empty File. why, when given, is set to what was wrong (none when nothing was).
        Message thread. */
    juce::File createBank (const juce::File& parent, const juce::String& typedName, presetfile::NameRefusal* why = nullptr);

    /** The default preset's path stored under the key, or empty. */
    static juce::String getDefaultPreset (juce::PropertiesFile& settingsFile, const juce::String& key);

    /** The file and its name (saved, deleted); the old and the new file (renamed). */
    MessageThreadBroadcaster<const juce::File&, const juce::String&> presetSaved, presetDeleted;
    MessageThreadBroadcaster<const juce::File&, const juce::File&> presetRenamed;
    /** A bank was asked for, made or not: the trees list their folders again either way. */
    MessageThreadBroadcaster<const juce::File&> bankCreated;

    /** Drops the events still posted; the owner's destructor calls it first. */
    void detachEvents();

private:
    /** savePreset once the file was judged; before is the digest of what it held (0: nothing). */
    bool writePreset (const juce::File& file, juce::uint64 before, int* error, presetfile::Refusal* unreadable,
                      const CurrentPreset::PresetInfo* info = nullptr);
    /** The digest of the bytes of the file at the path now; 0 when none can be read. */
    static juce::uint64 digestOfFileAt (const juce::File& file);
    /** The default preset stored as from becomes to; none when to is no file. */
    void followDefaultPreset (const juce::File& from, const juce::File& to);
    static juce::String nameOf (const juce::File& file) { return file.getFileNameWithoutExtension(); }

    juce::CriticalSection& stateLock;
    const std::function<std::unique_ptr<juce::XmlElement> (const juce::File&)> createPresetRootElement;
    const PresetRoots& roots;
    // Also the key to the summaries kept of the files.
    const PresetFileChecker& checker;
    PresetSettingsEntry& settings;
    PresetLists& lists;
    CurrentPreset& current;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetFileOperations)
};
}
