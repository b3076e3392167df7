#pragma once

#include "controls/AnimatedFilledPathButton.h"
#include "panels/FilesMenuComponent.h"
#include "panels/ModulePanel.h"
#include "panels/WaveCrusherSettingsComponent.h"
#include "panels/WaveCrusherWaveformDisplay.h"

/**
    The wave-crusher's panel in the rack: its switch in the header ("W a v e c r u s h"), the
    morph, sync and width knobs in a row with the wavetable chooser over the morph knob's lower
    edge, the dry/wet slider along the top, the picture of a reshaped waveset beside the header,
    and a settings button that opens the latency settings over the panel.

    While the settings are open every other control of the panel is disabled; as they close,
    the enable rule applies again (greyed but the header while the block is off). Message
    thread only.
*/
class WaveCrusherComponent : public ModulePanel,
                             private juce::Button::Listener,
                             private juce::ComponentListener
{
public:
    explicit WaveCrusherComponent (ShardexProcessor&);
    ~WaveCrusherComponent() override;

    qz::ModulatableSliderControl& getMorphKnob() const noexcept { return *morph; }
    qz::ModulatableSliderControl& getSyncKnob() const noexcept { return *sync; }
    /** The pulse width's knob. */
    qz::ModulatableSliderControl& getWidthKnob() const noexcept { return *width; }
    qz::ModulatableSliderControl& getDryWet() const noexcept { return *dryWet; }
    juce::Button& getSettingsButton() const noexcept { return *settingsButton; }
    WaveCrusherSettingsComponent& getSettings() noexcept { return settings; }
    FilesMenuComponent& getChooser() const noexcept { return *chooser; }
    WaveCrusherWaveformDisplay& getDisplay() const noexcept { return *display; }

    /** Opens the settings over the panel, as the settings button does. */
    void openSettings() { showOverlay (settings); }

    void retranslate() override;
    void resized() override;

private:
    void updateFromSwitches() override;
    void buttonClicked (juce::Button*) override;
    void componentVisibilityChanged (juce::Component&) override;

    WaveCrusherSettingsComponent settings;
    std::unique_ptr<corvel::AnimatedFilledPathButton> settingsButton;
    qz::ModulatableSliderControl *morph = nullptr, *sync = nullptr, *width = nullptr, *dryWet = nullptr;
    std::unique_ptr<FilesMenuComponent> chooser;
    std::unique_ptr<WaveCrusherWaveformDisplay> display;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveCrusherComponent)
};
