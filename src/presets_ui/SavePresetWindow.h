#pragma once

#include "presets_ui/NonModalTopWindow.h"
#include "presets_ui/SavePresetComponent.h"

namespace corvel
{
class PresetFileManager;

/** The window that saves a preset (or a MIDI map) into a bank: a window floating with the host,
    centred on its owner, around the save dialog of its preset manager.

    For now the dialog is an empty stand-in: the form comes with the save dialog itself. */
class SavePresetWindow : public NonModalTopWindow
{
public:
    SavePresetWindow (PresetFileManager* manager, int iconFolderStyle, const juce::String& title,
                      juce::Colour backgroundColour, juce::Component* owner);
    ~SavePresetWindow() override;

    SavePresetComponent& getDialog() noexcept { return dialog; }
    PresetFileManager* getPresetManager() const noexcept { return presetManager; }
    int getIconFolderStyle() const noexcept { return iconFolderStyle; }

private:
    PresetFileManager* presetManager;
    const int iconFolderStyle;
    SavePresetComponent dialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetWindow)
};
}
