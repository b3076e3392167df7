/*
 * Same shape as the combo box binding, but around a ButtonsDropDownList. The base pushes values
 * into showValue, and the list's item-selected callback hands the chosen index to
 * writeChosenIndex.
 */
#include "controls/QzDropDownListAttachment.h"
#include "controls/AttachedControlBase.h"

namespace corvel
{
class QzDropDownListAttachment::Pimpl : public AttachedControlBase,
                                        private ButtonsDropDownList::Listener
{
public:
    Pimpl (juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter& parameter, ButtonsDropDownList& l)
        : AttachedControlBase (tree, parameter), list (l)
    {
        sendInitialUpdate();
        list.addListener (this);
    }

    ~Pimpl() override { list.removeListener (this); }

private:
    // The nearest index is selected, so 1.6 selects item 2. This path must not reach
    // dropDownItemSelected, or every parameter change would be written back.
    void showValue (float newValue) override { list.setSelectedItemIndex (juce::roundToInt (newValue), false); }

    // Comparing with the held value and opening the gesture and transaction are left to
    // writeChosenIndex, shared with the combo box binding.
    void dropDownItemSelected (ButtonsDropDownList*, int index) override
    {
        writeChosenIndex (index);
    }

    ButtonsDropDownList& list;
};

QzDropDownListAttachment::QzDropDownListAttachment (juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter& parameter,
                                                    ButtonsDropDownList& list)
    : pimpl (std::make_unique<Pimpl> (tree, parameter, list))
{
}

QzDropDownListAttachment::~QzDropDownListAttachment() = default;
}
