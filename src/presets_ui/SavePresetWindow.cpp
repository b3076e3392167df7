#include "presets_ui/SavePresetWindow.h"

namespace corvel
{
SavePresetWindow::SavePresetWindow (PresetFileManager* presets, int style, const juce::String& title,
                                    juce::Colour backgroundColour, juce::Component* ownerComponent)
    : NonModalTopWindow (title, backgroundColour, nullptr, ownerComponent, true, nullptr),
      iconFolderStyle (style), dialog (presets, style)
{
    setContentNonOwned (&dialog, false);
    setResizable (true, false);
    setResizeLimits (240, 200, 2000, 2000);
    // Brought to the front with the focus, the window passes it on: the name field keeps it.
    setWantsKeyboardFocus (false);
    dialog.addListener (this);
}

SavePresetWindow::~SavePresetWindow()
{
    dialog.removeListener (this);
    clearContentComponent();
}

void SavePresetWindow::showWindow (bool show)
{
    // On the request, not on the visibility: the preset in use may have changed under a window
    // left open, and the host's background hides and shows it without a request.
    NonModalTopWindow::showWindow (show);
    dialog.resetToForm();
}

void SavePresetWindow::saveFinished (SavePresetComponent&)
{
    showWindow (false);
}
}
