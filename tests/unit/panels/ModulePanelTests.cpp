/*
 * Tests the bit-crusher, filter and output panels against a processor built by ControlRig. The
 * tests cover how each knob is set up, how on/off switches grey the controls they govern, and how
 * switch changes made on other threads reach a panel only when it is ticked on the message thread.
 * They also check how the filter's type buttons read and write the type parameter, and where each
 * layout places its controls. Most tests change a parameter, call tickPanels, then compare enabled
 * state, toggle state or bounds strings against fixed expectations.
 */
#include "unit/support/PanelTestSupport.h"
#include "unit/support/RealtimeProbe.h"

#include "controls/AnimatedFilledPathButton.h"
#include "engine/ShardexProcessor.h"
#include "panels/BitCrusherComponent.h"
#include "panels/FilterComp.h"
#include "panels/ShardexOutputComponent.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

using namespace shardex::test;
using Rect = juce::Rectangle<int>;

namespace
{
// Returns bounds as Rectangle::toString writes them: x, y, width and height separated by spaces.
// The layout cases can then be written as literal strings such as "7 0 326 15".
juce::String boundsOf (juce::Component& c)
{
    return c.getBounds().toString();
}

/** The switch values a host may send, from off to on through the middle. */
constexpr float switchValues[] = { 0.0f, 0.49f, 0.5f, 0.51f, 1.0f };

/** The bit-crusher, input filter and output panels on one processor. */
class EffectPanels : public ::testing::Test
{
protected:
    // Declared first because members are built in declaration order, and p and every panel below
    // refer to the processor this rig owns.
    ControlRig rig;
    ShardexProcessor& p = *rig.processor;
    BitCrusherComponent crusher { p };
    // The input-place panel on the processor's input filter. Later tests build an output-place
    // panel the same way, from getOutputFilter.
    FilterComp filter { p, p.getInputFilter(), FilterComp::Place::input };
    ShardexOutputComponent output { p };
};
}

// Each knob and slider as the panels set it up: tooltip, value text placed by the look,
// instant hover, 268 degrees of travel, 125 pixels for the full range.
TEST_F (EffectPanels, EveryKnobIsAModulatableControlSetUpAlike)
{

    // Holds a reference to the live control inside its panel, so each case inspects the panel's
    // own knob rather than a copy.
    struct Case
    {
        qz::ModulatableSliderControl& knob;
        const char* id;
        const char* caption;
        const char* tooltip;
        juce::Slider::TextEntryBoxPosition text;
    };

    // An empty caption marks the sliders that are not rotary. The style check below expects
    // LinearHorizontal for those and RotaryVerticalDrag for the rest, so adding a caption to a
    // slider changes its expected style.
    const Case cases[] = {
        { crusher.getDriveKnob(), "bitCrusherDrive", "drive", "Adjust the drive level", juce::Slider::TextBoxRight },
        { crusher.getCrushKnob(), "bitCrusherCrush", "crush", "Crush: bit depth reduction", juce::Slider::TextBoxRight },
        { crusher.getDownsampleKnob(), "bitCrusherDownsamp", "dwsp", "Downsample: sample rate reduction", juce::Slider::TextBoxRight },
        { crusher.getDryWet(), "bitCrusherDryWet", "", "Bitcrusher Dry/Wet Control", juce::Slider::NoTextBox },
        { filter.getFrequencyKnob(), "InputFilterFreq", "freq", "Adjust the filter's cutoff frequency", juce::Slider::TextBoxRight },
        { filter.getResonanceKnob(), "InputFilterRes", "res", "Adjust the filter's resonance", juce::Slider::TextBoxRight },
        { output.getDrySlider(), "dry", "", "Amount of dry signal in the output mix", juce::Slider::TextBoxRight },
        { output.getWetSlider(), "wet", "", "Amount of wet signal in the output mix", juce::Slider::TextBoxRight },
    };

    for (auto& c : cases)
    {
        // Tags any failure inside this iteration with the parameter ID, since all eight cases run
        // the same checks.
        SCOPED_TRACE (c.id);
        auto& slider = c.knob.getSlider();
        EXPECT_EQ (c.knob.getDestination().paramID, c.id);
        EXPECT_EQ (c.knob.getLabel().getText(), c.caption);
        EXPECT_EQ (slider.getTooltip(), c.tooltip);
        EXPECT_EQ (slider.getTextBoxPosition(), c.text);
        // A text box of 0 by 0, so the slider itself sets aside no space for its value text.
        EXPECT_EQ (slider.getTextBoxWidth(), 0);
        EXPECT_EQ (slider.getTextBoxHeight(), 0);
        EXPECT_TRUE (slider.isTextBoxEditable());
        const auto rotary = slider.getRotaryParameters();
        // The end angle minus the start angle is 4.677482 radians, which is the 268 degrees of
        // travel. With stopAtEnd, dragging stops at either end instead of wrapping round.
        EXPECT_FLOAT_EQ (rotary.startAngleRadians, 3.944444f);
        EXPECT_FLOAT_EQ (rotary.endAngleRadians, 8.621926f);
        EXPECT_TRUE (rotary.stopAtEnd);
        EXPECT_EQ (slider.getMouseDragSensitivity(), 125);
        EXPECT_EQ (slider.getSliderStyle(), juce::String (c.caption).isEmpty() ? juce::Slider::LinearHorizontal
                                                                                 : juce::Slider::RotaryVerticalDrag);

        // The highlight comes at once.
        slider.animator.mouseEnter (mouseEventAt (slider, { 1.0f, 1.0f }));
        // With no time passed since mouseEnter, a progress of exactly 1 shows that the hover
        // highlight takes no animation time.
        EXPECT_FLOAT_EQ (slider.animator.getHoverProgress (true), 1.0f);
        slider.animator.mouseExit (mouseEventAt (slider, { 1.0f, 1.0f }));
    }

    // Captions put one space between letters and three between words, and are compared exactly.
    EXPECT_EQ (crusher.getHeader().getButton().getButtonText(), "B i t c r u s h");
    EXPECT_EQ (filter.getHeader().getButton().getButtonText(), "I n p u t   F i l t e r");
    EXPECT_EQ (output.getDrySwitch().getButton().getButtonText(), "D r y");
    EXPECT_EQ (output.getWetSwitch().getButton().getButtonText(), "W e t");
    EXPECT_EQ (output.getDrySwitch().getParamID(), "bypassDrySignal");
    EXPECT_EQ (output.getWetSwitch().getParamID(), "bypassWetSignal");
    EXPECT_EQ (filter.getHeader().getParamID(), "InputFilterActive");
    EXPECT_EQ (crusher.getHeader().getParamID(), "bitCrusherActive");
}

