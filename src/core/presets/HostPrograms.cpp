#include "core/presets/HostPrograms.h"
#include "core/ThreadRules.h"
#include "core/presets/CurrentPreset.h"
#include "core/presets/PresetLists.h"
#include "core/presets/PresetRoots.h"

namespace corvel
{
HostPrograms::HostPrograms (PresetRoots& roots, PresetLists& presetLists, CurrentPreset& current,
                            PresetFileOperations& operations, juce::int64 created)
    : stateLock (current.getStateLock()),
      lists (presetLists),
      currentPreset (current),
      constructionTime (created)
{
    follower.emplace (roots, current, operations, [this] (CurrentPresetFollower::Event event, bool)
    {
        if (event == CurrentPresetFollower::Event::dirtyChanged)
            scheduleRefresh();
        else
            refresh();
    });

    auto later = [this] (auto&&...) { scheduleRefresh(); };

    subscriptions.push_back (roots.factoryFolderChanged.subscribeOnMessageThread (later));
    subscriptions.push_back (roots.designersFolderChanged.subscribeOnMessageThread (later));
    subscriptions.push_back (roots.userFolderChanged.subscribeOnMessageThread (later));
    subscriptions.push_back (lists.factoryListChanged.subscribeOnMessageThread (later));
    subscriptions.push_back (lists.designersListChanged.subscribeOnMessageThread (later));
    subscriptions.push_back (lists.userListChanged.subscribeOnMessageThread (later));
    currentPreset.tellCurrentPreset();
    refresh();
}

HostPrograms::~HostPrograms()
{
    cancelPendingUpdate();
    follower.reset();
    subscriptions.clear();
}

juce::StringArray HostPrograms::listedNow() const
{
    juce::StringArray list;
    const juce::ScopedLock stateHeld (stateLock);
    list.addArray (lists.getUserList());
    list.addArray (lists.getFactoryList());
    list.addArray (lists.getDesignersList());
    return list;
}

namespace
{
    // As File::getFileNameWithoutExtension, without making a File of each of thousands.
    juce::String programNameOf (const juce::String& path)
    {
        const auto start = path.lastIndexOfChar ('/') + 1;
        const auto dot = path.lastIndexOfChar ('.');
        return path.substring (start, dot > start ? dot : path.length());
    }
}

bool HostPrograms::fixListIfChecked (bool evenUnchecked)
{
    const juce::ScopedLock stateHeld (stateLock);

    if (listFixed)
        return true;

    // Names the check has still to read are handed to it under this lock, with the lists
    // that hold them: while it is idle, every listed file was read.
    if (lists.isChecking())
    {
        if (! evenUnchecked)
            return false;

        // What the process knows to be no preset by now stays out all the same.
        lists.dropKnownNonPresets();
    }

    auto list = listedNow();
    juce::StringArray programNames;
    programNames.ensureStorageAllocated (list.size());

    for (auto& path : list)
        programNames.add (programNameOf (path));

    const auto path = currentPreset.getPath();
    const auto current = path.isEmpty() ? -1 : list.indexOf (path, true);

    const juce::ScopedLock sl (lock);
    programs = std::move (list);
    names = std::move (programNames);
    currentProgram = juce::jmax (0, current);
    listFixed = true;
    return true;
}

void HostPrograms::fixList()
{
    if (listFixed)
        return;

    // The check's last step takes the state lock: waited for with it held, the wait would
    // only run out.
    jassert (threadrules::isFreeOf (stateLock));

    // Nothing left to read (a tidying the check may still do changes no list), or more than
    // is worth waiting for: fixed at once.
    if (const auto toRead = lists.getNumFilesToCheck(); toRead > 0 && toRead <= maxFilesWaitedFor)
        lists.waitUntilChecked (maxWaitMs);

    fixListIfChecked (true);
}

void HostPrograms::refresh()
{
    const juce::ScopedLock stateHeld (stateLock);
    const auto path = currentPreset.getPath();

    if (fixListIfChecked())
    {
        const juce::ScopedLock sl (lock);
        const auto current = path.isEmpty() ? -1 : programs.indexOf (path, true);
        currentProgram = juce::jmax (0, current);
        return;
    }

    // No host has the list yet: the index in the lists as they are.
    const auto list = listedNow();
    currentProgram = juce::jmax (0, path.isEmpty() ? -1 : list.indexOf (path, true));
}

int HostPrograms::getNumPrograms()
{
    fixList();
    const juce::ScopedLock sl (lock);
    return programs.size();
}

int HostPrograms::indexOfPath (const juce::String& path)
{
    fixList();
    const juce::ScopedLock sl (lock);
    return path.isEmpty() ? -1 : programs.indexOf (path, true);
}

int HostPrograms::getCurrentProgram() const noexcept
{
    return currentProgram.load();
}

juce::String HostPrograms::getProgramPath (int index)
{
    fixList();
    const juce::ScopedLock sl (lock);
    return programs[index];
}

juce::String HostPrograms::getProgramName (int index)
{
    fixList();
    const juce::ScopedLock sl (lock);
    return names[index];
}

void HostPrograms::setCurrentProgram (int index)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        loadProgram (index);
        return;
    }

    // Only the number crosses threads; the message thread finds the file.
    requestedProgram.post (index);
}

void HostPrograms::scheduleRefresh()
{
    refreshPending.post();
}

void HostPrograms::handleAsyncUpdate()
{
    if (refreshPending.take())
        refresh();

    if (const auto index = requestedProgram.take(); index && *index >= 0)
        loadProgram (*index);
}

void HostPrograms::loadProgram (int index)
{
    if (juce::Time::currentTimeMillis() - constructionTime < 1000)
        return;

    const auto path = getProgramPath (index);

    if (path.isEmpty())
        return;

    // Compared with the preset that is current now, not the last program the host chose:
    // the user may have browsed elsewhere since.
    const juce::ScopedLock stateHeld (stateLock);

    const auto before = currentPreset.getPath();

    if (path.equalsIgnoreCase (before))
        return;

    // A file gone, or no preset any more, is refused with nothing changed.
    currentPreset.loadPresetFile (juce::File (path), nullptr);

    if (currentPreset.getPath() != before && onProgramLoaded)
        onProgramLoaded();
}
}
