/*
 * Binds a button to one on/off parameter. The button is either the caller's or an animated toggle
 * built here. It is watched against popup-menu presses, set to fire on mouse-down and handed to a
 * button attachment, which writes clicks and follows the parameter. The control listens to the
 * button only to swap its tooltip between the off and on texts each time the button's state
 * changes.
 */
#include "controls/PluginToggleControl.h"
#include "lookandfeel/AnimatedToggleButton.h"

namespace qz
{
namespace
{
    // Length in milliseconds of the hover and press fades the animator runs on the button built by
    // the text constructor.
    constexpr int toggleAnimationMs = 120;
}

PluginToggleControl::PluginToggleControl (corvel::PluginProcessor& processor, juce::RangedAudioParameter& switchParameter,
                                          juce::Button* ownedButton, const juce::String& whenOff, const juce::String& whenOn)
    : corvel::FreezableParamWidget (*processor.getFrozenParams(), *this, switchParameter.getParameterID()),
      parameter (switchParameter), tooltipWhenOff (whenOff), tooltipWhenOn (whenOn), button (ownedButton)
{
    // The control owns the button from here on, and every member function dereferences it, so a
    // null button breaks them all.
    jassert (button != nullptr);
    button->addListener (this);
    // A right-button or ctrl press is turned back to hover before it can click, so firing on
    // mouse-down below cannot switch the parameter from a menu press.
    popupPressVeto.watch (*button);
    button->setTriggeredOnMouseDown (true);
    addAndMakeVisible (*button);
    // Made once the button is a visible child. The attachment's first update sets the toggle state
    // from the parameter, and the tooltip is then picked from that state.
    buttonAttachment = std::make_unique<corvel::QzButtonAttachment> (processor.getParameterTree(), parameter, *button);
    updateTooltip();
}

PluginToggleControl::PluginToggleControl (corvel::PluginProcessor& processor, juce::RangedAudioParameter& switchParameter,
                                          const juce::String& buttonText, const juce::String& whenOff,
                                          const juce::String& whenOn)
    : PluginToggleControl (processor, switchParameter, new corvel::AnimatedToggleButton (buttonText), whenOff, whenOn)
{
    // The delegated constructor stored the animated button it was given, so this cast matches the
    // button's real type.
    auto& animated = static_cast<corvel::AnimatedToggleButton&> (*button);
    animated.animator.attachTo (&animated, toggleAnimationMs, true);
}

PluginToggleControl::~PluginToggleControl()
{
    // The attachment listens to the button, so it is released while the button is still alive.
    buttonAttachment.reset();
    button->removeListener (this);
}

void PluginToggleControl::resized()
{
    button->setBounds (getLocalBounds());
}

// Any state change re-picks the tooltip from the toggle state, so the text follows the switch
// however it changed.
void PluginToggleControl::buttonStateChanged (juce::Button*)
{
    updateTooltip();
}

void PluginToggleControl::setTooltips (const juce::String& whenOff, const juce::String& whenOn)
{
    tooltipWhenOff = whenOff;
    tooltipWhenOn = whenOn;
    updateTooltip();
}

void PluginToggleControl::updateTooltip()
{
    button->setTooltip (button->getToggleState() ? tooltipWhenOn : tooltipWhenOff);
}
}