// Whatever value the host sends, from whatever thread: after the next tick a control is
// greyed exactly while the engine keeps its signal silent, and the header stays usable.
TEST_F (EffectPanels, ControlsAreGreyedExactlyWhileTheirSignalIsSilent)
{
    // The filter panel is made visible because a hidden panel holds back its switch update, as a
    // later test shows.
    auto& inputFilter = filter;
    inputFilter.setVisible (true);
    auto& outputStage = p.getOutputStage();

    // These values straddle 0.5 and include it, so each module's own on/off threshold is tried on
    // both sides.
    for (auto value : switchValues)
    {
        SCOPED_TRACE (value);

        // Switched on first, so every value is a change.
        for (auto* id : { "bitCrusherActive", "InputFilterActive", "bypassDrySignal", "bypassWetSignal" })
            rig.parameter (id).setValueNotifyingHost (1.0f);

        tickPanels (crusher);
        tickPanels (inputFilter);
        tickPanels (output);

        // The wet switch stays on throughout, which is why the wet slider is expected to stay
        // enabled below while only dry changes.
        setFromAnotherThread (rig.parameter ("bitCrusherActive"), value);
        setFromAnotherThread (rig.parameter ("InputFilterActive"), value);
        setFromAnotherThread (rig.parameter ("bypassDrySignal"), value);

        // Nothing changes before the tick.
        EXPECT_EQ (enabledStateOfChildrenBut (crusher, &crusher.getHeader()), "enabled");
        // Like the bit-crusher's controls, the dry slider keeps its old state until the panels are
        // ticked.
        EXPECT_TRUE (output.getDrySlider().isEnabled());

        // This second round of ticks applies the values set on the other thread.
        tickPanels (crusher);
        tickPanels (inputFilter);
        tickPanels (output);

        auto expected = [] (bool playing) { return juce::String (playing ? "enabled" : "greyed"); };
        // The expected state is read from the engine rather than worked out from the value sent.
        // The check therefore holds whichever side of 0.5 each module places its threshold.
        EXPECT_EQ (enabledStateOfChildrenBut (crusher, &crusher.getHeader()), expected (p.getBitCrusher().isActive()));
        EXPECT_EQ (enabledStateOfChildrenBut (inputFilter, &inputFilter.getHeader()), expected (p.getInputFilter().isEnabled()));
        EXPECT_EQ (output.getDrySlider().isEnabled(), ! outputStage.isDryMuted());
        EXPECT_TRUE (output.getWetSlider().isEnabled()) << "each slider follows its own switch";

        // Headers are excluded from greying; otherwise a module switched off could not be switched
        // back on from its own panel.
        for (auto* header : { &crusher.getHeader(), &inputFilter.getHeader() })
            EXPECT_TRUE (header->isEnabled());

        EXPECT_TRUE (output.getDrySwitch().isEnabled());
        EXPECT_TRUE (output.getWetSwitch().isEnabled());
    }

    // At exactly 0.5 the bit-crusher and the dry signal play, the filter does not.
    EXPECT_TRUE (BitCrusherProcessor::isSwitchedOn (0.5f));
    // The modules do not agree at exactly 0.5, which is why the loop above asks each engine for
    // its state instead of comparing against one fixed threshold.
    EXPECT_TRUE (qz::DryWetProcessor::isSwitchedOn (0.5f));
    EXPECT_TRUE (FreqProcessor::isSwitchedOn (0.5f));
    EXPECT_FALSE (FiltersProcessor::isSwitchedOn (0.5f));
    EXPECT_FALSE (WaveCrusherProcessor::isSwitchedOn (0.5f));
}

