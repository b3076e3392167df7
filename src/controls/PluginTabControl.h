#pragma once

#include "controls/FreezableParamWidget.h"
#include "controls/PopupPressVeto.h"
#include "controls/QzTabAttachment.h"
#include "core/PluginProcessor.h"

#include <memory>

namespace qz
{
/**
    A stepped parameter shown as a grid of radio buttons, one per step of its range, button i
    standing for the real value i: the filter type selectors, the free/synced switch and the
    waveform selector of the modulators. It makes numbered text buttons itself; a panel puts
    its own buttons in place of some (addTabButton), sets the tabs' tooltips and chooses the rows.

    Every visible tab is placed: the rows hold ceil(visible / rows) columns of equal cells, in
    index order, the last row taking what remains. A parameter whose range has no step (an
    interval of 0) gets no tabs. A popup-menu press (right button or ctrl) on a tab selects
    nothing and writes nothing, whatever the tab's class: it is the parents'.

    Message thread only.
*/
class PluginTabControl : public juce::Component,
                         public corvel::FreezableParamWidget
{
public:
    static constexpr int radioGroup = 123;

    PluginTabControl (corvel::PluginProcessor&, juce::RangedAudioParameter& choiceParameter);
    ~PluginTabControl() override;

    /** Puts the button (owned from then on) at the index, in the radio group and toggling on
        click; a button already there hands over its toggle state and tooltip and is deleted.
        An index past the end appends; a negative one deletes the button. */
    void addTabButton (int index, juce::Button* button);

    /** At least 1; lays the tabs out again when the number changes. */
    void setNumRows (int rows);
    int getNumRows() const noexcept { return numRows; }

    int getNumTabs() const noexcept { return buttons.size(); }
    juce::Button* getTab (int index) const noexcept { return buttons[index]; }
    /** The choice parameter the tabs are bound to. */
    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }
    const juce::String& getParamID() const noexcept { return parameter.paramID; }

    /** Tab i's tooltip, given to it when the mouse enters it (at once when it has one). */
    void setTabTooltip (int index, const juce::String& tooltip);

    void mouseEnter (const juce::MouseEvent&) override;
    void resized() override;

private:
    juce::RangedAudioParameter& parameter;
    corvel::PopupPressVeto popupPressVeto;
    juce::OwnedArray<juce::Button> buttons;
    juce::StringArray tabTooltips;
    int numRows = 1;
    std::unique_ptr<corvel::QzTabAttachment> tabAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginTabControl)
};
}
