#include "core/presets/HostPrograms.h"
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
    list.addArray (lists.user);
    list.addArray (lists.factory);
    list.addArray (lists.designers);
    return list;
}

bool HostPrograms::fixListIfChecked()
{
    const juce::ScopedLock stateHeld (stateLock);

    if (listFixed)
        return true;

    // Names the check has still to read are handed to it under this lock, with the lists
    // that hold them: while it is idle, every listed file was read.
    if (lists.isChecking())
        return false;

    auto list = listedNow();
    const auto current = currentPreset.path.isEmpty() ? -1 : list.indexOf (currentPreset.path, true);

    const juce::ScopedLock sl (lock);
    programs = std::move (list);
    currentProgram = juce::jmax (0, current);
    listFixed = true;
    return true;
}

void HostPrograms::fixList()
{
    // The check's last step takes the state lock: it is waited for with none held.
    while (! listFixed && ! fixListIfChecked())
        lists.waitUntilChecked();
}

void HostPrograms::refresh()
{
    const juce::ScopedLock stateHeld (stateLock);

    if (fixListIfChecked())
    {
        const juce::ScopedLock sl (lock);
        const auto current = currentPreset.path.isEmpty() ? -1 : programs.indexOf (currentPreset.path, true);
        currentProgram = juce::jmax (0, current);
        return;
    }

    // No host has the list yet: the index in the lists as they are.
    const auto list = listedNow();
    currentProgram = juce::jmax (0, currentPreset.path.isEmpty() ? -1 : list.indexOf (currentPreset.path, true));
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
    const auto path = getProgramPath (index);
    return path.isEmpty() ? juce::String() : juce::File (path).getFileNameWithoutExtension();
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

    if (path.equalsIgnoreCase (currentPreset.path))
        return;

    // A file gone, or no preset any more, is refused with nothing changed.
    const auto before = currentPreset.path;
    currentPreset.loadPresetFile (juce::File (path), nullptr);

    if (currentPreset.path != before && onProgramLoaded)
        onProgramLoaded();
}
}
