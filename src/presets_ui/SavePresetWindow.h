#pragma once

#include "presets_ui/NonModalTopWindow.h"
#include "presets_ui/SavePresetComponent.h"

namespace corvel
{
class PresetFileManager;

/** The window that saves a preset (or a MIDI map) into a bank: a window floating with the host,
    centred on its owner, around the save dialog of its presets. It hides once the
    dialog is done, and brings back the dialog's form whenever it shows or hides. */
class SavePresetWindow : public NonModalTopWindow,
                         private SavePresetComponentListener
{
public:
    SavePresetWindow (PresetFileManager* presets, int iconFolderStyle, const juce::String& title,
                      juce::Colour backgroundColour, juce::Component* ownerComponent);
    ~SavePresetWindow() override;

    SavePresetComponent& getDialog() noexcept { return dialog; }
    int getIconFolderStyle() const noexcept { return iconFolderStyle; }

    void visibilityChanged() override;

private:
    void saveFinished (SavePresetComponent&) override;

    const int iconFolderStyle;
    SavePresetComponent dialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetWindow)
};
}
