#include "core/presets/HostPrograms.h"
#include "core/ThreadRules.h"
#include "core/presets/CurrentPreset.h"
#include "core/presets/PresetLists.h"
#include "core/presets/PresetRoots.h"

#include <atomic>
#include <cstring>
#include <mutex>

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

namespace
{
    // As File::getFileNameWithoutExtension, on the path's bytes: thousands of names, and
    // JUCE counts characters from the start for every index it finds or takes.
    juce::String programNameOf (const juce::String& path)
    {
        const auto* const bytes = path.toRawUTF8();
        const auto* const slash = std::strrchr (bytes, '/');
        const auto* const start = slash != nullptr ? slash + 1 : bytes;
        const auto* const lastDot = std::strrchr (start, '.');
        // As JUCE, a name's leading dot starts no extension (".name" stays ".name").
        const auto* const end = lastDot != nullptr && lastDot > start ? lastDot : start + std::strlen (start);
        return juce::String::fromUTF8 (start, (int) (end - start));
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

    auto fixed = lists.readListsUserFirst (fixedFor);
    const auto path = currentPreset.getPath();
    const auto current = path.isEmpty() ? -1 : fixed->indexOf (path);

    // Never written again: read with no lock once the flag is seen.
    programs = std::move (fixed);
    currentProgram = juce::jmax (0, current);
    listFixed.store (true, std::memory_order_release);
    return true;
}

int HostPrograms::Fixed::indexOf (const juce::String& path) const
{
    for (int i = 0; i < paths.size(); ++i)
        if (paths.getReference (i).equalsIgnoreCase (path))
            return i;

    return -1;
}

std::shared_ptr<const HostPrograms::Fixed> HostPrograms::fixedFor (const juce::StringArray& user, const juce::StringArray& factory,
                                                                   const juce::StringArray& designers)
{
    // Never destroyed, and holding no list itself: instances may be made while the process
    // exits, and JUCE counts its own objects still alive then as leaks.
    static auto* lastLock = new std::mutex();
    static auto* last = new std::shared_ptr<const Fixed>();
    const juce::StringArray* const listed[] = { &user, &factory, &designers };

    {
        const std::lock_guard<std::mutex> guard (*lastLock);

        // Paths of one listing shared by the instances compare by their texts' addresses,
        // in place: the lists are not copied for it.
        if (const auto* fixed = last->get(); fixed != nullptr && fixed->paths.size() == user.size() + factory.size() + designers.size())
        {
            int at = 0;
            auto same = true;

            for (auto* list : listed)
                for (int i = 0; same && i < list->size(); ++i)
                    same = fixed->paths.getReference (at++) == list->getReference (i);

            if (same)
                return *last;
        }
    }

    auto made = std::make_shared<Fixed>();
    made->paths.ensureStorageAllocated (user.size() + factory.size() + designers.size());
    made->names.ensureStorageAllocated (made->paths.size());

    for (auto* list : listed)
    {
        for (auto& path : *list)
        {
            made->paths.add (path);
            made->names.add (programNameOf (path));
        }
    }

    const std::lock_guard<std::mutex> guard (*lastLock);
    *last = made;
    return made;
}

const HostPrograms::Fixed& HostPrograms::fixList()
{
    if (listFixed.load (std::memory_order_acquire))
        return *programs;

    // The check's last step takes the state lock: waited for with it held, the wait would
    // only run out.
    jassert (threadrules::isFreeOf (stateLock));

    // Not for more files than is worth waiting for, nor for files an earlier wait of the process
    // gave up on until they have been read: the reads of every instance queue on one thread, so
    // the next instances would wait behind the same ones (a host's scan, then the instance it
    // makes).
    lists.waitForCheck (maxWaitMs, maxFilesWaitedFor);
    fixListIfChecked (true);
    return *programs;
}

void HostPrograms::refresh()
{
    jassert (! threadrules::isAudioThread());

    const juce::ScopedLock stateHeld (stateLock);
    const auto path = currentPreset.getPath();

    if (fixListIfChecked())
    {
        const auto current = path.isEmpty() ? -1 : programs->indexOf (path);
        currentProgram = juce::jmax (0, current);
        return;
    }

    // No host has the list yet: the index in the lists as they are.
    currentProgram = path.isEmpty() ? 0 : lists.readListsUserFirst ([&path] (auto&... listed)
    {
        int offset = 0;

        for (auto* list : { &listed... })
        {
            if (const auto index = list->indexOf (path, true); index >= 0)
                return offset + index;

            offset += list->size();
        }

        return 0;
    });
}

int HostPrograms::getNumPrograms()
{
    jassert (! threadrules::isAudioThread());

    return fixList().paths.size();
}

int HostPrograms::indexOfPath (const juce::String& path)
{
    const auto& fixed = fixList();
    return path.isEmpty() ? -1 : fixed.indexOf (path);
}

int HostPrograms::getCurrentProgram() const noexcept
{
    return currentProgram.load();
}

juce::String HostPrograms::getProgramPath (int index)
{
    return fixList().paths[index];
}

juce::String HostPrograms::getProgramName (int index)
{
    return fixList().names[index];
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
    jassert (threadrules::isMessageThread());

    if (juce::Time::currentTimeMillis() - constructionTime < 1000)
        return;

    const auto path = getProgramPath (index);

    if (path.isEmpty())
        return;

    // Compared with the preset that is current now, not the last program the host chose:
    // the user may have browsed elsewhere since.
    if (path.equalsIgnoreCase (currentPreset.getPath()))
        return;

    // Read off the message thread and with no lock held; a file gone, or no preset any more,
    // is refused with nothing changed.
    currentPreset.loadPresetFile (juce::File (path), nullptr, [this] (presetfile::Refusal why)
    {
        if (why == presetfile::Refusal::none && onProgramLoaded)
            onProgramLoaded();
    });
}
}
