#include "presets_ui/SavePresetWindow.h"

namespace corvel
{
SavePresetWindow::SavePresetWindow (PresetFileManager* manager, int style, const juce::String& title,
                                    juce::Colour backgroundColour, juce::Component* owner)
    : NonModalTopWindow (title, backgroundColour, nullptr, owner, true, nullptr),
      presetManager (manager), iconFolderStyle (style)
{
    setContentNonOwned (&dialog, false);
}

SavePresetWindow::~SavePresetWindow()
{
    clearContentComponent();
}
}
