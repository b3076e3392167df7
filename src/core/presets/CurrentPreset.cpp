/*
 * The preset in use for one processor is kept here under the processor's state lock: the file it
 * names (path and digest), its author and description, and whether the sound has moved away from
 * it. A load reads a file off the message thread (loadRead), checks it, and applies it through
 * every registered piece as one undoable action. applyPresetDocument, restoreSnapshot and
 * restoreState all go through restorePieces and then name a file. A file is named at once only
 * when it was just read as it is; otherwise the name is claimed, and confirmName reads the trail's
 * candidates one by one before naming it. stateChanges counts applied states, so a read that comes
 * back after another change is dropped.
 */
#include "core/presets/CurrentPreset.h"
#include "core/ThreadRules.h"
#include "core/params/TreeStateSync.h"
#include "core/presets/PresetFileChecker.h"
#include "core/presets/PresetLists.h"
#include "core/presets/PresetRoots.h"

#include <algorithm>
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

// Keeps a pending claim's handleAsyncUpdate from running on a destroyed object.
CurrentPreset::~CurrentPreset()
{
    cancelPendingUpdate();
}

// Stops every event and cancels both reads in flight, so none of their callbacks reaches this
// object afterwards.
void CurrentPreset::detachEvents()
{
    presetLoaded.detach();
    dirtyTracker.detachEvents();
    loadRead.cancel();
    nameLook.cancel();
    cancelPendingUpdate();
}

