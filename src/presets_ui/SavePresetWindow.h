#pragma once

#include "presets_ui/NonModalTopWindow.h"
#include "presets_ui/SavePresetComponent.h"

namespace corvel
{
class PresetFileManager;

/** The window that saves a preset (or a MIDI map) into a bank: a window floating with the host,
    centred on its owner, around the save dialog of its presets. It hides once the
    dialog is done. Every request to show it (also while it is open) or hide it brings back
    the dialog's form with the name of the preset in use; a window left open keeps what was
    typed in it, also while the host's background hides it for a moment. */
class SavePresetWindow : public NonModalTopWindow,
                         private SavePresetComponentListener
{
public:
    SavePresetWindow (PresetFileManager* presets, int iconFolderStyle, const juce::String& title,
                      juce::Colour backgroundColour, juce::Component* ownerComponent);
    ~SavePresetWindow() override;

    SavePresetComponent& getDialog() noexcept { return dialog; }
    int getIconFolderStyle() const noexcept { return iconFolderStyle; }

    void showWindow (bool show) override;

private:
    void saveFinished (SavePresetComponent&) override;

    const int iconFolderStyle;
    SavePresetComponent dialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetWindow)
};
}