// A bit-crusher stored off opens greyed; an output switch stored off greys its slider at the
// first tick.
TEST (ModulePanels, AStoredOffShowsFromTheStart)
{
    ControlRig rig;
    auto& p = *rig.processor;
    // Set before any panel exists, so the panels built below have to pick up the stored values
    // themselves.
    rig.parameter ("bitCrusherActive").setValueNotifyingHost (0.0f);
    rig.parameter ("bypassWetSignal").setValueNotifyingHost (0.0f);

    BitCrusherComponent crusher (p);
    // No tick has run yet: the bit-crusher panel shows the stored off as soon as it is
    // constructed.
    EXPECT_EQ (enabledStateOfChildrenBut (crusher, &crusher.getHeader()), "greyed");
    EXPECT_TRUE (crusher.getHeader().isEnabled());

    ShardexOutputComponent output (p);
    tickPanels (output);
    EXPECT_FALSE (output.getWetSlider().isEnabled());
    // Only the wet switch was stored off, so the dry slider stays enabled.
    EXPECT_TRUE (output.getDrySlider().isEnabled());

    // The header switches the module on again: a click, then the tick.
    crusher.getHeader().getButton().triggerClick();
    // Messages are pumped after the click so that any work it queued has run before the engine is
    // checked.
    pumpMessages (20);
    EXPECT_TRUE (p.getBitCrusher().isActive());
    // The engine is already back on here, but the panel only shows it after this tick.
    tickPanels (crusher);
    EXPECT_EQ (enabledStateOfChildrenBut (crusher, &crusher.getHeader()), "enabled");
}

TEST (ModulePanels, AFilterSwitchedOffWhileHiddenIsGreyedAtTheFirstTickAfterItShows)
{
    ControlRig rig;
    auto& p = *rig.processor;
    // An output-place filter panel on the processor's output filter. It is shown and ticked first,
    // so its controls are known to start enabled.
    FilterComp filter (p, p.getOutputFilter(), FilterComp::Place::output);
    filter.setVisible (true);
    tickPanels (filter);
    EXPECT_EQ (enabledStateOfChildrenBut (filter, &filter.getHeader()), "enabled");

    filter.setVisible (false);
    // The switch is turned off only after the panel is hidden, so the change arrives while the
    // panel cannot show it.
    setFromAnotherThread (rig.parameter ("OutputFilterActive"), 0.0f);

    // Several ticks, not one, to show that a hidden panel keeps waiting rather than missing a
    // single tick.
    for (int i = 0; i < 3; ++i)
        tickPanels (filter);

    EXPECT_EQ (enabledStateOfChildrenBut (filter, &filter.getHeader()), "enabled") << "a hidden panel waits";
    // isPending shows the change is still recorded for later rather than dropped.
    EXPECT_TRUE (filter.getSwitchWatch().isPending());

    filter.setVisible (true);
    // A single tick after the panel is shown again is enough to grey its controls.
    tickPanels (filter);
    EXPECT_EQ (enabledStateOfChildrenBut (filter, &filter.getHeader()), "greyed");
    EXPECT_TRUE (filter.getHeader().isEnabled());
}

