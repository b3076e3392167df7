/*
 * Binds a list of buttons to one parameter through a private Pimpl that is both the parameter's
 * attached control and each button's listener; the public class only forwards construction,
 * destruction and replaceButton to it. Parameter changes arrive in showValue, which turns on the
 * button at the rounded value. Clicks arrive in buttonClicked, which writes the clicked button's
 * index as one gesture.
 */
#include "controls/QzTabAttachment.h"
#include "controls/AttachedControlBase.h"

namespace corvel
{
class QzTabAttachment::Pimpl : public AttachedControlBase,
                               private juce::Button::Listener
{
public:
    Pimpl (juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter& parameter, const juce::Array<juce::Button*>& b)
        : AttachedControlBase (tree, parameter), buttons (b)
    {
        // The initial update runs before any listener is added, so the button it turns on does not
        // call buttonClicked.
        sendInitialUpdate();

        for (auto* button : buttons)
            button->addListener (this);
    }

    ~Pimpl() override
    {
        for (auto* button : buttons)
            button->removeListener (this);
    }

    void replaceButton (int index, juce::Button* newButton)
    {
        // An out-of-range index or a null button changes nothing, and the old button keeps its
        // listener.
        if (! juce::isPositiveAndBelow (index, buttons.size()) || newButton == nullptr)
            return;

        // The old button is released before it is overwritten, so the destructor only unregisters
        // from buttons still held.
        buttons[index]->removeListener (this);
        newButton->addListener (this);
        buttons.set (index, newButton);
    }

private:
    void showValue (float newValue) override
    {
        // A value of 1.6 rounds to 2 and turns on buttons[2]; with three buttons, a value of 3
        // turns on none.
        const auto index = juce::roundToInt (newValue);

        // The click this causes finds the value already stored and writes nothing back.
        if (juce::isPositiveAndBelow (index, buttons.size()))
            buttons[index]->setToggleState (true, juce::sendNotificationSync);
    }

    void buttonClicked (juce::Button* button) override
    {
        const auto index = buttons.indexOf (button);

        // Nothing is written for a click that leaves the button off, for a button not in the list,
        // or for the index already stored (clicking button 1 while the last value is 1.0).
        if (! button->getToggleState() || index < 0 || (float) index == getLastValue())
            return;

        beginNewTransaction();

        // Without an attached parameter, the transaction is begun but nothing is written.
        if (auto* parameter = getAttachedParameter())
        {
            parameter->beginChangeGesture();
            setNewUnnormalisedValue (*parameter, (float) index);
            endChangeGesture (*parameter);
        }
    }

    juce::Array<juce::Button*> buttons;
};

QzTabAttachment::QzTabAttachment (juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter& parameter,
                                  const juce::Array<juce::Button*>& buttons)
    : pimpl (std::make_unique<Pimpl> (tree, parameter, buttons))
{
}

QzTabAttachment::~QzTabAttachment() = default;

void QzTabAttachment::replaceButton (int index, juce::Button* newButton)
{
    pimpl->replaceButton (index, newButton);
}
}
