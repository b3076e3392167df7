/*
 * Builds the preset parts in dependency order and runs what must happen once they exist. The
 * constructor lists the roots by name only and tells the roots' folder listeners. With a settings
 * file it also reads the recent list and loads the stored default preset, and then the dirty
 * tracker starts listening to the first piece. addStateManager hooks each later piece the same way
 * after rebuilding the checker's rules, and destruction stops the list check, detaches events and
 * unhooks every piece still alive.
 */
#include "core/presets/PresetFileManager.h"
#include "core/presets/PresetFile.h"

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
    // looked at (it asks for the programs' names only).
    lists.listRootsByName();
    roots.tellFolders();

    if (settingsFile != nullptr)
    {
        lists.readRecentListFromSettings();
        loadDefaultPreset();
    }

    firstPiece.addDirectListener (&current.getDirtyTracker());
}

PresetFileManager::~PresetFileManager()
{
    // Already done when the processor began to go (see PluginProcessor::beginDestruction).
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
    // What the check reads is judged by the pieces it was given.
    jassert (! lists.hasStartedChecking());

    // A piece already registered is ignored, so its listener is never added twice and the rules
    // are not rebuilt for nothing.
    for (auto& registered : stateManagers)
        if (registered == &piece)
            return;

    stateManagers.add (&piece);
    // Rebuilt so that reading, and the names let through to the parser, include the new piece.
    checker.piecesChanged();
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
    // Called only when a settings file was given, since it is dereferenced here; the key is the
    // first piece's id, or empty when that piece is gone.
    const auto path = PresetFileOperations::getDefaultPreset (*settings.getFile(), getSettingsKey());

    // Only a non-empty stored path is loaded; a relative one becomes an empty File before it
    // reaches loadPresetFileHere.
    if (path.isNotEmpty())
        current.loadPresetFileHere (presetfile::fileFromAbsolutePath (path));
}
}