// A switch change on another thread only raises flags: nothing beyond what the parameter
// itself takes to tell its listeners is allocated or locked. The controls' polling shows it,
// once per change, with no call of the panel's.
TEST (ModulePanels, ASwitchChangeOnAnotherThreadNeitherAllocatesNorLocks)
{
    ControlRig rig;
    auto& active = rig.parameter ("bitCrusherActive");
    juce::Component panel;
    int updates = 0;

    // Sets the switch on a new thread inside a ScopedRealtimeProbe and returns the allocations and
    // locks counted there. The join before returning ensures cost is fully written before it is
    // read.
    auto costOf = [&active] (float value)
    {
        std::pair<int, int> cost;
        std::thread host ([&]
        {
            ScopedRealtimeProbe probe;
            active.setValueNotifyingHost (value);
            cost = { probe.allocations(), probe.locks() };
        });
        host.join();
        return cost;
    };

    // Measured before any watch exists, this is the baseline the parameter alone needs. The later
    // call must match it exactly, so any allocation or lock the watch adds on the host thread
    // fails the test.
    const auto withoutWatch = costOf (0.0f);
    // WhileHidden::update lets the watch update even though panel is never shown. The callback
    // only counts how often it runs.
    SwitchWatch watch (rig.processor->getParameterTree(), { &rig.processor->getBitCrusher().getParameters().active }, panel, SwitchWatch::WhileHidden::update,
                       [&updates] { ++updates; });
    EXPECT_EQ (updates, 0) << "the panel's controls are not in place yet";
    // Called directly here, this gives the first update without pumping any messages.
    watch.updateIfDue();
    EXPECT_EQ (updates, 1) << "the first update shows the stored value";

    // Setting 1.0 on another thread with the watch attached must cost exactly what the baseline
    // did.
    EXPECT_EQ (costOf (1.0f), withoutWatch);
    EXPECT_EQ (updates, 1);
    // The change has only been flagged: no update has run yet, and the watch reports one pending
    // until the message loop reaches it.
    EXPECT_TRUE (watch.isPending());
    EXPECT_TRUE (pumpMessagesUntil ([&updates] { return updates == 2; }));
    // Pumping again after the second update catches any duplicate delivery of the same change.
    pumpMessages (100);
    EXPECT_EQ (updates, 2) << "one update per change";
}

// A Linux plug-in wrapper builds the editor on the host's thread, holding the message
// manager's lock while JUCE's own message thread runs: a later change on that host thread is
// still only flagged, and the update runs on the message thread.
TEST (ModulePanels, BuiltOnAHostThreadUnderTheMessageLockTheUpdateStillRunsOnTheMessageThread)
{
    ControlRig rig;
    juce::Component panel;
    std::unique_ptr<SwitchWatch> watch;
    std::mutex guard;
    juce::Array<juce::Thread::ThreadID> updateThreads;
    std::atomic<bool> done { false };

    // This thread plays the wrapper's part: it builds the watch while holding the message
    // manager's lock, then changes the parameter from the same thread after releasing the lock.
    std::thread host ([&]
    {
        {
            // Taking this lock off the message thread needs the message thread to respond. That is
            // why the main thread pumps messages until done rather than calling join straight
            // away.
            const juce::MessageManagerLock lock;
            watch = std::make_unique<SwitchWatch> (rig.processor->getParameterTree(),
                                                   juce::Array<juce::RangedAudioParameter*> { &rig.processor->getBitCrusher().getParameters().active },
                                                   panel, SwitchWatch::WhileHidden::update, [&]
                                                   {
                                                       // Guards updateThreads, which both the callback and
                                                       // the test's checks below touch.
                                                       const std::lock_guard<std::mutex> l (guard);
                                                       updateThreads.add (juce::Thread::getCurrentThreadId());
                                                   });
        }

        // This line is outside the lock's scope, so the change comes from a plain host thread.
        rig.parameter ("bitCrusherActive").setValueNotifyingHost (0.0f);
        done = true;
    });

    EXPECT_TRUE (pumpMessagesUntil ([&] { return done.load(); }));
    host.join();
    // Keeps pumping until at least one update has been recorded, since the update is only run from
    // the message loop.
    EXPECT_TRUE (pumpMessagesUntil ([&]
    {
        const std::lock_guard<std::mutex> l (guard);
        return ! updateThreads.isEmpty();
    }));

    const std::lock_guard<std::mutex> l (guard);

    // Every recorded update must have run on this thread, which is the message thread, and none on
    // the host thread.
    for (auto thread : updateThreads)
        EXPECT_EQ (thread, juce::Thread::getCurrentThreadId());
}

