/*
 * Carries out the user's changes to preset files and banks, and keeps the lists, the current
 * preset, the stored default preset and the kept summaries in step with them. Saves and updates
 * share writePreset. It builds the root through the processor's callback and lets the current
 * preset append its content. It then checks the bytes as a later load would, and only then
 * replaces the file, adds it to the lists, tells listeners and records the digests from before and
 * after. Deletes, renames and drops of gone files each forget or move the file's summary, follow
 * the file in the current preset and the lists, and move the stored default with it.
 */
#include "core/presets/PresetFileOperations.h"
#include "core/platform/PlainFileRead.h"
#include "core/platform/Platform.h"
#include "core/platform/SafeFiles.h"
#include "core/presets/CurrentPreset.h"
#include "core/presets/PresetFileChecker.h"
#include "core/presets/PresetLists.h"
#include "core/presets/PresetRoots.h"
#include "core/presets/PresetSettingsEntry.h"
#include "core/presets/PresetSummaries.h"
#include "core/state/XmlChildren.h"
#include "core/ThreadRules.h"

namespace corvel
{
PresetFileOperations::PresetFileOperations (const ProcessorStateAccess& p, const PresetRoots& r, const PresetFileChecker& c,
                                            PresetSettingsEntry& s, PresetLists& l, CurrentPreset& cp)
    : stateLock (p.stateLock), createPresetRootElement (p.createPresetRootElement),
      roots (r), checker (c), settings (s), lists (l), current (cp)
{
}

void PresetFileOperations::detachEvents()
{
    presetSaved.detach();
    presetDeleted.detach();
    presetRenamed.detach();
    bankCreated.detach();
}

bool PresetFileOperations::savePreset (const juce::File& file, int* error, presetfile::Refusal* unreadable,
                                       const CurrentPreset::PresetInfo* info)
{
    jassert (threadrules::isMessageThread() && threadrules::isFreeOf (stateLock));

    // The outputs are reset first, so a refusal by the root check below leaves them at 0 and none.
    if (error != nullptr)
        *error = 0;

    if (unreadable != nullptr)
        *unreadable = presetfile::Refusal::none;

    // Unlike updateCurrentPreset and deletePreset, no check that the file lies below the user root
    // is made here.
    if (! roots.isWritableInsideRoots (file) || file.isDirectory())
        return false;

    // What the file holds now is digested, giving 0 when it is absent or unreadable, and becomes
    // the digest before the save that followSavedFile receives.
    return writePreset (file, digestOfFileAt (file), error, unreadable, info);
}

bool PresetFileOperations::updateCurrentPreset (const juce::File& named, UpdateRefusal* refusal, int* error,
                                                presetfile::Refusal* unreadable)
{
    jassert (threadrules::isMessageThread() && threadrules::isFreeOf (stateLock));

    auto refused = [refusal] (UpdateRefusal why)
    {
        if (refusal != nullptr)
            *refusal = why;

        return false;
    };

    if (error != nullptr)
        *error = 0;

    if (unreadable != nullptr)
        *unreadable = presetfile::Refusal::none;

    if (refusal != nullptr)
        *refusal = UpdateRefusal::none;

    // The file the sound came from, as the name in use says it, and nothing else.
    const auto inUse = current.getMark();
    const juce::File file (inUse.path);

    // Only the file the mark names, when it is exactly the one asked for, below the user root and
    // writable; a preset loaded from the factory root, for example, is refused as noPresetInUse.
    if (! inUse.namesAFile() || file != named || ! presetfile::isInside (file, roots.user) || ! roots.isWritableInsideRoots (file))
        return refused (UpdateRefusal::noPresetInUse);

    const auto before = digestOfFileAt (file);

    // 0 means the file could not be read as a regular file within maxFileBytes, so it counts as
    // gone.
    if (before == 0)
        return refused (UpdateRefusal::gone);

    // Replaced or changed by another program since: not the file this sound came from.
    if (inUse.digest != 0 && before != inUse.digest)
        return refused (UpdateRefusal::changedElsewhere);

    // A mark whose digest is 0 (a state saved before digests were written) is not compared, and
    // the update goes ahead.
    return writePreset (file, before, error, unreadable);
}

juce::uint64 PresetFileOperations::digestOfFileAt (const juce::File& file)
{
    // Any status other than read, such as too large or not a regular file, yields 0.
    const auto read = plainfiles::readRegular (file.getFullPathName().toRawUTF8(), presetfile::maxFileBytes);
    return read.status == plainfiles::ReadStatus::read ? plainfiles::digestOf (read.bytes.data(), read.bytes.size()) : 0;
}

bool PresetFileOperations::writePreset (const juce::File& file, juce::uint64 before, int* error, presetfile::Refusal* unreadable,
                                        const CurrentPreset::PresetInfo* info)
{
    auto root = createPresetRootElement (file);

    // With no root from the callback nothing is written, and error and unreadable keep their reset
    // values.
    if (root == nullptr)
        return false;

    current.appendPresetContent (*root, info);
    const auto text = presetfile::textOf (*root);

    // What a load of the file would make of it, before it replaces the previous one: a preset
    // that would not load again is no save.
    const auto checked = checker.checkPresetBytes (text, file);

    // A parse refusal is reported as it is; a parsed root must also pass checkPieces, so bytes
    // that no piece reads, or that a piece refuses, never replace the previous file.
    if (const auto why = checked.root != nullptr ? checker.checkPieces (*checked.root) : checked.refusal;
        why != presetfile::Refusal::none)
    {
        if (unreadable != nullptr)
            *unreadable = why;

        return false;
    }

    // On failure the previous file stays, so the lists, the listeners and the current preset are
    // touched only after success.
    if (! safefiles::replaceWithData (file, text, error))
        return false;

    lists.addSavedPreset (file);
    presetSaved.send (file, nameOf (file));
    current.followSavedFile (file, before, plainfiles::digestOf (text.getData(), text.getSize()), info);
    return true;
}

bool PresetFileOperations::deletePreset (const juce::File& file)
{
    // Only files below the user root are deleted; presets in the other roots and folders are
    // refused.
    if (! presetfile::isInside (file, roots.user) || ! roots.isWritableInsideRoots (file) || file.isDirectory())
        return false;

    // A preset that stays on disk must stay in the lists.
    if (! platform::moveToTrash (file))
        return false;

    // The summary is forgotten before the lock is taken; the current preset, the lists and the
    // default then change under the state lock, which stays held while listeners are told and the
    // recent list is saved.
    presetsummaries::forget (checker, file);
    const juce::ScopedLock sl (stateLock);

    // Deleting another preset leaves the one in use as it is.
    current.forgetDeletedFile (file, false);
    lists.removeDeletedPreset (file);
    // An empty target clears the stored default when it named the deleted file.
    followDefaultPreset (file, {});
    presetDeleted.send (file, nameOf (file));
    lists.saveRecentList();
    return true;
}

bool PresetFileOperations::renamePreset (const juce::File& file, const juce::String& typedName)
{
    jassert (threadrules::isMessageThread());

    const auto name = presetfile::makeLegalName (typedName, roots.extension);

    // The fit is judged against the file's own folder; the file must also lie below the user root
    // and exist as a file.
    if (presetfile::checkNameFits (file.getParentDirectory(), name, roots.extension) != presetfile::NameRefusal::none
        || ! presetfile::isInside (file, roots.user) || ! file.existsAsFile())
        return false;

    // Joined as text beside the old file: the legal name holds no separator and no leading
    // dot, so the preset stays in its bank.
    const juce::File renamed (file.getParentDirectory().getFullPathName() + "/" + name + roots.extension);

    // A typed name whose legal form gives back the same path is refused, as is a target the roots
    // do not allow writing.
    if (renamed == file || ! roots.isWritableInsideRoots (renamed))
        return false;

    // When the move fails, nothing else changes and the file keeps its old name.
    if (! safefiles::moveWithoutReplacing (file, renamed))
        return false;

    presetsummaries::moved (checker, file, renamed);
    current.followRenamedFile (file, renamed);
    lists.followRenamedPreset (file, renamed);

    followDefaultPreset (file, renamed);
    presetRenamed.send (file, renamed);
    lists.saveRecentList();
    return true;
}

bool PresetFileOperations::setDefaultPreset (const juce::File& file)
{
    // Refused without a settings file, outside the roots, or for a file that does not check as a
    // valid preset, which reads the file.
    if (settings.getFile() == nullptr || ! roots.isInsideRoots (file) || ! checker.isValidPresetFile (file))
        return false;

    // Stored as the full path, which loadDefaultPreset later reads back through
    // fileFromAbsolutePath.
    settings.replaceChild ("DEFAULT", "defaultPreset", file.getFullPathName());
    return true;
}

void PresetFileOperations::followDefaultPreset (const juce::File& from, const juce::File& to)
{
    auto* file = settings.getFile();

    // The default moves only when it is exactly the old file's full path; an unavailable settings
    // entry is left alone.
    if (file == nullptr || ! settings.isAvailable() || getDefaultPreset (*file, settings.getKey()) != from.getFullPathName())
        return;

    // An empty target stores an empty path, which loadDefaultPreset then skips.
    settings.replaceChild ("DEFAULT", "defaultPreset", to == juce::File() ? juce::String() : to.getFullPathName());
}

juce::String PresetFileOperations::getDefaultPreset (juce::PropertiesFile& settingsFile, const juce::String& key)
{
    // The key's value is an XML element whose DEFAULT child holds the path; empty when either is
    // missing.
    if (auto value = settingsFile.getXmlValue (key))
        if (auto* child = firstChildTagged (*value, "DEFAULT"))
            return child->getStringAttribute ("defaultPreset");

    return {};
}

bool PresetFileOperations::dropGonePreset (const juce::File& file)
{
    jassert (threadrules::isMessageThread());

    // Only a file that is really gone is dropped; an empty File is refused as well.
    if (file == juce::File() || file.exists())
        return false;

    presetsummaries::forget (checker, file);
    const auto wasCurrent = current.forgetFile (file, true);
    const auto listed = lists.dropGonePreset (file);
    followDefaultPreset (file, {});
    return listed || wasCurrent;
}

juce::File PresetFileOperations::createBank (const juce::File& parent, const juce::String& typedName, presetfile::NameRefusal* why)
{
    jassert (threadrules::isMessageThread());

    const auto name = presetfile::makeLegalName (typedName, roots.extension);
    const auto fit = presetfile::checkNameFits (parent, name, roots.extension, true);

    if (why != nullptr)
        *why = fit;

    // A bank is made only when the name fits, and only in the user root itself or a folder below
    // it.
    if (fit != presetfile::NameRefusal::none || roots.user == juce::File()
        || (parent != roots.user && ! presetfile::isInside (parent, roots.user)))
        return {};

    const juce::File bank (parent.getFullPathName() + "/" + name);

    // A bank that links outside is read only: nothing is made in it (see
    // PresetRoots::isWritableInsideRoots);
    // in a parent a loop of links stands for, nothing can be made at all.
    if (why != nullptr && presetfile::cannotBeReached (parent))
        *why = presetfile::NameRefusal::unreachableFolder;
    else if (why != nullptr && ! safefiles::writeLandsInside (bank, roots.user))
        *why = presetfile::NameRefusal::readOnlyBank;

    // Only in a parent that is there: createDirectory would make missing parents too.
    if (parent.isDirectory() && roots.isWritableInsideRoots (bank))
        bank.createDirectory();

    // Told also when nothing could be made: the trees list their folders again either way.
    bankCreated.send (bank);
    // An existing folder of that name is returned as the bank too; an empty File means no folder
    // is there.
    return bank.isDirectory() ? bank : juce::File();
}
}