// The path and dirty marker are copied under the lock and sent outside it; with no preset named,
// nothing is sent.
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

    if (told.isNotEmpty())
    {
        const juce::File current (told);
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

PresetFileMark CurrentPreset::getMark() const
{
    jassert (! threadrules::isAudioThread());

    const juce::ScopedLock sl (stateLock);
    return { path, digest, trail.position() };
}

//==============================================================================
void CurrentPreset::nameFile (const PresetFileMark& mark)
{
    // The lock must be held. The digest is taken even for the same path, so a file saved over
    // keeps its name, while the recent list and presetLoaded change only when the path does.
    jassert (threadrules::isHolding (stateLock) && mark.namesAFile());

    unconfirmed.reset();
    digest = mark.digest;

    if (path == mark.path)
        return;

    path = mark.path;
    lists.moveToFrontOfRecentList (path);
    lists.saveRecentList();
    const juce::File current (path);
    presetLoaded.send (current, nameOf (current));
}

void CurrentPreset::nameNone()
{
    // Any pending claim is dropped too; listeners hear of it only when a file was named.
    jassert (threadrules::isHolding (stateLock));

    unconfirmed.reset();
    digest = 0;

    if (path.isEmpty())
        return;

    path = {};
    presetLoaded.send (juce::File(), {});
}

void CurrentPreset::claimName (const PresetFileMark& mark)
{
    // The lock must be held. A different mark drops the current name first; if it names a file, it
    // is kept as the claim and looked at later on the message thread through handleAsyncUpdate.
    jassert (threadrules::isHolding (stateLock));

    // Already the preset in use, as it was: nothing to look at.
    if (mark.namesAFile() && path == mark.path && digest == mark.digest)
    {
        unconfirmed.reset();
        return;
    }

    nameNone();

    if (mark.namesAFile())
    {
        unconfirmed = mark;
        triggerAsyncUpdate();
    }
}

PresetFileMark CurrentPreset::claimedMark() const
{
    // A saved state's claim keeps its unknown step: whoever looks at it tries it as it is too.
    if (unconfirmed.has_value())
        return unconfirmed->trailStep < 0 ? *unconfirmed : trail.follow (*unconfirmed);

    // With no claim, the mark is the named file at the trail's current step.
    return { path, digest, trail.position() };
}

void CurrentPreset::followRenamedFile (const juce::File& from, const juce::File& to)
{
    // The trail records the rename so that reads and snapshots started before it follow the file;
    // the named path follows too, and no listener is told.
    const juce::ScopedLock sl (stateLock);
    trail.renamed (from.getFullPathName(), to.getFullPathName());

    if (path == from.getFullPathName())
        path = to.getFullPathName();
}

bool CurrentPreset::forgetDeletedFile (const juce::File& file, bool tell)
{
    {
        const juce::ScopedLock sl (stateLock);
        // The deletion is recorded in the trail before the name is dropped, so later follows of
        // marks for this file find it gone.
        trail.deleted (file.getFullPathName());
    }

    return forgetFile (file, tell);
}

bool CurrentPreset::forgetFile (const juce::File& file, bool tell)
{
    {
        const juce::ScopedLock sl (stateLock);

        // A pending claim on the file is dropped even when the file is not the named preset; the
        // result is true only when it was.
        if (unconfirmed.has_value() && unconfirmed->path == file.getFullPathName())
            unconfirmed.reset();

        if (path.isEmpty() || path != file.getFullPathName())
            return false;

        path = {};
        digest = 0;
    }

    // Sent outside the lock, as tellCurrentPreset does.
    if (tell)
        presetLoaded.send (juce::File(), {});

    return true;
}

void CurrentPreset::followSavedFile (const juce::File& file, juce::uint64 before, juce::uint64 after, const PresetInfo* info)
{
    const juce::ScopedLock sl (stateLock);

    // Without info, the author and description stay as they were.
    if (info != nullptr)
    {
        presetAuthor = info->author;
        presetDescription = info->description;
    }

    const auto claimed = claimedMark();

    // Written over the very version the sound is named by: the steps and slots naming it follow.
    if (before != 0 && claimed.path == file.getFullPathName() && claimed.digest == before)
        trail.savedInPlace (claimed.path, before, after);

    // Named directly, since the file was just written with the digest after and there is nothing
    // to look at.
    nameFile ({ file.getFullPathName(), after, trail.position() });

    // What the file holds now: the changes still on their way were written with it.
    dirtyTracker.discardPendingChanges();
    dirtyTracker.markClean();
}

//==============================================================================
void CurrentPreset::loadPresetFile (const juce::File& file, juce::UndoManager* um, WhenLoaded whenDone)
{
    // Only a file inside the roots is ever read for a load.
    if (roots.isInsideRoots (file))
        startLoad (file, um, std::move (whenDone), false);
}

void CurrentPreset::startLoad (const juce::File& file, juce::UndoManager* um, WhenLoaded whenDone, bool fromAnywhere)
{
    jassert (threadrules::isMessageThread() && threadrules::isFreeOf (stateLock));

    juce::int64 trailStep;
    juce::uint64 changesAtStart;

    {
        const juce::ScopedLock sl (stateLock);

        // Loading the preset already in use, unchanged, does nothing; a dirty one is loaded again,
        // which discards the edits.
        if (file.getFullPathName() == path && ! isDirty())
            return;

        // The trail step and change count from the start travel with the read, so its result can
        // be followed and checked when it arrives.
        trailStep = trail.position();
        changesAtStart = stateChanges;
    }

    loadRead.start (file, checker.getRules(), [this, file, trailStep, changesAtStart, um, whenDone, fromAnywhere] (PresetFileRead::Result read)
    {
        const auto refusal = applyLoadedRead (file, trailStep, changesAtStart, read, um, fromAnywhere);

        // whenDone hears only of a load that was not overtaken, with Refusal::none when it was
        // applied.
        if (whenDone && refusal.has_value())
            whenDone (*refusal);
    });
}

std::optional<presetfile::Refusal> CurrentPreset::applyLoadedRead (const juce::File& file, juce::int64 trailStepAtStart,
                                                                   juce::uint64 stateChangesAtStart, PresetFileRead::Result& read,
                                                                   juce::UndoManager* um, [[maybe_unused]] bool fromAnywhere)
{
    jassert (threadrules::isMessageThread() && threadrules::isFreeOf (stateLock));

    const juce::ScopedLock sl (stateLock);

    // A restore, a step or another load came meanwhile: this one's moment has passed.
    if (stateChanges != stateChangesAtStart)
        return std::nullopt;

    // With no document, the result is the read's own refusal, or missing when the read gave none.
    if (read.root == nullptr)
        return read.refusal != presetfile::Refusal::none ? read.refusal : presetfile::Refusal::missing;

    // The document is checked against the registered pieces before anything is applied.
    if (const auto why = checker.checkPieces (*read.root); why != presetfile::Refusal::none)
        return why;

    if (! roots.isInsideRoots (file))
    {
        // From anywhere else: its content as a pasted state, the current preset unchanged.
        jassert (fromAnywhere && um != nullptr);
        applyStateUndoably (std::move (read.root), *um);
        return presetfile::Refusal::none;
    }

    // The trail step from the start lets applyPresetDocument follow renames or saves made while
    // the read was on its way.
    const PresetFileMark mark { file.getFullPathName(), read.digest, trailStepAtStart };

    // Without an undo manager the document is applied outright, with no undo step.
    if (um != nullptr)
        performLoad (mark, std::move (read.root), *um);
    else
        applyPresetDocument (*read.root, mark, true);

    return presetfile::Refusal::none;
}

void CurrentPreset::loadPresetFileHere (const juce::File& file)
{
    jassert (threadrules::isFreeOf (stateLock));

    if (! roots.isInsideRoots (file))
        return;

    // The file is read on the calling thread before the lock is taken; an unreadable or refused
    // file changes nothing.
    auto read = PresetFileRead::readHere (file, checker.getRules());
    const juce::ScopedLock sl (stateLock);

    if (read.root != nullptr && checker.checkPieces (*read.root) == presetfile::Refusal::none)
        applyPresetDocument (*read.root, { file.getFullPathName(), read.digest, trail.position() }, true);
}

void CurrentPreset::performLoad (const PresetFileMark& mark, std::unique_ptr<juce::XmlElement> preset, juce::UndoManager& um)
{
    um.beginNewTransaction();
    auto action = std::make_unique<LoadPresetFileAction> (*this, mark, std::move (preset));
    // The snapshot is taken before perform applies the preset, so undo puts back the state from
    // before the load.
    action->previous = takeSnapshot();
    um.perform (action.release());
}

void CurrentPreset::loadAdjacentPreset (int step)
{
    jassert (threadrules::isMessageThread() && threadrules::isFreeOf (stateLock));

    juce::String chosen;

    {
        const juce::ScopedLock sl (stateLock);
        // auto makes these copies of the three lists, taken under the lock, so the walk below
        // never touches the shared ones.
        auto userList = lists.getUserList(), factoryList = lists.getFactoryList(), designersList = lists.getDesignersList();

        if (userList.isEmpty() && factoryList.isEmpty() && designersList.isEmpty())
            return;

        juce::StringArray* inOrder[] = { &userList, &factoryList, &designersList };
        const juce::File current (path);
        // The root the named file lies under decides which list the step moves in; with no file
        // named, the user list is tried.
        const auto belowFactory = path.isNotEmpty() && presetfile::isInside (current, roots.factory);
        const auto belowDesigners = path.isNotEmpty() && presetfile::isInside (current, roots.designers);

        // Used when the named file is in no list: the first entry of its root's list, or, with
        // none named, the first non-empty list in factory, designer, user order.
        auto fallback = [&]
        {
            if (path.isNotEmpty())
                return belowFactory ? factoryList[0] : belowDesigners ? designersList[0] : userList[0];

            return ! factoryList.isEmpty() ? factoryList[0] : ! designersList.isEmpty() ? designersList[0] : userList[0];
        };

        chosen = [&]() -> juce::String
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

            // Example: user [u1, u2], factory [f1], designers empty. From u2, a step of +1 gives
            // target 2, past the user list, so nextList leads to factory and f1 is chosen. From
            // u1, a step of -1 skips the empty designer list and takes the last factory entry, f1.
            // The loop ends because at least one list is non-empty; with only the user list, it
            // wraps back to that list.
            do
                other = target < 0 ? previousList[other] : nextList[other];
            while (inOrder[other]->isEmpty());

            return target < 0 ? (*inOrder[other])[inOrder[other]->size() - 1] : (*inOrder[other])[0];
        }();
    }

    // Loaded outside the lock, as startLoad requires, and as an undo step.
    loadPresetFile (presetfile::fileFromAbsolutePath (chosen), &undoManager);
}

