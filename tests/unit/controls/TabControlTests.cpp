/*
 * Tests qz::PluginTabControl over a ChoiceProcessor that has a four-step int parameter and a
 * continuous float. It checks one toggle tab per step and the grid layout for different row counts
 * and hidden tabs. It also checks that a replaced tab button keeps its state and stays bound, and
 * that each tab's tooltip is set on mouse enter. TabRig owns the test folders and the processor.
 * Its real() reads a parameter back in its real range, and tests compare against it after pumping
 * messages until a click's value appears.
 */
#include "controls/PluginTabControl.h"
#include "core/params/ParamsUtils.h"
#include "unit/support/BareProcessor.h"
#include "unit/support/ControlTestSupport.h"

#include <gtest/gtest.h>

using shardex::test::GestureLog;
using shardex::test::mouseEventAt;
using shardex::test::pumpMessagesUntil;

namespace
{
/** A four-step choice (0 to 3) and a range without steps. */
class ChoiceProcessor : public shardex::test::BareProcessor
{
public:
    ChoiceProcessor()
    {
        // The int parameter runs from 0 to 3, which the tab tests expect to become four tabs.
        qz::ParamsUtils::createAndAddIntParam (getParameterTree(), "choice", "Choice", 0, 3, 1, 0, {}, {}, false, true, 1);
        // A float range from 0 to 3 with no steps, for the case where no tabs can be made.
        qz::ParamsUtils::createAndAddFloatParam (getParameterTree(), "continuous", "Continuous", { 0.0f, 3.0f }, {}, 1,
                                                 0.0f, false, true, false, 1);
    }
};

struct TabRig
{
    // Declared before processor, so it is constructed before the processor and destroyed after it.
    shardex::test::ScopedTestFolders folders;
    std::unique_ptr<ChoiceProcessor> processor = corvel::createPluginInstance<ChoiceProcessor>();

    juce::RangedAudioParameter& parameter (const char* id) { return *processor->getParameterTree().getParameter (id); }
    // Maps the normalised value back to the parameter's range: for "choice", 2 / 3 becomes 2.0.
    float real (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }
};

using Bounds = juce::Rectangle<int>;

struct GridCase
{
    const char* name;
    int rows, visibleTabs;
    std::vector<Bounds> expected;  // of the visible tabs, in index order
};
}

TEST (TabControl, OneNumberedTabPerStepAndEveryVisibleTabPlaced)
{
    TabRig rig;
    qz::PluginTabControl tabs (*rig.processor, rig.parameter ("choice"));
    // One tab per step of 0 to 3.
    ASSERT_EQ (tabs.getNumTabs(), 4);

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (tabs.getTab (i)->getButtonText(), juce::String (i));
        // Every tab shares one radio group, so turning one on turns the others off, as the click
        // test below expects.
        EXPECT_EQ (tabs.getTab (i)->getRadioGroupId(), 123);
        EXPECT_TRUE (tabs.getTab (i)->getClickingTogglesState());
    }

    // Traced at 200 x 60: columns = ceil (visible / rows) and height = 60 / rows. One row gives 4
    // columns of 50 x 60. Two rows with 3 visible gives 2 columns of 100 x 30. One visible tab in
    // two rows gives a single column 200 wide that is still 30 high. Three rows with 4 tabs gives
    // 2 columns of 20-high tabs. Zero rows is treated as one, so 2 tabs are 100 x 60 each.
    const GridCase cases[] = {
        { "four tabs in a row", 1, 4, { { 0, 0, 50, 60 }, { 50, 0, 50, 60 }, { 100, 0, 50, 60 }, { 150, 0, 50, 60 } } },
        { "four tabs in two rows", 2, 4, { { 0, 0, 100, 30 }, { 100, 0, 100, 30 }, { 0, 30, 100, 30 }, { 100, 30, 100, 30 } } },
        { "three visible tabs in two rows", 2, 3, { { 0, 0, 100, 30 }, { 100, 0, 100, 30 }, { 0, 30, 100, 30 } } },
        { "one visible tab in two rows", 2, 1, { { 0, 0, 200, 30 } } },
        { "four tabs in three rows", 3, 4, { { 0, 0, 100, 20 }, { 100, 0, 100, 20 }, { 0, 20, 100, 20 }, { 100, 20, 100, 20 } } },
        { "no row at all counts as one", 0, 2, { { 0, 0, 100, 60 }, { 100, 0, 100, 60 } } },
    };

    tabs.setSize (200, 60);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        for (int i = 0; i < 4; ++i)
        {
            // Clears each tab's bounds first, so a bound left by the previous case cannot pass;
            // hidden tabs are not checked.
            tabs.getTab (i)->setBounds ({});
            tabs.getTab (i)->setVisible (i < c.visibleTabs);
        }

        tabs.setNumRows (c.rows);
        tabs.resized();
        // A row count of zero reads back as one.
        EXPECT_EQ (tabs.getNumRows(), juce::jmax (1, c.rows));

        for (int i = 0; i < c.visibleTabs; ++i)
            EXPECT_EQ (tabs.getTab (i)->getBounds(), c.expected[(size_t) i]) << "tab " << i;
    }

    // A range without steps would have no end of tabs: it gets none.
    qz::PluginTabControl none (*rig.processor, rig.parameter ("continuous"));
    none.setSize (200, 60);
    none.setNumRows (2);
    EXPECT_EQ (none.getNumTabs(), 0);
}

