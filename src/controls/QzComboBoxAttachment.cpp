/*
 * Joins the shared attached-control base with a combo box listener. Parameter values come in
 * through showValue, and the chosen item goes out through writeChosenIndex. No guard flag is
 * needed, because showValue selects items without notifying the box's listeners, so
 * comboBoxChanged never fires for them.
 */
#include "controls/QzComboBoxAttachment.h"
#include "controls/AttachedControlBase.h"

namespace corvel
{
class QzComboBoxAttachment::Pimpl : public AttachedControlBase,
                                    private juce::ComboBox::Listener
{
public:
    Pimpl (juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter& parameter, juce::ComboBox& b)
        : AttachedControlBase (tree, parameter), box (b)
    {
        sendInitialUpdate();
        box.addListener (this);
    }

    ~Pimpl() override { box.removeListener (this); }

private:
    void showValue (float newValue) override
    {
        // The real value is rounded to an item index: 2.4 picks item 2, 2.6 picks item 3.
        const auto index = juce::roundToInt (newValue);

        // An index outside the items, which is every index when the box is empty, clears the
        // selection with id 0 instead.
        if (juce::isPositiveAndBelow (index, box.getNumItems()))
            box.setSelectedItemIndex (index, juce::dontSendNotification);
        else
            box.setSelectedId (0, juce::dontSendNotification);
    }

    void comboBoxChanged (juce::ComboBox*) override
    {
        writeChosenIndex (box.getSelectedItemIndex());
    }

    juce::ComboBox& box;
};

QzComboBoxAttachment::QzComboBoxAttachment (juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter& parameter,
                                            juce::ComboBox& box)
    : pimpl (std::make_unique<Pimpl> (tree, parameter, box))
{
}

QzComboBoxAttachment::~QzComboBoxAttachment() = default;
}
