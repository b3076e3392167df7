#pragma once

#include "controls/FreezableParamWidget.h"
#include "controls/PopupPressVeto.h"
#include "controls/QzButtonAttachment.h"
#include "core/PluginProcessor.h"

#include <memory>

namespace qz
{
/**
    A switch bound to one on/off parameter: the enable switch in the title of every effect
    panel, the dry and wet switches of the output stage. The button fires on mouse-down and
    carries the tooltip of its current state, so the tooltip is right whenever the mouse rests
    on it, also just after a click changed the state under the mouse. A popup-menu press
    (right button or ctrl) never switches it, whatever the button's class: it is the parents'.

    Message thread only.
*/
class PluginToggleControl : public juce::Component,
                            public corvel::FreezableParamWidget,
                            private juce::Button::Listener
{
public:
    /** Around a button of the caller's, whose ownership passes to the control; the button's
        own click mode decides whether a click toggles it (a toggle button's does). The
        parameter must be one of the processor's tree's. */
    PluginToggleControl (corvel::PluginProcessor&, juce::RangedAudioParameter& switchParameter, juce::Button* button,
                         const juce::String& tooltipWhenOff, const juce::String& tooltipWhenOn);

    /** With an animated toggle button showing the text (120 ms hover and press fades). */
    PluginToggleControl (corvel::PluginProcessor&, juce::RangedAudioParameter& switchParameter, const juce::String& buttonText,
                         const juce::String& tooltipWhenOff, const juce::String& tooltipWhenOn);

    ~PluginToggleControl() override;

    /** The parameter the switch is bound to. */
    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }
    /** Its ID, as states, presets and the host name it. */
    const juce::String& getParamID() const noexcept { return parameter.paramID; }
    /** The switch; its owner may change its text and colours. */
    juce::Button& getButton() noexcept { return *button; }

    /** The tooltips of either state, the one of the state now shown at once. */
    void setTooltips (const juce::String& whenOff, const juce::String& whenOn);

    void resized() override;

private:
    void buttonClicked (juce::Button*) override {}
    void buttonStateChanged (juce::Button*) override;
    void updateTooltip();

    juce::RangedAudioParameter& parameter;
    juce::String tooltipWhenOff, tooltipWhenOn;
    corvel::PopupPressVeto popupPressVeto;
    std::unique_ptr<juce::Button> button;
    std::unique_ptr<corvel::QzButtonAttachment> buttonAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginToggleControl)
};
}