void CurrentPreset::loadPresetFromAnywhere (const juce::File& file, juce::UndoManager& um, WhenLoaded whenDone)
{
    // There is no roots check here; applyLoadedRead applies a file from outside the roots as a
    // pasted state instead.
    startLoad (file, &um, std::move (whenDone), true);
}

void CurrentPreset::applyStateUndoably (std::unique_ptr<juce::XmlElement> state, juce::UndoManager& um)
{
    jassert (threadrules::isMessageThread());

    // A null state makes no transaction.
    if (state == nullptr)
        return;

    um.beginNewTransaction();
    auto action = std::make_unique<ApplyStateAction> (*this, std::move (state));
    // The snapshot is taken before perform, as in performLoad.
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

bool CurrentPreset::restorePieces (const juce::XmlElement& state)
{
    auto anythingRestored = false;

    // Every live piece is given the state, even after one has taken it, because the call comes
    // before the ||. The result is true when any piece restored something.
    for (auto& piece : pieces)
        if (auto* alive = piece.get())
            anythingRestored = alive->restoreStateFrom (state) || anythingRestored;

    return anythingRestored;
}

void CurrentPreset::applyPresetDocument (juce::XmlElement& root, const PresetFileMark& mark, bool justRead)
{
    const juce::ScopedLock sl (stateLock);
    // Counting the change first makes any load started before it drop its result.
    ++stateChanges;
    dirtyTracker.stateApplied();

    // The upgrader changes the document in place before the pieces read it.
    if (stateUpgrader)
        stateUpgrader (root, juce::File (mark.path));

    restorePieces (root);

    // The changes the pieces made while loading are the preset's, not edits.
    dirtyTracker.discardPendingChanges();
    presetDescription = checker.readDescription (root);
    presetAuthor = checker.readAuthor (root);

    // The file as the read found it, unless this instance renamed, deleted or wrote over it
    // while the read was on its way.
    const auto followed = trail.follow (mark);

    // A document just read and still the same version is named at once; a redo, or a file the
    // trail moved, is claimed and confirmed by reading.
    if (justRead && followed.isSameVersionAs (mark))
        nameFile (followed);
    else
        claimName (followed);

    // The preset is marked clean only after naming, so the marker refers to the new name.
    dirtyTracker.markClean();
    takeLiveValuesIntoTree();
}

bool CurrentPreset::applyPastedState (juce::XmlElement& state)
{
    const juce::ScopedLock sl (stateLock);
    dirtyTracker.stateApplied();

    if (stateUpgrader)
        stateUpgrader (state, {});

    // When no piece took the state, the result is false, and stateChanges, the name and the author
    // stay as they were.
    if (! restorePieces (state))
        return false;

    ++stateChanges;
    dirtyTracker.discardPendingChanges();
    presetDescription = checker.readDescription (state);
    presetAuthor = checker.readAuthor (state);

    // A state from no preset keeps the current one, changed by as much as it differs from it;
    // whatever file it names is no preset of this sound's.
    dirtyTracker.measureDirtyAgainstCleanState();
    takeLiveValuesIntoTree();
    return true;
}

PresetSnapshot CurrentPreset::takeSnapshot()
{
    jassert (! threadrules::isAudioThread());

    const juce::ScopedLock sl (stateLock);
    PresetSnapshot snapshot;

    for (auto& piece : pieces)
        if (auto* alive = piece.get())
            alive->appendStateTo (snapshot.state);

    // claimedMark records a pending claim rather than only the confirmed name, so a restore looks
    // at it again.
    snapshot.preset = claimedMark();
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
    // Supersedes any load in flight.
    ++stateChanges;
    dirtyTracker.stateApplied();

    restorePieces (snapshot.state);

    dirtyTracker.discardPendingChanges();
    presetAuthor = snapshot.author;
    presetDescription = snapshot.description;
    // The clean state is put back before the dirty marker, which comes from the snapshot rather
    // than being measured.
    dirtyTracker.setCleanState (snapshot.cleanState);

    // Named only once the file is found there as it was: a preset deleted, renamed by another
    // program or replaced since is no longer one to save over.
    claimName (trail.follow (snapshot.preset));

    // Set after claimName, which leaves the dirty marker alone.
    dirtyTracker.setDirty (snapshot.dirty);
    takeLiveValuesIntoTree();
}

void CurrentPreset::handleAsyncUpdate()
{
    // Runs confirmName for the claim that claimName announced through triggerAsyncUpdate.
    confirmName();
}

void CurrentPreset::confirmName()
{
    jassert (threadrules::isMessageThread() && threadrules::isFreeOf (stateLock));

    PresetFileMark claimed;
    std::vector<PresetFileMark> candidates;

    {
        const juce::ScopedLock sl (stateLock);

        if (! unconfirmed.has_value())
            return;

        // The claim and its candidates are copied under the lock; the reads happen outside it.
        claimed = *unconfirmed;
        candidates = trail.candidatesFor (claimed);
    }

    // Already under way for this very claim: its answer comes by itself.
    if (nameLook.isPending() && lookedAt.has_value() && lookedAt->isSameVersionAs (claimed)
        && lookedAt->trailStep == claimed.trailStep)
        return;

    // The look starts with the first candidate, and lookAt moves through the rest.
    lookAt (claimed, std::move (candidates), 0);
}

void CurrentPreset::lookAt (const PresetFileMark& claimed, std::vector<PresetFileMark> candidates, size_t index)
{
    // This is checked under the lock each time, because the claim may have been replaced or
    // confirmed while a read was away.
    auto stillClaimed = [this, claimed]
    {
        return unconfirmed.has_value() && unconfirmed->isSameVersionAs (claimed) && unconfirmed->trailStep == claimed.trailStep;
    };

    // When every candidate has failed, the claim is dropped and no file stays named.
    if (index >= candidates.size())
    {
        const juce::ScopedLock sl (stateLock);

        if (stillClaimed())
            unconfirmed.reset();

        return;
    }

    const auto candidate = candidates[index];
    // Remembered so that confirmName does not start a second look for the same claim.
    lookedAt = claimed;

    nameLook.start (juce::File (candidate.path), nullptr, [this, claimed, candidates, index, candidate, stillClaimed] (PresetFileRead::Result read)
    {
        lookedAt.reset();

        {
            const juce::ScopedLock sl (stateLock);

            // Another step, load or restore named something else meanwhile.
            if (! stillClaimed())
                return;

            // A candidate digest of 0 accepts any readable version.
            const auto sameFile = read.status == plainfiles::ReadStatus::read && (candidate.digest == 0 || read.digest == candidate.digest);

            if (sameFile && roots.isInsideRoots (juce::File (candidate.path)))
            {
                // Named at the trail's current position, with the digest just read.
                nameFile ({ candidate.path, read.digest, trail.position() });
                // The step set the flag while no file was named: told again for the file.
                dirtyTracker.presetDirtyChanged.send (juce::File (path), dirtyTracker.presetDirty.load());
                return;
            }
        }

        // Reached outside the lock: the next candidate's read starts from within this callback.
        lookAt (claimed, candidates, index + 1);
    });
}

//==============================================================================
void CurrentPreset::appendPresetContent (juce::XmlElement& root, const PresetInfo* info)
{
    const juce::ScopedLock sl (stateLock);
    // When info is given, its author and description replace the current ones for this document
    // only.
    const auto& author = info != nullptr ? info->author : presetAuthor;
    const auto& description = info != nullptr ? info->description : presetDescription;

    // An empty author or description writes no attribute.
    if (author.isNotEmpty())
        root.setAttribute ("author", author);

    if (description.isNotEmpty())
        root.setAttribute ("description", description);

    for (auto& piece : pieces)
        if (auto* alive = piece.get())
            alive->appendStateTo (root);
}

std::unique_ptr<juce::XmlElement> CurrentPreset::createStateDocument()
{
    // The document uses the processor's root tag and holds the preset content with the current
    // author and description.
    auto root = std::make_unique<juce::XmlElement> (stateRootTag);
    appendPresetContent (*root);
    return root;
}

void CurrentPreset::getStateXml (juce::XmlElement& parent)
{
    const juce::ScopedLock sl (stateLock);

    // The pieces' values come first, then the preset entry with its dirty marker and digest; with
    // no file named or claimed, no entry is written.
    for (auto& piece : pieces)
        if (auto* alive = piece.get())
            alive->appendStateTo (parent);

    // A name still to be looked at is written too: the restore looks at it.
    if (const auto mark = claimedMark(); mark.namesAFile())
        lastPreset.append (parent, juce::File (mark.path), isDirty(), mark.digest);
}

CurrentPreset::PreparedRestore CurrentPreset::prepareRestore (const juce::XmlElement& state,
                                                              std::optional<const juce::XmlElement*> ownLastPreset) const
{
    // Must run without the lock, because the file reads below happen outside it.
    jassert (! threadrules::isAudioThread() && threadrules::isFreeOf (stateLock));

    PreparedRestore prepared;
    std::vector<PresetFileMark> candidates;

    {
        const juce::ScopedLock sl (stateLock);
        juce::uint64 savedDigest = 0;
        const auto target = lastPreset.findTarget (state, ownLastPreset, checker.getFirstPiece(), path, prepared.savedDirty, savedDigest);

        // With no target, the state names no preset, and restoreState restores it alone.
        if (! target.has_value())
            return prepared;

        prepared.namesPreset = true;

        // An empty or out-of-roots target leaves namesPreset true with no file, so restoreState
        // names none.
        if (*target == juce::File() || ! roots.isInsideRoots (*target))
            return prepared;

        // A trail step of -1 marks a claim from a saved state, which claimedMark keeps as it is.
        prepared.named = { target->getFullPathName(), savedDigest, -1 };

        // A whole state needs nothing of the file: its name is looked at later.
        if (std::all_of (pieces.begin(), pieces.end(), [&state] (const auto& piece) { return piece.get() == nullptr || piece.get()->isStateFor (state); }))
            return prepared;

        // Otherwise the pieces need the file's document, so its candidates are read here,
        // synchronously, before restoreState runs.
        candidates = trail.candidatesFor (prepared.named);
    }

    // An older state, applied over its preset: the file as the state had it (any version, for
    // a state written before digests), or where this instance renamed it to or saved it over.
    const auto rules = checker.getRules();

    for (const auto& candidate : candidates)
    {
        auto read = PresetFileRead::readHere (juce::File (candidate.path), rules);

        // The first candidate that reads and matches is used.
        if (read.root != nullptr && (candidate.digest == 0 || read.digest == candidate.digest))
        {
            prepared.found = { candidate.path, read.digest, candidate.trailStep };
            prepared.document = std::move (read.root);
            break;
        }
    }

    // Looked at already: nothing is left to look at later.
    prepared.named = {};
    return prepared;
}

bool CurrentPreset::restoreState (juce::XmlElement& state, PreparedRestore prepared)
{
    jassert (! threadrules::isAudioThread());

    const juce::ScopedLock sl (stateLock);
    dirtyTracker.stateApplied();

    if (stateUpgrader)
        stateUpgrader (state, {});

    if (! prepared.namesPreset)
    {
        // A state that names no preset is restored on its own, and the result is false when no
        // piece took it.
        if (! restorePieces (state))
            return false;

        ++stateChanges;
        dirtyTracker.discardPendingChanges();
        // A state saved with no preset in use names none.
        nameNone();
        dirtyTracker.measureDirtyAgainstCleanState();
    }
    else
    {
        // The file counts as found only when the read document still passes the pieces' check.
        const auto found = prepared.document != nullptr && checker.checkPieces (*prepared.document) == presetfile::Refusal::none;

        // An older state: its preset first (unless it is the one in use, clean), then the
        // state's own values.
        if (found && ! (prepared.found.path == path && prepared.found.digest == digest && ! isDirty()))
            applyPresetDocument (*prepared.document, prepared.found, true);

        // Counted even when the preset was not applied again, so loads in flight are dropped.
        ++stateChanges;

        // The read file is named directly; failing that, the claim kept by prepareRestore is
        // claimed; otherwise no file is named.
        if (found)
            nameFile (prepared.found);
        else if (prepared.named.namesAFile())
            claimName (prepared.named);
        else
            nameNone();

        // The state's own values go over the preset's.
        restorePieces (state);

        // The changes the pieces made while loading are the state's, not edits.
        dirtyTracker.discardPendingChanges();

        // The dirty marker saved with the state decides between dirty and clean.
        if (prepared.savedDirty)
            dirtyTracker.setDirty (true);
        else
            dirtyTracker.markClean();
    }

    // The state's author and description win over those applyPresetDocument read from the file.
    presetDescription = checker.readDescription (state);
    presetAuthor = checker.readAuthor (state);
    takeLiveValuesIntoTree();
    return true;
}

bool CurrentPreset::setStateXml (juce::XmlElement& state, std::optional<const juce::XmlElement*> ownLastPreset)
{
    // Both halves run on the calling thread: the file reads in prepareRestore, then the lock only
    // for applying.
    return restoreState (state, prepareRestore (state, ownLastPreset));
}

//==============================================================================
CurrentPreset::LoadPresetFileAction::LoadPresetFileAction (CurrentPreset& c, const PresetFileMark& mark,
                                                           std::unique_ptr<juce::XmlElement> parsedPreset)
    : current (c), loaded (mark), preset (std::move (parsedPreset))
{
}

bool CurrentPreset::LoadPresetFileAction::perform()
{
    // The document the load read and checked: a file is parsed once per load, and a redo
    // brings back what was loaded, named by its file once that is found as it was.
    juce::XmlElement copy (*preset);
    // The upgrader may change the document, so each perform works on a copy. Only the first
    // perform names the file directly; a redo claims it.
    current.applyPresetDocument (copy, loaded, ! performedBefore);
    performedBefore = true;
    return true;
}

bool CurrentPreset::LoadPresetFileAction::undo()
{
    // previous was set by performLoad before the first perform.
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
    // Works on a copy, so a redo applies the same stored state again.
    current.applyPastedState (copy);
    return true;
}

bool CurrentPreset::ApplyStateAction::undo()
{
    // previous was set by applyStateUndoably before the first perform.
    current.restoreSnapshot (previous);
    return true;
}
}
