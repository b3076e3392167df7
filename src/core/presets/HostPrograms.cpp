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

void HostPrograms::refresh()
{
    const juce::ScopedLock stateLock (manager.getStateLock());
    juce::StringArray list;
    list.addArray (manager.userList);
    list.addArray (manager.factoryList);
    list.addArray (manager.designersList);
    const auto current = manager.currentFile.isEmpty() ? -1 : list.indexOf (manager.currentFile, true);

    const juce::ScopedLock sl (lock);
    programs = std::move (list);
    currentProgram = juce::jmax (0, current);
}

int HostPrograms::getNumPrograms() const
{
    const juce::ScopedLock sl (lock);
    return programs.size();
}

int HostPrograms::indexOfPath (const juce::String& path) const
{
    const juce::ScopedLock sl (lock);
    return path.isEmpty() ? -1 : programs.indexOf (path, true);
}

int HostPrograms::getCurrentProgram() const noexcept
{
    return currentProgram.load();
}

juce::String HostPrograms::getProgramPath (int index) const
{
    const juce::ScopedLock sl (lock);
    return programs[index];
}

juce::String HostPrograms::getProgramName (int index) const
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

    // Compared with the preset that is current now, not the last program the host chose:
    // the user may have browsed elsewhere since.
    const juce::ScopedLock stateLock (manager.getStateLock());
    refresh();

    if (index == indexOfPath (manager.currentFile))
        return;

    const auto path = getProgramPath (index);

    if (path.isEmpty())
        return;

    const auto before = manager.currentFile;
    manager.loadPresetFile (juce::File (path), nullptr);

    if (manager.currentFile != before && onProgramLoaded)
        onProgramLoaded();
}
}
