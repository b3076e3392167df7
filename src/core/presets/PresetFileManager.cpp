#include "core/presets/PresetFileManager.h"
#include "core/platform/SafeFiles.h"
#include "core/PluginProcessor.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetSummaries.h"

#include <utility>

namespace corvel
{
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
      loader (p, roots, checker, lists, stateManagers),
      fileOperations (*this, p, roots, checker, settings, lists, loader),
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

    firstPiece.addDirectListener (&loader.getDirtyTracker());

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
            alive->removeDirectListener (&loader.getDirtyTracker());
}

void PresetFileManager::detachEvents()
{
    loader.detachEvents();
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
    piece.addDirectListener (&loader.getDirtyTracker());
}

juce::CriticalSection& PresetFileManager::getStateLock() const noexcept
{
    return processor.getStateLock();
}

//==============================================================================
juce::String PresetFileManager::getSettingsKey() const
{
    auto* first = getFirstPiece();
    return first != nullptr ? first->getId() : juce::String();
}

void PresetFileManager::loadDefaultPreset()
{
    const auto path = getDefaultPreset (*settings.getFile(), getSettingsKey());

    if (path.isNotEmpty())
        loadPresetFile (presetfile::fileFromAbsolutePath (path), nullptr);
}

//==============================================================================
juce::String PresetFileManager::readPresetDescription (const juce::File& file) const
{
    return presetsummaries::get (*this, file).description;
}

juce::String PresetFileManager::readPresetAuthor (const juce::File& file) const
{
    return presetsummaries::get (*this, file).author;
}
}
