#include "controls/QzComboBoxAttachment.h"
#include "controls/AttachedControlBase.h"

namespace corvel
{
class QzComboBoxAttachment::Pimpl : public AttachedControlBase,
                                    private juce::ComboBox::Listener
{
public:
    Pimpl (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID, juce::ComboBox& b)
        : AttachedControlBase (tree, parameterID), box (b)
    {
        sendInitialUpdate();
        box.addListener (this);
    }

    ~Pimpl() override { box.removeListener (this); }

private:
    void showValue (float newValue) override
    {
        const auto index = juce::roundToInt (newValue);

        if (juce::isPositiveAndBelow (index, box.getNumItems()))
            box.setSelectedItemIndex (index, juce::dontSendNotification);
        else
            box.setSelectedId (0, juce::dontSendNotification);
    }

    void comboBoxChanged (juce::ComboBox*) override
    {
        const auto index = box.getSelectedItemIndex();
        auto* parameter = getAttachedParameter();

        if (index < 0 || parameter == nullptr || (float) index == parameter->convertFrom0to1 (parameter->getValue()))
            return;

        beginNewTransaction();
        parameter->beginChangeGesture();
        setNewUnnormalisedValue (paramID, (float) index);
        endChangeGesture (*parameter);
    }

    juce::ComboBox& box;
};

QzComboBoxAttachment::QzComboBoxAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID,
                                            juce::ComboBox& box)
    : pimpl (std::make_unique<Pimpl> (tree, parameterID, box))
{
}

QzComboBoxAttachment::~QzComboBoxAttachment() = default;
}
