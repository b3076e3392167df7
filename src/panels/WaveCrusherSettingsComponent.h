#pragma once

#include "controls/AnimatedFilledPathButton.h"
#include "controls/ExtendedComboBox.h"
#include "controls/QzComboBoxAttachment.h"
#include "controls/RelayoutWhenShown.h"
#include "controls/Retranslatable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class WaveCrusherProcessor;

/**
    The wave-crusher's settings overlay, opened over its panel by the panel's settings button:
    when the plug-in reports the wave-crusher's latency to the host ("Always", "Never",
    "Only when wavecrush is active", bound to "waveCrusherLatencyOption"), a button that keeps
    that choice as the default of new instances, and a close button at the top right. Opaque.
    Message thread only.
*/
class WaveCrusherSettingsComponent : public juce::Component,
                                     public corvel::Retranslatable,
                                     private juce::Button::Listener
{
public:
    WaveCrusherSettingsComponent (juce::AudioProcessorValueTreeState&, WaveCrusherProcessor&);
    ~WaveCrusherSettingsComponent() override;

    juce::Button& getCloseButton() noexcept { return *closeButton; }
    juce::TextButton& getDefaultButton() noexcept { return defaultButton; }
    juce::Label& getCaption() noexcept { return caption; }
    juce::ComboBox& getChoice() noexcept { return choice; }

    void retranslate() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

private:
    void buttonClicked (juce::Button*) override;
    /** The close button (and the frame) in the product look's high-contrast colour. */
    void applyCloseColour();

    WaveCrusherProcessor& module;
    std::unique_ptr<corvel::AnimatedFilledPathButton> closeButton;
    juce::TextButton defaultButton;
    juce::Label caption;
    corvel::ExtendedComboBox choice;
    std::unique_ptr<corvel::QzComboBoxAttachment> attachment;
    // The button is as wide as its text.
    corvel::RelayoutWhenShown relayout { *this, [this] { resized(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveCrusherSettingsComponent)
};
