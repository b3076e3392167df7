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
}

//==============================================================================
PresetFileManager::PresetFileManager (PluginProcessor& p, PresetStateManager& firstPiece,
                                      const juce::String& factoryRootPath, const juce::String& designersRootPath,
                                      const juce::String& userRootPath, const juce::String& ext,
                                      juce::PropertiesFile* settingsFile)
    : stateManagers ({ &firstPiece }),
      roots (factoryRootPath, designersRootPath, userRootPath, ext),
      checker (p, roots, stateManagers),
      settings (settingsFile, [this] { return getSettingsKey(); }),
      lists (*this, roots, p.getStateLock(), settings),
      processor (p),
      undoManager (&p.getUndoManager())
{
    // By the names on disk: a host creating the instance waits for no file to be read, nor
    // looked at (it asks for the programs' names only). The files are read on the list check,
    // which drops what is no preset.
    juce::Array<juce::File> unread;
    juce::StringArray found[3];

    factoryList = lists.listNames (factoryRoot, unread, found[0], false);
    lists.factoryListChanged.send();
    roots.factoryFolderChanged.send (factoryRoot);

    designersList = lists.listNames (designersRoot, unread, found[1], false);
    lists.designersListChanged.send();
    roots.designersFolderChanged.send (designersRoot);

    userList = lists.listNames (userRoot, unread, found[2], false);
    lists.userListChanged.send();
    roots.userFolderChanged.send (userRoot);

    if (settingsFile != nullptr)
    {
        lists.readRecentListFromSettings();
        loadDefaultPreset();
    }

    firstPiece.addDirectListener (this);

    // Without any preset the roots are tidied here, and no thread starts. Else the list check
    // tidies every root: forgetting what was kept of files gone goes through every summary
    // kept, thousands for a large folder, also for a root that holds none.
    juce::Array<juce::File> checkedRoots;
    juce::Array<juce::StringArray> listed;
    const bool anyFound = ! (found[0].isEmpty() && found[1].isEmpty() && found[2].isEmpty());

    for (auto [root, i] : { std::pair { factoryRoot, 0 }, std::pair { designersRoot, 1 }, std::pair { userRoot, 2 } })
    {
        if (root == juce::File())
            continue;

        if (! anyFound)
        {
            safefiles::removeStaleTemporaryFiles (root, roots.extension, true);
            presetsummaries::keepOnlyBelow (*this, root, {});
            continue;
        }

        checkedRoots.add (root);
        listed.add (found[i]);
    }

    lists.check (unread, checkedRoots, listed);
}

PresetFileManager::~PresetFileManager()
{
    // Its thread reads through the manager until then.
    lists.stopChecking();
    detachEvents();

    for (auto& piece : stateManagers)
        if (auto* alive = piece.get())
            alive->removeDirectListener (this);
}

void PresetFileManager::detachEvents()
{
    for (auto* event : { &presetSaved, &presetLoaded, &presetDeleted })
        event->detach();

    presetRenamed.detach();
    presetDirtyChanged.detach();
    roots.detachEvents();
    lists.detachEvents();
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

void PresetFileManager::tellCurrentPreset()
{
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
        presetLoaded.send (current, nameOf (current));
        presetDirtyChanged.send (current, dirty);
    }
}

//==============================================================================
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

    lists.userListChanged.send();

    if (wasCurrent)
        presetLoaded.send (juce::File(), {});

    saveRecentList();
    return true;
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

    lists.userListChanged.send();
    presetSaved.send (file, nameOf (file));
    loadPresetFile (file, nullptr);
    return true;
}

