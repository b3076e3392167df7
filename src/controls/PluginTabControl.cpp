/*
 * Turns a stepped parameter into a radio group of buttons, one per step of its range, bound
 * through a tab attachment. Panels may swap in their own buttons by index. These are wired the
 * same way and handed to the attachment, and the previous button's state and tooltip are carried
 * over. Tooltips are stored per index and applied when the mouse enters a tab. `resized` lays the
 * visible tabs out in a grid of `numRows` rows.
 */
#include "controls/PluginTabControl.h"

#include <cmath>

namespace qz
{
namespace
{
    /** The steps of the range after its start; none without a step size. */
    int countStepsAfterStart (const juce::NormalisableRange<float>& range)
    {
        // A non-positive or NaN interval gives -1, so the constructor's loop makes no buttons.
        if (! (range.interval > 0.0f))
            return -1;

        // Example: start 0, end 3, interval 1 gives 3, so tabs 0 to 3, four buttons. An end below
        // the start gives 0.
        return (int) std::floor ((juce::jmax (range.end, range.start) - range.start) / range.interval);
    }
}

PluginTabControl::PluginTabControl (corvel::PluginProcessor& processor, juce::RangedAudioParameter& choiceParameter)
    : corvel::FreezableParamWidget (*processor.getFrozenParams(), *this, choiceParameter.getParameterID()),
      parameter (choiceParameter)
{
    const auto lastStep = countStepsAfterStart (parameter.getNormalisableRange());

    for (int i = 0; i <= lastStep; ++i)
        addTabButton (i, new juce::TextButton (juce::String (i)));

    // The attachment receives the buttons in index order.
    tabAttachment = std::make_unique<corvel::QzTabAttachment> (processor.getParameterTree(), parameter,
                                                               juce::Array<juce::Button*> (buttons.begin(), buttons.size()));
}

PluginTabControl::~PluginTabControl()
{
    // The attachment goes first, while the buttons it refers to still exist.
    tabAttachment.reset();
    tabTooltips.clear();
    buttons.clear();
}

void PluginTabControl::addTabButton (int index, juce::Button* button)
{
    // Ownership is taken at once, so a null or negative-index button is deleted on the early
    // return.
    std::unique_ptr<juce::Button> newButton (button);

    if (newButton == nullptr || index < 0)
        return;

    newButton->setClickingTogglesState (true);
    newButton->setRadioGroupId (radioGroup);
    newButton->addMouseListener (this, true);
    popupPressVeto.watch (*newButton);

    if (auto* old = buttons[index])
    {
        old->removeMouseListener (this);
        popupPressVeto.stopWatching (*old);
        newButton->setToggleState (old->getToggleState(), juce::dontSendNotification);
        newButton->setTooltip (old->getTooltip());
    }

    // The attachment is pointed at the new button before `set` deletes the old one.
    if (tabAttachment != nullptr)
        tabAttachment->replaceButton (index, newButton.get());

    auto* added = newButton.release();

    // An index past the end appends, so the button lands at `size()`, not at the given index.
    if (index < buttons.size())
        buttons.set (index, added, true);
    else
        buttons.add (added);

    addAndMakeVisible (added);
}

void PluginTabControl::setTabTooltip (int index, const juce::String& tooltip)
{
    tabTooltips.set (index, tooltip);

    // A tab without a tooltip gets the text only on its next mouseEnter.
    if (auto* button = buttons[index]; button != nullptr && button->getTooltip().isNotEmpty())
        button->setTooltip (tooltip);
}

void PluginTabControl::setNumRows (int rows)
{
    rows = juce::jmax (1, rows);

    if (rows != numRows)
    {
        numRows = rows;
        resized();
    }
}

void PluginTabControl::mouseEnter (const juce::MouseEvent& e)
{
    // The listener is on each button, so eventComponent is the tab. Events on the control itself
    // find no button and give -1.
    const auto index = buttons.indexOf (dynamic_cast<juce::Button*> (e.eventComponent));

    if (index >= 0 && index < tabTooltips.size())
        buttons.getUnchecked (index)->setTooltip (tabTooltips[index]);
}

void PluginTabControl::resized()
{
    juce::Array<juce::Button*> visible;

    for (auto* b : buttons)
        if (b->isVisible())
            visible.add (b);

    // With no visible tab the column count would be zero and the width division would fail.
    if (visible.isEmpty())
        return;

    // Example: 5 visible tabs in 2 rows give 3 columns, with tabs 0–2 on top and 3–4 below.
    // Integer division leaves the leftover pixels empty.
    const auto columns = (visible.size() + numRows - 1) / numRows;
    const auto width = getWidth() / columns, height = getHeight() / numRows;

    for (int i = 0; i < visible.size(); ++i)
        visible.getUnchecked (i)->setBounds ((i % columns) * width, (i / columns) * height, width, height);
}
}
