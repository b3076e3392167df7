#include "core/presets/CurrentPreset.h"
#include "core/ThreadRules.h"
#include "core/params/TreeStateSync.h"
#include "core/presets/PresetFileChecker.h"
#include "core/presets/PresetLists.h"
#include "core/presets/PresetRoots.h"

#include <utility>

namespace corvel
{
CurrentPreset::CurrentPreset (const ProcessorStateAccess& p, const PresetRoots& r, const PresetFileChecker& c, PresetLists& l,
                              const juce::Array<juce::WeakReference<PresetStateManager>>& stateManagers)
    : stateLock (p.stateLock),
      parameterTree (p.parameterTree),
      undoManager (p.undoManager),
      stateRootTag (p.stateRootTag),
      roots (r),
      checker (c),
      lists (l),
      pieces (stateManagers),
      lastPreset (r),
      dirtyTracker (p.stateLock, stateManagers, path)
{
}

void CurrentPreset::detachEvents()
{
    presetLoaded.detach();
    dirtyTracker.detachEvents();
}

void CurrentPreset::tellCurrentPreset()
{
    jassert (! threadrules::isAudioThread());

    juce::String told;
    bool dirty;

    {
        const juce::ScopedLock sl (stateLock);
        told = path;
        dirty = dirtyTracker.presetDirty;
    }

    const juce::File current (told);

    if (told.isNotEmpty() && current.existsAsFile())
    {
        presetLoaded.send (current, nameOf (current));
        dirtyTracker.presetDirtyChanged.send (current, dirty);
    }
}

//==============================================================================
void CurrentPreset::setPresetInfo (const juce::String& author, const juce::String& description)
{
    const juce::ScopedLock sl (stateLock);
    presetAuthor = author;
    presetDescription = description;
}

juce::String CurrentPreset::getPresetAuthor() const
{
    const juce::ScopedLock sl (stateLock);
    return presetAuthor;
}

juce::String CurrentPreset::getPresetDescription() const
{
    const juce::ScopedLock sl (stateLock);
    return presetDescription;
}

juce::CriticalSection& CurrentPreset::getStateLock() const noexcept
{
    return stateLock;
}

juce::UndoManager& CurrentPreset::getUndoManager() const noexcept
{
    return undoManager;
}

juce::String CurrentPreset::getPath() const
{
    jassert (! threadrules::isAudioThread());

    const juce::ScopedLock sl (stateLock);
    return path;
}

void CurrentPreset::followRenamedFile (const juce::File& from, const juce::File& to)
{
    const juce::ScopedLock sl (stateLock);
    renamedTo[from.getFullPathName()] = to.getFullPathName();

    if (path == from.getFullPathName())
        path = to.getFullPathName();
}

juce::File CurrentPreset::findLoadedFile (const juce::File& loaded, const FileIdentity& identity) const
{
    const juce::ScopedLock sl (stateLock);
    auto candidate = loaded.getFullPathName();

    // Renamed back and forth, a path may come again: the steps are bounded.
    for (size_t step = 0; step <= renamedTo.size(); ++step)
    {
        const juce::File file (candidate);

        if (FileIdentity::of (file) == identity)
            return file;

        const auto next = renamedTo.find (candidate);

        if (next == renamedTo.end())
            break;

        candidate = next->second;
    }

    return {};
}

void CurrentPreset::applyAsPresetOfNoFile (juce::XmlElement& element)
{
    const juce::ScopedLock sl (stateLock);
    // No other file either: a preset's document names none.
    applyStateXml (element, {}, nullptr, false);

    if (path.isNotEmpty())
    {
        path = {};
        presetLoaded.send (juce::File(), {});
    }

    dirtyTracker.markClean();
}

bool CurrentPreset::forgetFile (const juce::File& file, bool tell)
{
    {
        const juce::ScopedLock sl (stateLock);

        if (path.isEmpty() || path != file.getFullPathName())
            return false;

        path = {};
    }

    if (tell)
        presetLoaded.send (juce::File(), {});

    return true;
}

//==============================================================================
void CurrentPreset::loadPresetFile (const juce::File& file, juce::UndoManager* um)
{
    const juce::ScopedLock sl (stateLock);

    if (file.getFullPathName() == path && ! isDirty())
        return;

    auto root = checker.readLoadablePreset (file);

    if (root == nullptr)
        return;

    if (um != nullptr)
    {
        performLoad (file, std::move (root), *um);
        return;
    }

    applyStateXml (*root, file, std::nullopt, true);
}

void CurrentPreset::performLoad (const juce::File& file, std::unique_ptr<juce::XmlElement> preset, juce::UndoManager& um)
{
    um.beginNewTransaction();
    auto action = std::make_unique<LoadPresetFileAction> (*this, file, std::move (preset));
    action->previous = takeSnapshot();
    um.perform (action.release());
}

void CurrentPreset::loadAdjacentPreset (int step)
{
    const juce::ScopedLock sl (stateLock);
    auto userList = lists.getUserList(), factoryList = lists.getFactoryList(), designersList = lists.getDesignersList();

    if (userList.isEmpty() && factoryList.isEmpty() && designersList.isEmpty())
        return;

    juce::StringArray* inOrder[] = { &userList, &factoryList, &designersList };
    const juce::File current (path);
    const auto belowFactory = path.isNotEmpty() && presetfile::isInside (current, roots.factory);
    const auto belowDesigners = path.isNotEmpty() && presetfile::isInside (current, roots.designers);

    auto fallback = [&]
    {
        if (path.isNotEmpty())
            return belowFactory ? factoryList[0] : belowDesigners ? designersList[0] : userList[0];

        return ! factoryList.isEmpty() ? factoryList[0] : ! designersList.isEmpty() ? designersList[0] : userList[0];
    };

    auto chosen = [&]() -> juce::String
    {
        const int listIndex = belowFactory ? 1 : belowDesigners ? 2 : ! userList.isEmpty() ? 0 : -1;

        if (listIndex < 0)
            return fallback();

        const auto index = inOrder[listIndex]->indexOf (path);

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

    loadPresetFile (presetfile::fileFromAbsolutePath (chosen), &undoManager);
}

presetfile::Refusal CurrentPreset::loadPresetFromAnywhere (const juce::File& file, juce::UndoManager& um)
{
    jassert (threadrules::isMessageThread());

    using presetfile::Refusal;
    const juce::ScopedLock sl (stateLock);

    if (file.getFullPathName() == path && ! isDirty())
        return Refusal::none;

    auto checked = checker.checkPresetFile (file);

    if (checked.root == nullptr)
        return checked.refusal;

    if (const auto why = checker.checkPieces (*checked.root); why != Refusal::none)
        return why;

    if (roots.isInsideRoots (file))
    {
        performLoad (file, std::move (checked.root), um);
        return Refusal::none;
    }

    applyStateUndoably (std::move (checked.root), um);
    return Refusal::none;
}

void CurrentPreset::applyStateUndoably (std::unique_ptr<juce::XmlElement> state, juce::UndoManager& um)
{
    jassert (threadrules::isMessageThread());

    if (state == nullptr)
        return;

    um.beginNewTransaction();
    auto action = std::make_unique<ApplyStateAction> (*this, std::move (state));
    action->previous = takeSnapshot();
    um.perform (action.release());
}

//==============================================================================
void CurrentPreset::takeLiveValuesIntoTree()
{
    // A restore on a host's thread leaves it to the processor, on the message thread.
    if (treestatesync::mayWriteNow())
        treestatesync::takeLiveValues (parameterTree);
}

PresetSnapshot CurrentPreset::takeSnapshot()
{
    jassert (! threadrules::isAudioThread());

    const juce::ScopedLock sl (stateLock);
    PresetSnapshot snapshot;

    for (auto& piece : pieces)
        if (auto* alive = piece.get())
            alive->appendStateTo (snapshot.state);

    snapshot.file = path;
    snapshot.dirty = isDirty();
    snapshot.author = presetAuthor;
    snapshot.description = presetDescription;
    snapshot.cleanState = dirtyTracker.getCleanState();
    return snapshot;
}

void CurrentPreset::restoreSnapshot (const PresetSnapshot& snapshot)
{
    jassert (threadrules::isMessageThread());

    const juce::ScopedLock sl (stateLock);
    dirtyTracker.stateApplied();

    for (auto& piece : pieces)
        if (auto* alive = piece.get())
            alive->restoreStateFrom (snapshot.state);

    dirtyTracker.discardPendingChanges();
    presetAuthor = snapshot.author;
    presetDescription = snapshot.description;
    dirtyTracker.setCleanState (snapshot.cleanState);

    // A preset deleted or renamed since is no longer one to save over.
    const auto file = snapshot.file.isNotEmpty() && juce::File (snapshot.file).existsAsFile() ? snapshot.file : juce::String();

    if (file != path)
    {
        path = file;
        const juce::File current (path);
        presetLoaded.send (current, nameOf (current));

        if (path.isNotEmpty())
        {
            lists.moveToFrontOfRecentList (path);
            lists.saveRecentList();
        }
    }

    dirtyTracker.setDirty (snapshot.dirty);
    takeLiveValuesIntoTree();
}

//==============================================================================
void CurrentPreset::appendPresetContent (juce::XmlElement& root)
{
    const juce::ScopedLock sl (stateLock);

    if (presetAuthor.isNotEmpty())
        root.setAttribute ("author", presetAuthor);

    if (presetDescription.isNotEmpty())
        root.setAttribute ("description", presetDescription);

    for (auto& piece : pieces)
        if (auto* alive = piece.get())
            alive->appendStateTo (root);
}

std::unique_ptr<juce::XmlElement> CurrentPreset::createStateDocument()
{
    auto root = std::make_unique<juce::XmlElement> (stateRootTag);
    appendPresetContent (*root);
    return root;
}

void CurrentPreset::getStateXml (juce::XmlElement& parent)
{
    const juce::ScopedLock sl (stateLock);

    for (auto& piece : pieces)
        if (auto* alive = piece.get())
            alive->appendStateTo (parent);

    if (path.isNotEmpty())
        lastPreset.append (parent, juce::File (path), isDirty());
}

bool CurrentPreset::setStateXml (juce::XmlElement& element, const juce::File& file,
                                 std::optional<const juce::XmlElement*> ownLastPreset)
{
    return applyStateXml (element, file, ownLastPreset, false);
}

bool CurrentPreset::applyStateXml (juce::XmlElement& element, const juce::File& file,
                                   std::optional<const juce::XmlElement*> ownLastPreset, bool fileIsLoadable)
{
    const juce::ScopedLock sl (stateLock);
    dirtyTracker.stateApplied();

    if (stateUpgrader)
        stateUpgrader (element, file);

    auto savedDirty = false;
    const auto target = lastPreset.findTarget (element, ownLastPreset, checker.getFirstPiece(), path, savedDirty);

    if (target.has_value())
    {
        loadPresetFile (*target, nullptr);

        const juce::File current (path);
        presetLoaded.send (current, nameOf (current));

        for (auto& piece : pieces)
            if (auto* alive = piece.get())
                alive->restoreStateFrom (element);

        // The changes the pieces made while loading are the state's, not edits.
        dirtyTracker.discardPendingChanges();

        if (savedDirty)
            dirtyTracker.setDirty (true);
        else
            dirtyTracker.markClean();
    }
    else
    {
        auto anythingRestored = false;

        for (auto& piece : pieces)
            if (auto* alive = piece.get())
                anythingRestored = alive->restoreStateFrom (element) || anythingRestored;

        if (! anythingRestored)
            return false;

        dirtyTracker.discardPendingChanges();
    }

    presetDescription = checker.readDescription (element);
    presetAuthor = checker.readAuthor (element);

    // Only a file inside the roots becomes the current preset, the one a later save writes.
    if (fileIsLoadable || (roots.isInsideRoots (file) && checker.isValidPresetFile (file)))
    {
        path = file.getFullPathName();
        lists.moveToFrontOfRecentList (path);
        presetLoaded.send (file, nameOf (file));
        lists.saveRecentList();
        dirtyTracker.markClean();
    }
    else if (! target.has_value())
    {
        // A state from no preset (a paste) keeps the current one, changed by as much as it
        // differs from it.
        dirtyTracker.measureDirtyAgainstCleanState();
    }

    takeLiveValuesIntoTree();
    return true;
}

//==============================================================================
CurrentPreset::LoadPresetFileAction::LoadPresetFileAction (CurrentPreset& l, const juce::File& f,
                                                           std::unique_ptr<juce::XmlElement> parsedPreset)
    : current (l), file (f), identity (FileIdentity::of (f)), preset (std::move (parsedPreset))
{
}

bool CurrentPreset::LoadPresetFileAction::perform()
{
    // The document the load read and checked: a file is parsed once per load, and a redo
    // brings back what was loaded, named by its file as long as that is the file it was.
    juce::XmlElement copy (*preset);
    const auto named = identity.has_value() ? current.findLoadedFile (file, *identity) : juce::File();

    if (named != juce::File())
        current.applyStateXml (copy, named, std::nullopt, true);
    else
        current.applyAsPresetOfNoFile (copy);

    return true;
}

bool CurrentPreset::LoadPresetFileAction::undo()
{
    current.restoreSnapshot (previous);
    return true;
}

//==============================================================================
CurrentPreset::ApplyStateAction::ApplyStateAction (CurrentPreset& l, std::unique_ptr<juce::XmlElement> newState)
    : current (l), state (std::move (newState))
{
}

bool CurrentPreset::ApplyStateAction::perform()
{
    juce::XmlElement copy (*state);
    current.setStateXml (copy, {});
    return true;
}

bool CurrentPreset::ApplyStateAction::undo()
{
    current.restoreSnapshot (previous);
    return true;
}
}
