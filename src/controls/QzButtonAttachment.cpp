/*
 * Joins the shared attached-control base, which hands parameter values to showValue, with a button
 * listener that writes clicks back. A guard flag keeps the two directions apart. While showValue
 * sets the toggle state, the click that this sets off is ignored, so a parameter change is never
 * written back as a new edit.
 */
#include "controls/QzButtonAttachment.h"
#include "controls/AttachedControlBase.h"

namespace corvel
{
class QzButtonAttachment::Pimpl : public AttachedControlBase,
                                  private juce::Button::Listener
{
public:
    Pimpl (juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter& parameter, juce::Button& b)
        : AttachedControlBase (tree, parameter), button (b)
    {
        // The button shows the parameter before it is listened to, so the first update writes
        // nothing.
        sendInitialUpdate();
        button.addListener (this);
    }

    ~Pimpl() override { button.removeListener (this); }

private:
    // A value of a half or more means on: 0.5 and 1 switch it on, 0.49 switches it off.
    void showValue (float newValue) override
    {
        const juce::ScopedValueSetter<bool> echo (ignoreCallbacks, true);
        // Sent synchronously so the resulting click arrives while the guard is still set.
        button.setToggleState (newValue >= 0.5f, juce::sendNotificationSync);
    }

    void buttonClicked (juce::Button*) override
    {
        auto* parameter = getAttachedParameter();

        if (ignoreCallbacks || parameter == nullptr)
            return;

        const auto newValue = button.getToggleState() ? 1.0f : 0.0f;

        // A click that leaves the state as the parameter has it (a radio button clicked
        // again) writes nothing.
        if ((parameter->getValue() >= 0.5f) == (newValue >= 0.5f))
            return;

        // True by default. An owner that batches a stroke sets it to false and opens the
        // transaction itself.
        if (clickBeginsTransaction)
            beginNewTransaction();

        // Begin, one write of the real value, end: the host sees a single gesture for each click.
        parameter->beginChangeGesture();
        setNewUnnormalisedValue (*parameter, parameter->convertFrom0to1 (newValue));
        endChangeGesture (*parameter);
    }

public:
    bool clickBeginsTransaction = true;

private:
    juce::Button& button;
    bool ignoreCallbacks = false;
};

QzButtonAttachment::QzButtonAttachment (juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter& parameter,
                                        juce::Button& button)
    : pimpl (std::make_unique<Pimpl> (tree, parameter, button))
{
}

QzButtonAttachment::~QzButtonAttachment() = default;

void QzButtonAttachment::setClickBeginsTransaction (bool shouldBegin)
{
    pimpl->clickBeginsTransaction = shouldBegin;
}
}