TEST (FilterPanel, TypeButtonsShowTheTypeAndSetItAsTheMouseGoesDown)
{
    ControlRig rig;
    auto& p = *rig.processor;
    FilterComp filter (p, p.getInputFilter(), FilterComp::Place::input);
    // Given the size the layout test uses for the filter panel, and shown, so the tabs are laid
    // out and can be hovered.
    filter.setBounds (0, 0, 269, 117);
    filter.setVisible (true);
    auto& tabs = filter.getTypeTabs();
    auto& type = rig.parameter ("InputFilterType");

    // Only the four types have a picture, whatever the number of steps.
    ASSERT_GE (tabs.getNumTabs(), 4);

    // Tabs past the fourth exist when the type parameter has more steps, and each of them must
    // stay hidden.
    for (int i = 4; i < tabs.getNumTabs(); ++i)
        EXPECT_FALSE (tabs.getTab (i)->isVisible()) << i;

    EXPECT_EQ (tabs.getNumRows(), 2);
    EXPECT_EQ (tabs.getParamID(), "InputFilterType");

    const char* tooltips[] = { "Set the filter type to **low-pass**", "Set the filter type to **band-pass**",
                               "Set the filter type to **high-pass**", "Set the filter type to **comb**" };
    // Path inset of each icon in pixels: the comb icon's is 1 where the other three are 2.
    const int insets[] = { 2, 2, 2, 1 };

    for (int i = 0; i < 4; ++i)
    {
        // Each of the first four tabs must be an AnimatedFilledPathButton. ASSERT_NE ends the test
        // before a null pointer is dereferenced.
        auto* icon = dynamic_cast<corvel::AnimatedFilledPathButton*> (tabs.getTab (i));
        ASSERT_NE (icon, nullptr) << i;
        EXPECT_TRUE (icon->isVisible());
        EXPECT_EQ (icon->pathInsets, juce::BorderSize<int> (insets[i])) << i;
        EXPECT_TRUE (icon->getTriggeredOnMouseDown());
        // The hover is sent to the tab row at the button's position, and the button's tooltip is
        // then checked.
        tabs.mouseEnter (mouseEventAt (*icon, { 2.0f, 2.0f }));
        EXPECT_EQ (icon->getTooltip(), tooltips[i]);
    }

    // Low-pass and band-pass above, high-pass and comb below.
    auto position = [&tabs] (int i) { return tabs.getTab (i)->getPosition(); };
    // Low-pass and band-pass share a row, with band-pass to the right.
    EXPECT_EQ (position (0).y, position (1).y);
    EXPECT_LT (position (0).x, position (1).x);
    EXPECT_EQ (position (2).y, position (3).y);
    EXPECT_GT (position (2).y, position (0).y);
    // Both rows start at the same x, forming a two-by-two grid.
    EXPECT_EQ (position (2).x, position (0).x);

    // A type set by the host (a preset, automation, undo) shows on the buttons.
    for (int step : { 3, 1, 0, 2 })
    {
        // convertTo0to1 turns the step index into the normalised value a host would send. The tick
        // then lets the buttons show it.
        type.setValueNotifyingHost (type.convertTo0to1 ((float) step));
        tickPanels (filter);

        // Exactly one button is toggled on, the one whose index equals the step.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (tabs.getTab (i)->getToggleState(), i == step) << step << " " << i;
    }

    // A left press sets the type at once; a right press or a ctrl+left press does nothing.
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    const juce::ModifierKeys ctrlLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

    // Which tab is pressed, with which modifiers, and the real type value expected right after the
    // press.
    struct Press { int tab; juce::ModifierKeys mods; float expected; };

    // Traced from the last host write, which left the type at 2. Right on tab 3 keeps 2, ctrl+left
    // on tab 0 keeps 2, left on tab 3 gives 3, and left on tab 1 gives 1.
    for (auto press : { Press { 3, right, 2.0f }, Press { 0, ctrlLeft, 2.0f }, Press { 3, left, 3.0f }, Press { 1, left, 1.0f } })
    {
        juce::Component& button = *tabs.getTab (press.tab);
        button.mouseDown (mouseEventAt (button, { 3.0f, 3.0f }, press.mods, { 3.0f, 3.0f }));
        // Checked between press and release, so the type must already be written when the mouse
        // goes down.
        EXPECT_EQ (type.convertFrom0to1 (type.getValue()), press.expected) << press.tab;
        // The release carries no modifiers and only completes the click before the next press.
        button.mouseUp (mouseEventAt (button, { 3.0f, 3.0f }, {}, { 3.0f, 3.0f }));
    }
}

