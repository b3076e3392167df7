#include "core/presets/HostPrograms.h"

namespace corvel
{
HostPrograms::HostPrograms (PresetFileManager& m, juce::int64 created)
    : manager (m), constructionTime (created)
{
    auto now = [this] (auto&&...) { refresh(); };
    auto later = [this] (auto&&...) { scheduleRefresh(); };
    auto& roots = manager.getRoots();
    auto& lists = manager.getLists();

    subscriptions.push_back (manager.presetSaved.subscribeOnMessageThread (now));
    subscriptions.push_back (manager.presetLoaded.subscribeOnMessageThread (now));
    subscriptions.push_back (roots.factoryFolderChanged.subscribeOnMessageThread (later));
    subscriptions.push_back (roots.designersFolderChanged.subscribeOnMessageThread (later));
    subscriptions.push_back (roots.userFolderChanged.subscribeOnMessageThread (later));
    subscriptions.push_back (lists.factoryListChanged.subscribeOnMessageThread (later));
    subscriptions.push_back (lists.designersListChanged.subscribeOnMessageThread (later));
    subscriptions.push_back (lists.userListChanged.subscribeOnMessageThread (later));
    subscriptions.push_back (manager.presetRenamed.subscribeOnMessageThread (now));
    subscriptions.push_back (manager.presetDeleted.subscribeOnMessageThread (now));
    subscriptions.push_back (manager.presetDirtyChanged.subscribeOnMessageThread (later));
    manager.tellCurrentPreset();
    refresh();
}

HostPrograms::~HostPrograms()
{
    cancelPendingUpdate();
    subscriptions.clear();
}

juce::StringArray HostPrograms::listedNow() const
{
    juce::StringArray list;
    list.addArray (manager.userList);
    list.addArray (manager.factoryList);
    list.addArray (manager.designersList);
    return list;
}

bool HostPrograms::fixListIfChecked()
{
    const juce::ScopedLock stateLock (manager.getStateLock());

    if (listFixed)
        return true;

    // Names the check has still to read are handed to it under this lock, with the lists
    // that hold them: while it is idle, every listed file was read.
    if (manager.isCheckingLists())
        return false;

    auto list = listedNow();
    const auto current = manager.currentFile.isEmpty() ? -1 : list.indexOf (manager.currentFile, true);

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
        manager.getLists().waitUntilChecked();
}

void HostPrograms::refresh()
{
    const juce::ScopedLock stateLock (manager.getStateLock());

    if (fixListIfChecked())
    {
        const juce::ScopedLock sl (lock);
        const auto current = manager.currentFile.isEmpty() ? -1 : programs.indexOf (manager.currentFile, true);
        currentProgram = juce::jmax (0, current);
        return;
    }

    // No host has the list yet: the index in the lists as they are.
    const auto list = listedNow();
    currentProgram = juce::jmax (0, manager.currentFile.isEmpty() ? -1 : list.indexOf (manager.currentFile, true));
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
    const juce::ScopedLock stateLock (manager.getStateLock());

    if (path.equalsIgnoreCase (manager.currentFile))
        return;

    // A file gone, or no preset any more, is refused with nothing changed.
    const auto before = manager.currentFile;
    manager.loadPresetFile (juce::File (path), nullptr);

    if (manager.currentFile != before && onProgramLoaded)
        onProgramLoaded();
}
}
