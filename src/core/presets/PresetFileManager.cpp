#include "core/presets/PresetFileManager.h"
#include "core/params/TreeStateSync.h"
#include "core/platform/NameCollation.h"
#include "core/platform/Platform.h"
#include "core/platform/SafeFiles.h"
#include "core/platform/Utf8Text.h"
#include "core/PluginProcessor.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetFolders.h"
#include "core/presets/PresetSummaries.h"
#include "core/state/PlainXmlScan.h"
#include "core/state/StateComparison.h"
#include "core/state/XmlChildren.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace corvel
{
namespace
{
    const char* const rootNames[] = { "FACTORY", "USER", "DESIGNER" };

    juce::File rootFromPath (const juce::String& path)
    {
        return path.isEmpty() ? juce::File() : presetfile::fileFromAbsolutePath (path);
    }
}

//==============================================================================
PresetFileManager::PresetFileManager (PluginProcessor& p, PresetStateManager& firstPiece,
                                      const juce::String& factoryRootPath, const juce::String& designersRootPath,
                                      const juce::String& userRootPath, const juce::String& ext,
                                      juce::PropertiesFile* settings)
    : processor (p),
      undoManager (&p.getUndoManager()),
      settingsFile (settings),
      extension (ext.startsWithChar ('.') ? ext : "." + ext)
{
    stateManagers.add (&firstPiece);

    // By the names on disk: a host creating the instance waits for no file to be read, nor
    // looked at (it asks for the programs' names only). The files are read on the list check,
    // which drops what is no preset.
    juce::Array<juce::File> unread;
    juce::StringArray found[3];

    factoryRoot = rootFromPath (factoryRootPath);
    factoryList = listNames (factoryRoot, unread, found[0], false);
    listeners.call ([this] (PresetFileManagerListener& l) { l.factoryListChanged (*this); });
    listeners.call ([this] (PresetFileManagerListener& l) { l.factoryFolderChanged (*this, factoryRoot); });

    designersRoot = rootFromPath (designersRootPath);
    designersList = listNames (designersRoot, unread, found[1], false);
    listeners.call ([this] (PresetFileManagerListener& l) { l.designersListChanged (*this); });
    listeners.call ([this] (PresetFileManagerListener& l) { l.designersFolderChanged (*this, designersRoot); });

    userRoot = rootFromPath (userRootPath);
    userList = listNames (userRoot, unread, found[2], false);
    listeners.call ([this] (PresetFileManagerListener& l) { l.userListChanged (*this); });
    listeners.call ([this] (PresetFileManagerListener& l) { l.userFolderChanged (*this, userRoot); });

    if (settingsFile != nullptr)
    {
        readRecentListFromSettings();
        loadDefaultPreset();
    }

    firstPiece.addDirectListener (this);

    // Without any preset the roots are tidied here, and no thread starts. Else the list check
    // tidies every root: forgetting what was kept of files gone goes through every summary
    // kept, thousands for a large folder, also for a root that holds none.
    juce::Array<juce::File> roots;
    juce::Array<juce::StringArray> listed;
    const bool anyFound = ! (found[0].isEmpty() && found[1].isEmpty() && found[2].isEmpty());

    for (auto [root, i] : { std::pair { factoryRoot, 0 }, std::pair { designersRoot, 1 }, std::pair { userRoot, 2 } })
    {
        if (root == juce::File())
            continue;

        if (! anyFound)
        {
            safefiles::removeStaleTemporaryFiles (root, extension, true);
            presetsummaries::keepOnlyBelow (*this, root, {});
            continue;
        }

        roots.add (root);
        listed.add (found[i]);
    }

    listCheck.check (unread, roots, listed);
}

PresetFileManager::~PresetFileManager()
{
    // Its thread reads through the manager until then.
    listCheck.stop();
    listeners.detach();

    for (auto& piece : stateManagers)
        if (auto* alive = piece.get())
            alive->removeDirectListener (this);
}

//==============================================================================
void PresetFileManager::addStateManager (PresetStateManager& piece)
{
    for (auto& registered : stateManagers)
        if (registered == &piece)
            return;

    stateManagers.add (&piece);
    piece.addDirectListener (this);
}

void PresetFileManager::addListener (PresetFileManagerListener* listener)
{
    if (listener == nullptr || listeners.contains (listener))
        return;

    listeners.add (listener);

    juce::String path;
    bool dirty;

    {
        const juce::ScopedLock sl (processor.getStateLock());
        path = currentFile;
        dirty = presetDirty;
    }

    const juce::File current (path);

    if (path.isNotEmpty() && current.existsAsFile())
    {
        listeners.call ([=] (PresetFileManagerListener& l) { l.presetLoaded (*this, current, nameOf (current)); });
        listeners.call ([=] (PresetFileManagerListener& l) { l.presetDirtyChanged (*this, current, dirty); });
    }
}

void PresetFileManager::removeListener (PresetFileManagerListener* listener)
{
    listeners.remove (listener);
}

//==============================================================================
juce::StringArray PresetFileManager::scan (const juce::File& root) const
{
    // Leftovers of saves that were interrupted before their rename.
    safefiles::removeStaleTemporaryFiles (root, extension, true);

    juce::StringArray paths, found;

    for (auto& file : presetfile::findFiles (root, extension))
    {
        found.add (file.getFullPathName());

        // Read once per file and kept until it changes: a scan again looks at each file.
        if (presetsummaries::get (*this, file).valid)
            paths.add (file.getFullPathName());
    }

    // Files gone from the root since the last scan are no longer kept.
    if (root != juce::File())
        presetsummaries::keepOnlyBelow (*this, root, found);

    return paths;
}

juce::StringArray PresetFileManager::listNames (const juce::File& root, juce::Array<juce::File>& unread, juce::StringArray& found,
                                                bool lookAtFiles) const
{
    auto& summaries = presetsummaries::cacheOf (*this);
    juce::StringArray paths;
    auto entries = presetfile::findFileEntries (root, extension, lookAtFiles);
    found.ensureStorageAllocated (found.size() + entries.size());
    paths.ensureStorageAllocated (entries.size());

    for (auto& entry : entries)
    {
        const auto& path = entry.file.getFullPathName();
        found.add (path);

        if (! lookAtFiles)
        {
            // Nothing known of the file as it is now: the list check looks and reads.
            unread.add (entry.file);
            paths.add (path);
            continue;
        }

        // Only the walk's look at the file: what was read of it is kept while it stays as it was.
        const auto known = summaries.peek (entry);

        if (! known.has_value())
            unread.add (entry.file);

        if (! known.has_value() || known->valid)
            paths.add (path);
    }

    return paths;
}

void PresetFileManager::followUserFolder()
{
    juce::Array<juce::File> unread;
    juce::StringArray found;
    auto listed = listNames (userRoot, unread, found, true);

    {
        const juce::ScopedLock sl (processor.getStateLock());
        userList = std::move (listed);
    }

    listeners.call ([this] (PresetFileManagerListener& l) { l.userListChanged (*this); });

    if (userRoot != juce::File() && ! found.isEmpty())
        listCheck.check (unread, { userRoot }, { found });
    else if (userRoot != juce::File())
        safefiles::removeStaleTemporaryFiles (userRoot, extension, true);
}

void PresetFileManager::checkListsNow()
{
    for (auto& list : { getUserList(), getFactoryList(), getDesignersList() })
        for (auto& path : list)
            presetsummaries::get (*this, juce::File (path));

    dropListedNonPresets();
}

void PresetFileManager::dropListedNonPresets()
{
    auto& summaries = presetsummaries::cacheOf (*this);
    auto isNoPreset = [&summaries] (const juce::String& path)
    {
        const auto known = summaries.peek (juce::File (path));
        return known.has_value() && ! known->valid;
    };

    // Looked at without the state lock, which a host's save or restore may be waiting for.
    std::unordered_set<juce::String> noPresets;

    for (auto& list : { getFactoryList(), getDesignersList(), getUserList() })
        for (auto& path : list)
            if (isNoPreset (path))
                noPresets.insert (path);

    if (noPresets.empty())
        return;

    bool changed[3] = {};

    {
        const juce::ScopedLock sl (processor.getStateLock());
        juce::StringArray* lists[] = { &factoryList, &designersList, &userList };

        for (int i = 0; i < 3; ++i)
        {
            juce::StringArray kept;
            kept.ensureStorageAllocated (lists[i]->size());

            // A file saved over meanwhile, now a preset, stays.
            for (auto& path : *lists[i])
                if (noPresets.count (path) == 0 || ! isNoPreset (path))
                    kept.add (path);

            changed[i] = kept.size() != lists[i]->size();

            if (changed[i])
                *lists[i] = std::move (kept);
        }
    }

    if (changed[0])
        listeners.call ([this] (PresetFileManagerListener& l) { l.factoryListChanged (*this); });

    if (changed[1])
        listeners.call ([this] (PresetFileManagerListener& l) { l.designersListChanged (*this); });

    if (changed[2])
        listeners.call ([this] (PresetFileManagerListener& l) { l.userListChanged (*this); });
}

bool PresetFileManager::dropGonePreset (const juce::File& file)
{
    if (file == juce::File() || file.exists())
        return false;

    presetsummaries::forget (*this, file);
    const auto path = file.getFullPathName();
    bool listed = false, wasCurrent = false;

    {
        const juce::ScopedLock sl (processor.getStateLock());

        for (auto* list : { &userList, &factoryList, &designersList, &recentList })
        {
            listed = listed || list->contains (path);
            list->removeString (path);
        }

        wasCurrent = path == currentFile;

        if (wasCurrent)
            currentFile = {};
    }

    if (! listed && ! wasCurrent)
        return false;

    listeners.call ([this] (PresetFileManagerListener& l) { l.userListChanged (*this); });

    if (wasCurrent)
        listeners.call ([=] (PresetFileManagerListener& l) { l.presetLoaded (*this, juce::File(), {}); });

    saveRecentList();
    return true;
}

void PresetFileManager::refreshUserList()
{
    auto scanned = scan (userRoot);

    {
        const juce::ScopedLock sl (processor.getStateLock());
        userList = std::move (scanned);
    }

    listeners.call ([this] (PresetFileManagerListener& l) { l.userListChanged (*this); });
}

bool PresetFileManager::isInsideRoots (const juce::File& file) const
{
    return presetfile::isInside (file, factoryRoot)
        || presetfile::isInside (file, userRoot)
        || presetfile::isInside (file, designersRoot);
}

bool PresetFileManager::isUserFile (const juce::File& file) const
{
    return ! presetfile::isInside (file, factoryRoot) && ! presetfile::isInside (file, designersRoot);
}

bool PresetFileManager::isWritableInsideRoots (const juce::File& file) const
{
    // Links inside a root are followed for reading, but a write (or a move to the Trash)
    // must land inside the root once they are resolved: a bank that links elsewhere is read
    // from, never written to.
    for (auto& root : { factoryRoot, userRoot, designersRoot })
        if (presetfile::isInside (file, root))
            return safefiles::writeLandsInside (file, root);

    return false;
}

juce::File PresetFileManager::getUserPresetFile (const juce::String& bankName, const juce::String& presetName,
                                                presetfile::NameRefusal* why) const
{
    if (why != nullptr)
        *why = presetfile::NameRefusal::none;

    if (userRoot == juce::File())
        return {};

    if (bankName.trim().isEmpty())
        return getUserPresetFileIn (userRoot, presetName, why);

    const auto bank = presetfile::makeLegalName (bankName, extension);
    const auto fit = presetfile::checkNameFits (userRoot, bank, extension, true);

    if (fit != presetfile::NameRefusal::none)
    {
        if (why != nullptr)
            *why = fit;

        return {};
    }

    // Joined as text: getChildFile would take a name starting with "~" for a home path.
    return getUserPresetFileIn (juce::File (userRoot.getFullPathName() + "/" + bank), presetName, why);
}

juce::File PresetFileManager::getUserPresetFileIn (const juce::File& bank, const juce::String& presetName,
                                                  presetfile::NameRefusal* why) const
{
    const auto name = presetfile::makeLegalName (presetName, extension);
    const auto fit = presetfile::checkNameFits (bank, name, extension);

    if (why != nullptr)
        *why = fit;

    if (fit != presetfile::NameRefusal::none || userRoot == juce::File() || (bank != userRoot && ! presetfile::isInside (bank, userRoot)))
        return {};

    // The legal name holds no separator and no leading dot: the file lies in the bank.
    const juce::File file (bank.getFullPathName() + "/" + name + extension);

    if (! presetfile::isInside (file, userRoot))
        return {};

    // A bank that links outside is listed and read, never written (see savePreset).
    if (! safefiles::writeLandsInside (file, userRoot))
    {
        if (why != nullptr)
            *why = presetfile::NameRefusal::readOnlyBank;

        return {};
    }

    return file;
}

juce::File PresetFileManager::createBank (const juce::File& parent, const juce::String& typedName, presetfile::NameRefusal* why)
{
    const auto name = presetfile::makeLegalName (typedName, extension);
    const auto fit = presetfile::checkNameFits (parent, name, extension, true);

    if (why != nullptr)
        *why = fit;

    if (fit != presetfile::NameRefusal::none || userRoot == juce::File() || (parent != userRoot && ! presetfile::isInside (parent, userRoot)))
        return {};

    const juce::File bank (parent.getFullPathName() + "/" + name);

    // A bank that links outside is read only: nothing is made in it (isWritableInsideRoots).
    if (why != nullptr && ! safefiles::writeLandsInside (bank, userRoot))
        *why = presetfile::NameRefusal::readOnlyBank;

    // Only in a parent that is there: createDirectory would make missing parents too.
    if (parent.isDirectory() && isWritableInsideRoots (bank))
        bank.createDirectory();

    // Told also when nothing could be made: the trees list their folders again either way.
    listeners.call ([this, bank] (PresetFileManagerListener& l) { l.bankCreated (*this, bank); });
    return bank.isDirectory() ? bank : juce::File();
}

juce::File PresetFileManager::getInitPresetFile() const
{
    return factoryRoot.getChildFile ("init" + extension);
}

//==============================================================================
void PresetFileManager::setPresetInfo (const juce::String& author, const juce::String& description)
{
    const juce::ScopedLock sl (processor.getStateLock());
    presetAuthor = author;
    presetDescription = description;
}

juce::String PresetFileManager::getPresetAuthor() const
{
    const juce::ScopedLock sl (processor.getStateLock());
    return presetAuthor;
}

juce::String PresetFileManager::getPresetDescription() const
{
    const juce::ScopedLock sl (processor.getStateLock());
    return presetDescription;
}

juce::CriticalSection& PresetFileManager::getStateLock() const noexcept
{
    return processor.getStateLock();
}

juce::String PresetFileManager::getCurrentFile() const
{
    const juce::ScopedLock sl (processor.getStateLock());
    return currentFile;
}

juce::StringArray PresetFileManager::getFactoryList() const
{
    const juce::ScopedLock sl (processor.getStateLock());
    return factoryList;
}

juce::StringArray PresetFileManager::getDesignersList() const
{
    const juce::ScopedLock sl (processor.getStateLock());
    return designersList;
}

juce::StringArray PresetFileManager::getUserList() const
{
    const juce::ScopedLock sl (processor.getStateLock());
    return userList;
}

juce::StringArray PresetFileManager::getRecentList() const
{
    const juce::ScopedLock sl (processor.getStateLock());
    return recentList;
}

bool PresetFileManager::isDirty() const
{
    if (presetDirty)
        return true;

    // A change not yet told (a parameter moved off the message thread) is one all the same.
    for (auto& piece : stateManagers)
        if (auto* alive = piece.get(); alive != nullptr && alive->hasPendingChange())
            return true;

    return false;
}

bool PresetFileManager::savePreset (const juce::File& file, int* error)
{
    const juce::ScopedLock sl (processor.getStateLock());

    if (error != nullptr)
        *error = 0;

    if (! isWritableInsideRoots (file) || file.isDirectory())
        return false;

    auto root = processor.createPresetRootElement (file);

    if (root == nullptr)
        return false;

    appendPresetContent (*root);

    if (! presetfile::write (*root, file, error))
        return false;

    // The list follows this one file; a rescan of the root would look at every preset.
    if (presetfile::isInside (file, userRoot) && presetsummaries::get (*this, file).valid)
        NameCollation::insertFile (userList, file);

    listeners.call ([this] (PresetFileManagerListener& l) { l.userListChanged (*this); });
    listeners.call ([=] (PresetFileManagerListener& l) { l.presetSaved (*this, file, nameOf (file)); });
    loadPresetFile (file, nullptr);
    return true;
}

void PresetFileManager::loadPresetFile (const juce::File& file, juce::UndoManager* um)
{
    const juce::ScopedLock sl (processor.getStateLock());

    if (file.getFullPathName() == currentFile && ! isDirty())
        return;

    auto root = readLoadablePreset (file);

    if (root == nullptr)
        return;

    if (um != nullptr)
    {
        um->beginNewTransaction();
        auto action = std::make_unique<LoadPresetFileAction> (*this, file, std::move (root));
        action->previous = takeSnapshot();
        um->perform (action.release());
        return;
    }

    applyStateXml (*root, file, std::nullopt, true);
}

void PresetFileManager::loadAdjacentPreset (int step)
{
    const juce::ScopedLock sl (processor.getStateLock());

    if (userList.isEmpty() && factoryList.isEmpty() && designersList.isEmpty())
        return;

    juce::StringArray* lists[] = { &userList, &factoryList, &designersList };
    const juce::File current (currentFile);
    const auto belowFactory = currentFile.isNotEmpty() && presetfile::isInside (current, factoryRoot);
    const auto belowDesigners = currentFile.isNotEmpty() && presetfile::isInside (current, designersRoot);

    auto fallback = [&]
    {
        if (currentFile.isNotEmpty())
            return belowFactory ? factoryList[0] : belowDesigners ? designersList[0] : userList[0];

        return ! factoryList.isEmpty() ? factoryList[0] : ! designersList.isEmpty() ? designersList[0] : userList[0];
    };

    auto chosen = [&]() -> juce::String
    {
        const int listIndex = belowFactory ? 1 : belowDesigners ? 2 : ! userList.isEmpty() ? 0 : -1;

        if (listIndex < 0)
            return fallback();

        const auto index = lists[listIndex]->indexOf (currentFile);

        if (index < 0)
            return fallback();

        const auto target = index + step;
        auto& list = *lists[listIndex];

        if (juce::isPositiveAndBelow (target, list.size()))
            return list[target];

        // Across the lists: user, factory, designer, then user again; empty lists skipped.
        static constexpr int previousList[] = { 2, 0, 1 };
        static constexpr int nextList[] = { 1, 2, 0 };
        auto other = listIndex;

        do
            other = target < 0 ? previousList[other] : nextList[other];
        while (lists[other]->isEmpty());

        return target < 0 ? (*lists[other])[lists[other]->size() - 1] : (*lists[other])[0];
    }();

    loadPresetFile (presetfile::fileFromAbsolutePath (chosen), undoManager);
}

bool PresetFileManager::deletePreset (const juce::File& file)
{
    if (! presetfile::isInside (file, userRoot) || ! isWritableInsideRoots (file) || file.isDirectory())
        return false;

    // A preset that stays on disk must stay in the lists.
    if (! platform::moveToTrash (file))
        return false;

    presetsummaries::forget (*this, file);
    const juce::ScopedLock sl (processor.getStateLock());
    const auto path = file.getFullPathName();
    userList.removeString (path);
    recentList.removeString (path);

    // Deleting another preset leaves the one in use as it is.
    if (path == currentFile)
        currentFile = {};

    listeners.call ([=] (PresetFileManagerListener& l) { l.presetDeleted (*this, file, nameOf (file)); });
    saveRecentList();
    return true;
}

bool PresetFileManager::renamePreset (const juce::File& file, const juce::String& typedName)
{
    const auto name = presetfile::makeLegalName (typedName, extension);

    if (presetfile::checkNameFits (file.getParentDirectory(), name, extension) != presetfile::NameRefusal::none
        || ! presetfile::isInside (file, userRoot) || ! file.existsAsFile())
        return false;

    // Joined as text beside the old file: the legal name holds no separator and no leading
    // dot, so the preset stays in its bank.
    const juce::File renamed (file.getParentDirectory().getFullPathName() + "/" + name + extension);

    if (renamed == file || ! isWritableInsideRoots (renamed))
        return false;

    const auto oldPath = file.getFullPathName(), newPath = renamed.getFullPathName();

    {
        // A host saving meanwhile stores either the old path with the old file or the new
        // path with the new file.
        const juce::ScopedLock sl (processor.getStateLock());

        if (! safefiles::moveWithoutReplacing (file, renamed))
            return false;

        presetsummaries::moved (*this, file, renamed);

        for (auto& entry : recentList)
            if (entry == oldPath)
                entry = newPath;

        recentList.removeDuplicates (false);

        if (currentFile == oldPath)
            currentFile = newPath;

        // The list follows this one file, in its place by the new name; a rescan of the root
        // would look at every preset.
        userList.removeString (oldPath);

        if (presetsummaries::get (*this, renamed).valid)
            NameCollation::insertFile (userList, renamed);
    }

    listeners.call ([this] (PresetFileManagerListener& l) { l.userListChanged (*this); });
    listeners.call ([=] (PresetFileManagerListener& l) { l.presetRenamed (*this, file, renamed); });
    saveRecentList();
    return true;
}

bool PresetFileManager::setDefaultPreset (const juce::File& file)
{
    if (settingsFile == nullptr || ! isInsideRoots (file) || ! isValidPresetFile (file))
        return false;

    replaceSettingsChild ("DEFAULT", "defaultPreset", file.getFullPathName());
    return true;
}

//==============================================================================
juce::String PresetFileManager::getSettingsKey() const
{
    auto* first = getFirstPiece();
    return first != nullptr ? first->getId() : juce::String();
}

std::unique_ptr<juce::XmlElement> PresetFileManager::readSettingsValue() const
{
    if (settingsFile == nullptr || getSettingsKey().isEmpty())
        return nullptr;

    return settingsFile->getXmlValue (getSettingsKey());
}

void PresetFileManager::replaceSettingsChild (const juce::String& tag, const juce::String& attribute, const juce::String& text)
{
    auto value = readSettingsValue();

    if (value == nullptr)
        value = std::make_unique<juce::XmlElement> (getSettingsKey());

    removeChildrenTagged (*value, tag);
    value->createNewChildElement (tag)->setAttribute (attribute, text);
    settingsFile->setValue (getSettingsKey(), value.get());
}

juce::String PresetFileManager::getDefaultPreset (juce::PropertiesFile& settings, const juce::String& key)
{
    if (auto value = settings.getXmlValue (key))
        if (auto* child = firstChildTagged (*value, "DEFAULT"))
            return child->getStringAttribute ("defaultPreset");

    return {};
}

void PresetFileManager::loadDefaultPreset()
{
    const auto path = getDefaultPreset (*settingsFile, getSettingsKey());

    if (path.isNotEmpty())
        loadPresetFile (presetfile::fileFromAbsolutePath (path), nullptr);
}

void PresetFileManager::readRecentListFromSettings()
{
    auto value = readSettingsValue();
    auto* recent = value != nullptr ? firstChildTagged (*value, "RECENT") : nullptr;
    const auto text = recent != nullptr ? recent->getStringAttribute ("recentFiles") : juce::String();

    if (text.isEmpty())
        return;

    juce::StringArray lines;
    lines.addLines (text);
    recentList.clear();

    // Only absolute paths, with "." and ".." resolved: an entry is a file path and nothing else.
    // A damaged file may hold any number of lines: only the first of them are looked at.
    for (auto& line : lines)
    {
        if (recentList.size() >= getMaxRecentFiles())
            break;

        const auto file = presetfile::fileFromAbsolutePath (line);

        if (file != juce::File())
            recentList.add (file.getFullPathName());
    }

    saveRecentList();
}

void PresetFileManager::moveToFrontOfRecentList (const juce::String& path)
{
    recentList.removeString (path);
    recentList.insert (0, path);
    recentList.removeRange (getMaxRecentFiles(), recentList.size());
}

void PresetFileManager::saveRecentList()
{
    const auto list = getRecentList();

    if (settingsFile != nullptr && getSettingsKey().isNotEmpty())
        replaceSettingsChild ("RECENT", "recentFiles", list.joinIntoString ("\n"));

    listeners.call ([this, list] (PresetFileManagerListener& l) { l.recentListChanged (*this, list); });
}

//==============================================================================
void PresetFileManager::presetStateChanged (PresetStateManager*)
{
    // A restore on a host's thread holds the lock while its own notices arrive here; it sets
    // the saved flag once it is done.
    const juce::ScopedLock sl (processor.getStateLock());

    if (! presetDirty)
        setDirty (true);
}

void PresetFileManager::setDirty (bool dirty)
{
    const juce::ScopedLock sl (processor.getStateLock());
    presetDirty = dirty;
    const juce::File current (currentFile);
    listeners.call ([=] (PresetFileManagerListener& l) { l.presetDirtyChanged (*this, current, dirty); });
}

void PresetFileManager::markClean()
{
    cleanState = createPiecesState();
    setDirty (false);
}

void PresetFileManager::measureDirtyAgainstCleanState()
{
    if (cleanState == nullptr)
        return;

    // The hidden parameter only tells the host of changes: an undo moves it on as well.
    const auto dirty = ! statecompare::sameState (*createPiecesState(), *cleanState, { PluginProcessor::internalParamId });

    if (dirty != presetDirty)
        setDirty (dirty);
}

std::unique_ptr<juce::XmlElement> PresetFileManager::createPiecesState()
{
    auto state = std::make_unique<juce::XmlElement> ("state");

    for (auto& piece : stateManagers)
        if (auto* alive = piece.get())
            alive->appendStateTo (*state);

    return state;
}

void PresetFileManager::takeLiveValuesIntoTree()
{
    // A restore on a host's thread leaves it to the processor, on the message thread.
    if (treestatesync::mayWriteNow())
        treestatesync::takeLiveValues (processor.getParameterTree());
}

PresetSnapshot PresetFileManager::takeSnapshot()
{
    const juce::ScopedLock sl (processor.getStateLock());
    PresetSnapshot snapshot;

    for (auto& piece : stateManagers)
        if (auto* alive = piece.get())
            alive->appendStateTo (snapshot.state);

    snapshot.file = currentFile;
    snapshot.dirty = isDirty();
    snapshot.author = presetAuthor;
    snapshot.description = presetDescription;
    snapshot.cleanState = cleanState;
    return snapshot;
}

void PresetFileManager::restoreSnapshot (const PresetSnapshot& snapshot)
{
    const juce::ScopedLock sl (processor.getStateLock());
    stateAppliedDuringHistoryMove = true;

    for (auto& piece : stateManagers)
        if (auto* alive = piece.get())
            alive->restoreStateFrom (snapshot.state);

    discardPendingChanges();
    presetAuthor = snapshot.author;
    presetDescription = snapshot.description;
    cleanState = snapshot.cleanState;

    // A preset deleted or renamed since is no longer one to save over.
    const auto file = snapshot.file.isNotEmpty() && juce::File (snapshot.file).existsAsFile() ? snapshot.file : juce::String();

    if (file != currentFile)
    {
        currentFile = file;
        const juce::File current (currentFile);
        listeners.call ([=] (PresetFileManagerListener& l) { l.presetLoaded (*this, current, nameOf (current)); });

        if (currentFile.isNotEmpty())
        {
            moveToFrontOfRecentList (currentFile);
            saveRecentList();
        }
    }

    setDirty (snapshot.dirty);
    takeLiveValuesIntoTree();
}

void PresetFileManager::keepStateAsCleanUnlessDirty()
{
    const juce::ScopedLock sl (processor.getStateLock());

    if (! isDirty())
        cleanState = createPiecesState();
}

void PresetFileManager::historyMoveEnded()
{
    const juce::ScopedLock sl (processor.getStateLock());
    discardPendingChanges();

    if (! std::exchange (stateAppliedDuringHistoryMove, false))
        measureDirtyAgainstCleanState();
}

void PresetFileManager::discardPendingChanges()
{
    for (auto& piece : stateManagers)
        if (auto* alive = piece.get())
            alive->discardPendingChange();
}

//==============================================================================
bool PresetFileManager::isValidPresetFile (const juce::File& file) const
{
    return readValidPresetFile (file) != nullptr;
}

std::unique_ptr<juce::XmlElement> PresetFileManager::readValidPresetFile (const juce::File& file) const
{
    return checkPresetFile (file).root;
}

PresetFileManager::CheckedPreset PresetFileManager::checkPresetFile (const juce::File& file) const
{
    using presetfile::Refusal;
    auto refused = [] (Refusal why) { return CheckedPreset { nullptr, why }; };

    if (file == juce::File() || ! file.exists())
        return refused (Refusal::missing);

    if (! safefiles::isRegularFile (file))
        return refused (Refusal::notRegularFile);

    if (presetfile::isHidden (file))
        return refused (Refusal::hidden);

    if (file.getSize() > presetfile::maxFileBytes)
        return refused (Refusal::tooLarge);

    auto why = Refusal::notXml;
    auto root = presetfile::parse (file, &why);

    if (root == nullptr)
        return refused (why);

    if (! root->getTagName().equalsIgnoreCase (processor.getStateRootTag()))
        return refused (Refusal::wrongRoot);

    if (file.hasFileExtension (extension))
        return { std::move (root), Refusal::none };

    for (auto& piece : stateManagers)
        if (auto* alive = piece.get(); alive != nullptr && alive->isStateFor (*root))
            return { std::move (root), Refusal::none };

    return refused (Refusal::nothingReadable);
}

presetfile::Refusal PresetFileManager::loadPresetFromAnywhere (const juce::File& file, juce::UndoManager& um)
{
    using presetfile::Refusal;
    const juce::ScopedLock sl (processor.getStateLock());

    if (file.getFullPathName() == currentFile && ! isDirty())
        return Refusal::none;

    auto checked = checkPresetFile (file);

    if (checked.root == nullptr)
        return checked.refusal;

    if (const auto why = checkPieces (*checked.root); why != Refusal::none)
        return why;

    if (isInsideRoots (file))
    {
        um.beginNewTransaction();
        auto action = std::make_unique<LoadPresetFileAction> (*this, file, std::move (checked.root));
        action->previous = takeSnapshot();
        um.perform (action.release());
        return Refusal::none;
    }

    applyStateUndoably (std::move (checked.root), um);
    return Refusal::none;
}

std::unique_ptr<juce::XmlElement> PresetFileManager::readLoadablePreset (const juce::File& file) const
{
    if (! isInsideRoots (file))
        return nullptr;

    auto root = readValidPresetFile (file);

    if (root == nullptr || ! piecesAccept (*root))
        return nullptr;

    return root;
}

void PresetFileManager::appendPresetContent (juce::XmlElement& root)
{
    const juce::ScopedLock sl (processor.getStateLock());

    if (presetAuthor.isNotEmpty())
        root.setAttribute ("author", presetAuthor);

    if (presetDescription.isNotEmpty())
        root.setAttribute ("description", presetDescription);

    for (auto& piece : stateManagers)
        if (auto* alive = piece.get())
            alive->appendStateTo (root);
}

std::unique_ptr<juce::XmlElement> PresetFileManager::createStateDocument()
{
    auto root = std::make_unique<juce::XmlElement> (processor.getStateRootTag());
    appendPresetContent (*root);
    return root;
}

std::unique_ptr<juce::XmlElement> PresetFileManager::readValidPresetText (const juce::String& text) const
{
    return checkPresetText (text).root;
}

PresetFileManager::CheckedPreset PresetFileManager::checkPresetText (const juce::String& text) const
{
    using presetfile::Refusal;
    auto refused = [] (Refusal why) { return CheckedPreset { nullptr, why }; };

    // Text JUCE made from bytes it did not check (the clipboard's) is judged by its bytes
    // before anything reads it as characters.
    if (! utf8::isValid (text))
        return refused (Refusal::notText);

    // Counted as a file's bytes would be.
    if ((juce::int64) text.getNumBytesAsUTF8() > presetfile::maxFileBytes)
        return refused (Refusal::tooLarge);

    auto why = Refusal::notXml;
    auto root = presetfile::parseText (text, &why);

    if (root == nullptr)
        return refused (why);

    if (! root->getTagName().equalsIgnoreCase (processor.getStateRootTag()))
        return refused (Refusal::wrongRoot);

    // Pieces without an element would restore their defaults: a fragment is no state.
    for (auto& piece : stateManagers)
        if (auto* alive = piece.get(); alive != nullptr && ! alive->isStateFor (*root))
            return refused (Refusal::incomplete);

    if (! piecesAccept (*root))
        return refused (Refusal::damaged);

    return { std::move (root), Refusal::none };
}

presetfile::Refusal PresetFileManager::checkPieces (const juce::XmlElement& root) const
{
    using presetfile::Refusal;

    if (piecesAccept (root))
        return Refusal::none;

    return std::none_of (stateManagers.begin(), stateManagers.end(), [&] (const auto& piece)
                         { return piece.get() != nullptr && piece.get()->isStateFor (root); })
             ? Refusal::nothingReadable : Refusal::damaged;
}

bool PresetFileManager::piecesAccept (const juce::XmlElement& root) const
{
    auto anyPieceFound = false;

    for (auto& piece : stateManagers)
    {
        auto* alive = piece.get();

        if (alive == nullptr || ! alive->isStateFor (root))
            continue;

        anyPieceFound = true;

        if (auto* element = firstChildTagged (root, alive->getId()); element != nullptr && ! alive->acceptsState (*element))
            return false;
    }

    return anyPieceFound;
}

juce::String PresetFileManager::readRootOrFirstPieceAttribute (const juce::XmlElement& root, const juce::String& name) const
{
    if (auto text = root.getStringAttribute (name); text.isNotEmpty())
        return text;

    auto* first = getFirstPiece();

    if (first != nullptr && first->isStateFor (root))
        if (auto* element = firstChildTagged (root, first->getId()))
            return element->getStringAttribute (name);

    return {};
}

juce::String PresetFileManager::readDescription (const juce::XmlElement& root) const
{
    return readRootOrFirstPieceAttribute (root, "description");
}

juce::String PresetFileManager::readAuthor (const juce::XmlElement& root) const
{
    return readRootOrFirstPieceAttribute (root, "author");
}

PresetSummary PresetFileManager::readPresetSummary (const juce::File& file) const
{
    // The quick pass answers only for a file checkPresetFile would pass on to the parse (a
    // visible regular file within the cap, read here as it reads it) whose bytes are plain;
    // anything else, a refusal too, is left to the full checks.
    const auto* first = getFirstPiece();
    const auto firstId = first != nullptr ? first->getId() : juce::String();

    if (file != juce::File() && ! presetfile::isHidden (file) && file.hasFileExtension (extension))
    {
        if (const auto bytes = safefiles::readRegularFile (file, presetfile::maxFileBytes))
        {
            const auto plain = scanPlainXml (bytes->getData(), bytes->getSize(), { "author", "description" }, firstId);

            // With the first piece's element (every save writes it) a load finds a piece's
            // element, as it asks; a file without it is left to the full read, which asks
            // every piece.
            if (plain.has_value() && plain->tag.equalsIgnoreCase (processor.getStateRootTag()) && plain->childFound)
            {
                // As readRootOrFirstPieceAttribute: the first piece's element holds the state
                // for it (isStateFor).
                auto field = [&plain] (int i)
                { return plain->rootValues[i].isNotEmpty() ? plain->rootValues[i] : plain->childValues[i]; };

                return { true, field (0), field (1) };
            }
        }
    }

    // Listed only with some piece's element in it: a file a load would take as far as the
    // pieces' presence tells (a damaged element is the load's to tell).
    auto root = readValidPresetFile (file);
    return root != nullptr && checkPieces (*root) != presetfile::Refusal::nothingReadable
             ? PresetSummary { true, readAuthor (*root), readDescription (*root) } : PresetSummary();
}

juce::String PresetFileManager::readPresetDescription (const juce::File& file) const
{
    return presetsummaries::get (*this, file).description;
}

juce::String PresetFileManager::readPresetAuthor (const juce::File& file) const
{
    return presetsummaries::get (*this, file).author;
}

//==============================================================================
void PresetFileManager::getStateXml (juce::XmlElement& parent)
{
    const juce::ScopedLock sl (processor.getStateLock());

    for (auto& piece : stateManagers)
        if (auto* alive = piece.get())
            alive->appendStateTo (parent);

    if (currentFile.isEmpty())
        return;

    const juce::File current (currentFile);
    const juce::File roots[] = { factoryRoot, userRoot, designersRoot };

    for (int i = 0; i < 3; ++i)
    {
        if (! presetfile::isInside (current, roots[i]))
            continue;

        auto* element = parent.createNewChildElement ("lastPreset");
        element->setAttribute ("root", rootNames[i]);
        element->setAttribute ("path", current.getRelativePathFrom (roots[i]).replaceCharacter ('\\', '/'));
        element->setAttribute ("dirty", isDirty() ? 1 : 0);
        return;
    }
}

const juce::XmlElement* PresetFileManager::findLastPresetElement (const juce::XmlElement& element) const
{
    return firstChildTagged (element, "lastPreset");
}

juce::File PresetFileManager::resolveLegacyPath (const juce::String& rawPath) const
{
    const auto path = rawPath.replaceCharacter ('\\', '/');
    const juce::String systemMarker (":/ProgramData/Quenby/"), userMarker ("/AppData/Roaming/Quenby/");

    auto belowMaker = [] (bool systemWide, const juce::String& rest) -> juce::File
    {
        // rest = product folder, then the path inside it.
        const auto product = rest.upToFirstOccurrenceOf ("/", false, false);

        if (product.isEmpty() || product == "." || product == "..")
            return {};

        const auto folder = juce::String (makerName) + "/" + product;
        const auto base = systemWide ? platform::getSystemDataFolder (folder) : platform::getUserDataFolder (folder);
        return presetfile::resolveBelow (base, rest.fromFirstOccurrenceOf ("/", false, false));
    };

    if (path.contains (systemMarker))
        return belowMaker (true, path.fromFirstOccurrenceOf (systemMarker, false, false));

    if (path.contains (userMarker))
        return belowMaker (false, path.fromFirstOccurrenceOf (userMarker, false, false));

    return presetfile::fileFromAbsolutePath (path);
}

std::optional<juce::File> PresetFileManager::findTarget (const juce::XmlElement& element,
                                                         std::optional<const juce::XmlElement*> ownLastPreset,
                                                         bool& savedDirty) const
{
    const auto* lastPreset = ownLastPreset.has_value() ? *ownLastPreset : findLastPresetElement (element);

    if (lastPreset != nullptr)
    {
        savedDirty = lastPreset->getBoolAttribute ("dirty", false);
        const auto rootName = lastPreset->getStringAttribute ("root");
        const juce::File roots[] = { factoryRoot, userRoot, designersRoot };

        for (int i = 0; i < 3; ++i)
        {
            if (rootName != rootNames[i])
                continue;

            // A path that climbs out of its root names no preset of ours.
            auto target = presetfile::resolveBelow (roots[i], lastPreset->getStringAttribute ("path"));
            return presetfile::isInside (target, roots[i]) ? target : juce::File();
        }

        // A root this manager does not know: nothing to load, the rest of the state applies.
        return juce::File();
    }

    auto* first = getFirstPiece();

    if (first == nullptr)
        return std::nullopt;

    if (auto* legacy = firstChildTagged (element, first->getId() + "LastLoadedPreset"))
    {
        const auto path = legacy->hasAttribute ("preset") ? legacy->getStringAttribute ("preset") : currentFile;

        if (path.isEmpty())
            return std::nullopt;

        savedDirty = legacy->getBoolAttribute ("dirty", false);
        return resolveLegacyPath (path);
    }

    return std::nullopt;
}

bool PresetFileManager::setStateXml (juce::XmlElement& element, const juce::File& file,
                                     std::optional<const juce::XmlElement*> ownLastPreset)
{
    return applyStateXml (element, file, ownLastPreset, false);
}

bool PresetFileManager::applyStateXml (juce::XmlElement& element, const juce::File& file,
                                       std::optional<const juce::XmlElement*> ownLastPreset, bool fileIsLoadable)
{
    const juce::ScopedLock sl (processor.getStateLock());
    stateAppliedDuringHistoryMove = true;

    if (stateUpgrader)
        stateUpgrader (element, file);

    auto savedDirty = false;
    const auto target = findTarget (element, ownLastPreset, savedDirty);

    if (target.has_value())
    {
        loadPresetFile (*target, nullptr);

        const juce::File current (currentFile);
        listeners.call ([=] (PresetFileManagerListener& l) { l.presetLoaded (*this, current, nameOf (current)); });

        for (auto& piece : stateManagers)
            if (auto* alive = piece.get())
                alive->restoreStateFrom (element);

        // The changes the pieces made while loading are the state's, not edits.
        discardPendingChanges();

        if (savedDirty)
            setDirty (true);
        else
            markClean();
    }
    else
    {
        auto anythingRestored = false;

        for (auto& piece : stateManagers)
            if (auto* alive = piece.get())
                anythingRestored = alive->restoreStateFrom (element) || anythingRestored;

        if (! anythingRestored)
            return false;

        discardPendingChanges();
    }

    presetDescription = readDescription (element);
    presetAuthor = readAuthor (element);

    // Only a file inside the roots becomes the current preset, the one a later save writes.
    if (fileIsLoadable || (isInsideRoots (file) && isValidPresetFile (file)))
    {
        currentFile = file.getFullPathName();
        moveToFrontOfRecentList (currentFile);
        listeners.call ([=] (PresetFileManagerListener& l) { l.presetLoaded (*this, file, nameOf (file)); });
        saveRecentList();
        markClean();
    }
    else if (! target.has_value())
    {
        // A state from no preset (a paste) keeps the current one, changed by as much as it
        // differs from it.
        measureDirtyAgainstCleanState();
    }

    takeLiveValuesIntoTree();
    return true;
}

//==============================================================================
PresetFileManager::LoadPresetFileAction::LoadPresetFileAction (PresetFileManager& m, const juce::File& f,
                                                               std::unique_ptr<juce::XmlElement> parsedPreset)
    : manager (m), file (f), preset (std::move (parsedPreset))
{
}

bool PresetFileManager::LoadPresetFileAction::perform()
{
    // The document the load read and checked: a file is parsed once per load, and a redo
    // brings back what was loaded.
    juce::XmlElement copy (*preset);
    manager.applyStateXml (copy, file, std::nullopt, true);
    return true;
}

bool PresetFileManager::LoadPresetFileAction::undo()
{
    manager.restoreSnapshot (previous);
    return true;
}

//==============================================================================
PresetFileManager::ApplyStateAction::ApplyStateAction (PresetFileManager& m, std::unique_ptr<juce::XmlElement> newState)
    : manager (m), state (std::move (newState))
{
}

bool PresetFileManager::ApplyStateAction::perform()
{
    juce::XmlElement copy (*state);
    manager.setStateXml (copy, {});
    return true;
}

bool PresetFileManager::ApplyStateAction::undo()
{
    manager.restoreSnapshot (previous);
    return true;
}

void PresetFileManager::applyStateUndoably (std::unique_ptr<juce::XmlElement> state, juce::UndoManager& um)
{
    if (state == nullptr)
        return;

    um.beginNewTransaction();
    auto action = std::make_unique<ApplyStateAction> (*this, std::move (state));
    action->previous = takeSnapshot();
    um.perform (action.release());
}
}