// The panels' own layouts, at their sizes in a 1100 x 579 editor and at edges.
TEST_F (EffectPanels, LayoutsPlaceEveryControl)
{

    // One panel size and the bounds string expected for each control at that size.
    struct Case
    {
        juce::Component& panel;
        int w, h;
        std::vector<std::pair<juce::Component*, const char*>> expected;
    };

    auto& c = crusher;
    auto& f = filter;
    auto& o = output;

    // At 340 by 170 the three bit-crusher knobs are 94 wide and sit edge to edge at x 28, 122 and
    // 216. At 0 by 0 every control collapses to 0 0 0 0.
    const Case cases[] = {
        { c, 340, 170, { { &c.getDryWet(), "7 0 326 15" }, { &c.getHeader(), "7 15 195 30" }, { &c.getDriveKnob(), "28 57 94 94" },
                         { &c.getCrushKnob(), "122 57 94 94" }, { &c.getDownsampleKnob(), "216 57 94 94" } } },
        // Too low for its knobs: they reach above and below their area.
        { c, 300, 60, { { &c.getDryWet(), "2 0 296 5" }, { &c.getHeader(), "6 5 172 10" }, { &c.getDriveKnob(), "13 -11 91 91" },
                        { &c.getCrushKnob(), "104 -11 91 91" }, { &c.getDownsampleKnob(), "195 -11 91 91" } } },
        { c, 0, 0, { { &c.getDryWet(), "0 0 0 0" }, { &c.getHeader(), "0 0 0 0" }, { &c.getDriveKnob(), "0 0 0 0" },
                     { &c.getCrushKnob(), "0 0 0 0" }, { &c.getDownsampleKnob(), "0 0 0 0" } } },
        { f, 269, 117, { { &f.getHeader(), "0 0 188 21" }, { &f.getTypeTabs(), "9 28 75 83" },
                         { &f.getFrequencyKnob(), "88 28 83 83" }, { &f.getResonanceKnob(), "171 28 83 83" } } },
        { f, 400, 60, { { &f.getHeader(), "0 0 280 10" }, { &f.getTypeTabs(), "4 -30 117 130" },
                        { &f.getFrequencyKnob(), "127 -30 130 130" }, { &f.getResonanceKnob(), "257 -30 130 130" } } },
        { o, 271, 117, { { &o.getDrySlider(), "10 0 229 44" }, { &o.getWetSlider(), "10 56 229 44" },
                         { &o.getDrySwitch(), "10 0 84 21" }, { &o.getWetSwitch(), "10 56 84 21" } } },
        { o, 20, 100, { { &o.getDrySlider(), "0 0 0 37" }, { &o.getWetSlider(), "0 48 0 37" },
                        { &o.getDrySwitch(), "0 0 0 18" }, { &o.getWetSwitch(), "0 48 0 18" } } },
    };

    for (auto& layout : cases)
    {
        // Cases for the same panel reuse one object, resized in turn. The bounds are read straight
        // after setSize has laid it out.
        layout.panel.setSize (layout.w, layout.h);
        SCOPED_TRACE (juce::String (layout.w) + " x " + juce::String (layout.h));

        for (auto& [control, bounds] : layout.expected)
            EXPECT_EQ (boundsOf (*control), bounds);
    }

    // Each switch lies above its slider.
    EXPECT_GT (output.getIndexOfChildComponent (&output.getDrySwitch()), output.getIndexOfChildComponent (&output.getDrySlider()));
    // A higher child index is painted later. Each switch shares its slider's top-left corner, so a
    // higher index means it is drawn over the slider.
    EXPECT_GT (output.getIndexOfChildComponent (&output.getWetSwitch()), output.getIndexOfChildComponent (&output.getWetSlider()));
}