void PresetFileManager::loadPresetFile (const juce::File& file, juce::UndoManager* um)
{
    const juce::ScopedLock sl (processor.getStateLock());

    if (file.getFullPathName() == currentFile && ! isDirty())
        return;

    auto root = checker.readLoadablePreset (file);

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

    juce::StringArray* inOrder[] = { &userList, &factoryList, &designersList };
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

        const auto index = inOrder[listIndex]->indexOf (currentFile);

        if (index < 0)
            return fallback();

        const auto target = index + step;
        auto& list = *inOrder[listIndex];

        if (juce::isPositiveAndBelow (target, list.size()))
            return list[target];

        // Across the lists: user, factory, designer, then user again; empty lists skipped.
        static constexpr int previousList[] = { 2, 0, 1 };
        static constexpr int nextList[] = { 1, 2, 0 };
        auto other = listIndex;

        do
            other = target < 0 ? previousList[other] : nextList[other];
        while (inOrder[other]->isEmpty());

        return target < 0 ? (*inOrder[other])[inOrder[other]->size() - 1] : (*inOrder[other])[0];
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

    presetDeleted.send (file, nameOf (file));
    saveRecentList();
    return true;
}

bool PresetFileManager::renamePreset (const juce::File& file, const juce::String& typedName)
{
    const auto name = presetfile::makeLegalName (typedName, roots.extension);

    if (presetfile::checkNameFits (file.getParentDirectory(), name, roots.extension) != presetfile::NameRefusal::none
        || ! presetfile::isInside (file, userRoot) || ! file.existsAsFile())
        return false;

    // Joined as text beside the old file: the legal name holds no separator and no leading
    // dot, so the preset stays in its bank.
    const juce::File renamed (file.getParentDirectory().getFullPathName() + "/" + name + roots.extension);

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

    lists.userListChanged.send();
    presetRenamed.send (file, renamed);
    saveRecentList();
    return true;
}

bool PresetFileManager::setDefaultPreset (const juce::File& file)
{
    if (settings.getFile() == nullptr || ! isInsideRoots (file) || ! isValidPresetFile (file))
        return false;

    settings.replaceChild ("DEFAULT", "defaultPreset", file.getFullPathName());
    return true;
}

//==============================================================================
juce::String PresetFileManager::getSettingsKey() const
{
    auto* first = getFirstPiece();
    return first != nullptr ? first->getId() : juce::String();
}

juce::String PresetFileManager::getDefaultPreset (juce::PropertiesFile& settingsFile, const juce::String& key)
{
    if (auto value = settingsFile.getXmlValue (key))
        if (auto* child = firstChildTagged (*value, "DEFAULT"))
            return child->getStringAttribute ("defaultPreset");

    return {};
}

void PresetFileManager::loadDefaultPreset()
{
    const auto path = getDefaultPreset (*settings.getFile(), getSettingsKey());

    if (path.isNotEmpty())
        loadPresetFile (presetfile::fileFromAbsolutePath (path), nullptr);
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
    presetDirtyChanged.send (current, dirty);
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
        presetLoaded.send (current, nameOf (current));

        if (currentFile.isNotEmpty())
        {
            lists.moveToFrontOfRecentList (currentFile);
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
    const juce::File rootFiles[] = { factoryRoot, userRoot, designersRoot };

    for (int i = 0; i < 3; ++i)
    {
        if (! presetfile::isInside (current, rootFiles[i]))
            continue;

        auto* element = parent.createNewChildElement ("lastPreset");
        element->setAttribute ("root", rootNames[i]);
        element->setAttribute ("path", current.getRelativePathFrom (rootFiles[i]).replaceCharacter ('\\', '/'));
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
        const juce::File rootFiles[] = { factoryRoot, userRoot, designersRoot };

        for (int i = 0; i < 3; ++i)
        {
            if (rootName != rootNames[i])
                continue;

            // A path that climbs out of its root names no preset of ours.
            auto target = presetfile::resolveBelow (rootFiles[i], lastPreset->getStringAttribute ("path"));
            return presetfile::isInside (target, rootFiles[i]) ? target : juce::File();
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
        presetLoaded.send (current, nameOf (current));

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
        lists.moveToFrontOfRecentList (currentFile);
        presetLoaded.send (file, nameOf (file));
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
