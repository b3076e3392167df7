/*
 * Sets up the slider from the parameter (text conversion, default, range), then keeps the two in
 * step through the attached-control base and a slider listener. A gesture flag records whether a
 * change gesture is open. Drags open and close it, lone changes wrap themselves in a gesture of
 * their own, and the public beginGesture and endGesture let an owner span several changes. Wheel
 * notches on the plug-in's own slider class share one transaction through an EditBurst.
 */
#include "controls/QzSliderAttachment.h"
#include "controls/AttachedControlBase.h"
#include "controls/AudioProcessorParameterSlider.h"
#include "controls/EditBurst.h"

namespace corvel
{
class QzSliderAttachment::Pimpl : public AttachedControlBase,
                                  private juce::Slider::Listener
{
public:
    Pimpl (juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter& p, juce::Slider& s)
        : AttachedControlBase (tree, p), parameter (p), slider (s)
    {
        // Text is parsed to a normalised value, then converted to the real range the slider works
        // in.
        slider.valueFromTextFunction = [&p] (const juce::String& text)
        {
            return (double) p.convertFrom0to1 (p.getValueForText (text));
        };
        // The slider's real value is normalised before the parameter formats it as text.
        slider.textFromValueFunction = [&p] (double value)
        {
            return p.getText (p.convertTo0to1 ((float) value), 0);
        };
        // The parameter's default is normalised, so it is converted to the real value the slider
        // holds. The alt modifier lets an Alt-click restore it too.
        slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()),
                                          juce::ModifierKeys::altModifier);
        // The range is set before the first update, so the first value lands in the parameter's
        // range.
        slider.setNormalisableRange (makeSliderRange (parameter.getNormalisableRange()));

        sendInitialUpdate();
        slider.addListener (this);
    }

    ~Pimpl() override
    {
        slider.removeListener (this);
        // Closes any gesture still open, so a slider destroyed mid-drag does not leave the host's
        // gesture open.
        endGesture();
    }

    void beginGesture (bool newTransaction)
    {
        // A second begin is ignored, so an owner's gesture and a drag inside it remain a single
        // gesture.
        if (inGesture)
            return;

        if (newTransaction)
            beginNewTransaction();

        parameter.beginChangeGesture();
        inGesture = true;
    }

    void endGesture()
    {
        if (! inGesture)
            return;

        // The flag is cleared first, so a repeated end does nothing.
        inGesture = false;
        endChangeGesture (parameter);
    }

private:
    void showValue (float newValue) override
    {
        const juce::ScopedValueSetter<bool> echo (ignoreCallbacks, true);
        // Sent synchronously so sliderValueChanged runs while the guard is set and writes nothing
        // back.
        slider.setValue (newValue, juce::sendNotificationSync);
    }

    void sliderValueChanged (juce::Slider*) override
    {
        if (ignoreCallbacks)
            return;

        const auto newValue = (float) slider.getValue();

        // Inside a gesture every move is written, even one equal to the current value.
        if (inGesture)
        {
            setNewUnnormalisedValue (parameter, newValue);
        }
        else if (parameter.getValue() != parameter.convertTo0to1 (newValue))
        {
            // Outside a gesture, only a real change is written, as a one-write gesture in its own
            // transaction. Comparing normalised values means typing the current value again writes
            // nothing.
            beginGesture (true);
            setNewUnnormalisedValue (parameter, newValue);
            endGesture();
        }
    }

    void sliderDragStarted (juce::Slider*) override
    {
        // JUCE's slider wraps each wheel notch in a short drag: the notches of one turn of the
        // wheel share one transaction, as the moves of one drag do.
        auto* ours = dynamic_cast<AudioProcessorParameterSlider*> (&slider);
        // Any other slider class yields no notch time, so each of its drags and notches gets a new
        // transaction.
        const auto notch = ours != nullptr ? ours->getWheelNotchTime() : std::nullopt;

        // Without an undo manager there is no transaction to share, so the notch is treated like a
        // drag.
        if (notch.has_value() && state.undoManager != nullptr)
        {
            // The burst decides whether this notch continues the open transaction; the gesture
            // then opens without beginning a new one.
            wheelBurst.beginEdit (*state.undoManager, *notch);
            beginGesture (false);
            return;
        }

        beginGesture (true);
    }

    // Ends whichever gesture the drag or the wheel notch opened.
    void sliderDragEnded (juce::Slider*) override { endGesture(); }

    juce::RangedAudioParameter& parameter;
    juce::Slider& slider;
    EditBurst wheelBurst;
    bool ignoreCallbacks = false;
    bool inGesture = false;
};

QzSliderAttachment::QzSliderAttachment (juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter& parameter,
                                        juce::Slider& slider)
    : pimpl (std::make_unique<Pimpl> (tree, parameter, slider))
{
}

QzSliderAttachment::~QzSliderAttachment() = default;

// Forwarded to the pimpl; while the gesture is open, every slider change is written without the
// equality check.
void QzSliderAttachment::beginGesture (bool newTransaction)
{
    pimpl->beginGesture (newTransaction);
}

void QzSliderAttachment::endGesture()
{
    pimpl->endGesture();
}
}
