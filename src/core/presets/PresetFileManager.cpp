#include "core/presets/PresetFileManager.h"
#include "core/platform/SafeFiles.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetSummaries.h"

#include <utility>

namespace corvel
{
//==============================================================================
PresetFileManager::PresetFileManager (const ProcessorStateAccess& p, PresetStateManager& firstPiece,
                                      const juce::String& factoryRootPath, const juce::String& designersRootPath,
                                      const juce::String& userRootPath, const juce::String& ext,
                                      juce::PropertiesFile* settingsFile)
    : stateManagers ({ &firstPiece }),
      roots (factoryRootPath, designersRootPath, userRootPath, ext),
      checker (p.stateRootTag, roots, stateManagers),
      settings (settingsFile, [this] { return getSettingsKey(); }),
      lists (roots, checker, p.stateLock, settings),
      current (p, roots, checker, lists, stateManagers),
      fileOperations (p, roots, checker, settings, lists, current)
{
    // By the names on disk: a host creating the instance waits for no file to be read, nor
    // looked at (it asks for the programs' names only). The files are read on the list check,
    // which drops what is no preset.
    juce::Array<juce::File> unread;
    juce::StringArray found[3];

    lists.factory = lists.listNames (roots.factory, unread, found[0], false);
    lists.factoryListChanged.send();
    roots.factoryFolderChanged.send (roots.factory);

    lists.designers = lists.listNames (roots.designers, unread, found[1], false);
    lists.designersListChanged.send();
    roots.designersFolderChanged.send (roots.designers);

    lists.user = lists.listNames (roots.user, unread, found[2], false);
    lists.userListChanged.send();
    roots.userFolderChanged.send (roots.user);

    if (settingsFile != nullptr)
    {
        lists.readRecentListFromSettings();
        loadDefaultPreset();
    }

    firstPiece.addDirectListener (&current.getDirtyTracker());

    // Without any preset the roots are tidied here, and no thread starts. Else the list check
    // tidies every root: forgetting what was kept of files gone goes through every summary
    // kept, thousands for a large folder, also for a root that holds none.
    juce::Array<juce::File> checkedRoots;
    juce::Array<juce::StringArray> listed;
    const bool anyFound = ! (found[0].isEmpty() && found[1].isEmpty() && found[2].isEmpty());

    for (auto [root, i] : { std::pair { roots.factory, 0 }, std::pair { roots.designers, 1 }, std::pair { roots.user, 2 } })
    {
        if (root == juce::File())
            continue;

        if (! anyFound)
        {
            safefiles::removeStaleTemporaryFiles (root, roots.extension, true);
            presetsummaries::keepOnlyBelow (checker, root, {});
            continue;
        }

        checkedRoots.add (root);
        listed.add (found[i]);
    }

    lists.check (unread, checkedRoots, listed);
}

PresetFileManager::~PresetFileManager()
{
    // Its thread reads through the lists until then.
    lists.stopChecking();
    detachEvents();

    for (auto& piece : stateManagers)
        if (auto* alive = piece.get())
            alive->removeDirectListener (&current.getDirtyTracker());
}

void PresetFileManager::detachEvents()
{
    current.detachEvents();
    fileOperations.detachEvents();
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
    piece.addDirectListener (&current.getDirtyTracker());
}

//==============================================================================
juce::String PresetFileManager::getSettingsKey() const
{
    auto* first = checker.getFirstPiece();
    return first != nullptr ? first->getId() : juce::String();
}

void PresetFileManager::loadDefaultPreset()
{
    const auto path = PresetFileOperations::getDefaultPreset (*settings.getFile(), getSettingsKey());

    if (path.isNotEmpty())
        current.loadPresetFile (presetfile::fileFromAbsolutePath (path), nullptr);
}
}