TEST (TabControl, AReplacedTabKeepsSelectionAndTooltipAndStaysBound)
{
    TabRig rig;
    qz::PluginTabControl tabs (*rig.processor, rig.parameter ("choice"));
    tabs.setSize (200, 30);

    // A click on a tab writes its index in one gesture.
    GestureLog log (*rig.processor);
    // Clicking tab 2 should store 2 in "choice" inside a single begin, value, end gesture.
    tabs.getTab (2)->triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return rig.real ("choice") == 2.0f; }));
    EXPECT_EQ (log.joined(), "begin choice, value choice, end choice");
    EXPECT_TRUE (tabs.getTab (2)->getToggleState());
    EXPECT_FALSE (tabs.getTab (0)->getToggleState());

    // The panel's own button takes the place, state and tooltip of tab 2.
    tabs.getTab (2)->setTooltip ("Band pass");
    auto* icon = new juce::TextButton ("BP");
    // Puts the icon in tab 2's place; the checks below expect it to take over the old tab's toggle
    // state, tooltip, radio group and parent.
    tabs.addTabButton (2, icon);
    ASSERT_EQ (tabs.getTab (2), icon);
    EXPECT_EQ (tabs.getNumTabs(), 4);
    EXPECT_TRUE (icon->getToggleState());
    EXPECT_EQ (icon->getTooltip(), "Band pass");
    EXPECT_EQ (icon->getRadioGroupId(), 123);
    EXPECT_EQ (icon->getParentComponent(), &tabs);

    // The attachment hears the new button, and moves it.
    tabs.getTab (1)->triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return rig.real ("choice") == 1.0f; }));
    EXPECT_FALSE (icon->getToggleState());
    icon->triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return rig.real ("choice") == 2.0f; }));
    // A value set from the host side must move the toggles: tab 3 goes on and the icon goes off.
    rig.parameter ("choice").setValueNotifyingHost (rig.parameter ("choice").convertTo0to1 (3.0f));
    EXPECT_TRUE (tabs.getTab (3)->getToggleState());
    EXPECT_FALSE (icon->getToggleState());

    // A tab past the end is appended; a negative index takes nothing.
    tabs.addTabButton (7, new juce::TextButton ("extra"));
    EXPECT_EQ (tabs.getNumTabs(), 5);
    tabs.addTabButton (-1, new juce::TextButton ("nowhere"));
    EXPECT_EQ (tabs.getNumTabs(), 5);
}

TEST (TabControl, EnteringATabGivesItItsTooltipEntryAndATooltipSetAgainReplacesTheOneItHas)
{
    TabRig rig;
    qz::PluginTabControl tabs (*rig.processor, rig.parameter ("choice"));
    tabs.setSize (200, 30);
    tabs.setTabTooltip (0, "Low pass");
    tabs.setTabTooltip (1, "High pass");
    // Tab 3 gets a tooltip of its own and no entry in the control's tooltip list.
    tabs.getTab (3)->setTooltip ("its own");

    // What the control hears as a listener of its tabs' mouse: it sets only the entries it has.
    for (int i : { 1, 3 })
        tabs.mouseEnter (mouseEventAt (*tabs.getTab (i), { 5.0f, 5.0f }));

    EXPECT_EQ (tabs.getTab (1)->getTooltip(), "High pass");
    EXPECT_EQ (tabs.getTab (3)->getTooltip(), "its own");
    EXPECT_EQ (tabs.getTab (0)->getTooltip(), "");

    tabs.mouseEnter (mouseEventAt (tabs, { 5.0f, 5.0f }));
    EXPECT_EQ (tabs.getTab (0)->getTooltip(), "") << "entering the control itself changes nothing";

    // In another language: the tab that shows its tooltip shows the new one at once, the other
    // gets it when entered.
    tabs.setTabTooltip (0, "Passe-bas");
    tabs.setTabTooltip (1, "Passe-haut");
    EXPECT_EQ (tabs.getTab (1)->getTooltip(), "Passe-haut");
    EXPECT_EQ (tabs.getTab (0)->getTooltip(), "");
    tabs.mouseEnter (mouseEventAt (*tabs.getTab (0), { 5.0f, 5.0f }));
    EXPECT_EQ (tabs.getTab (0)->getTooltip(), "Passe-bas");
}
