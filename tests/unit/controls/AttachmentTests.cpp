/*
 * Tests how controls bound to processor parameters stay in step with them. Each BoundControl wraps
 * one kind of control built on a ControlRig: a slider control, a two-bar multi-slider, or a row of
 * radio buttons with a tab attachment. edit() drives the control the way a user would, and shown()
 * reads it back. The kinds table runs all three through one test covering set-up, the
 * begin/value/end gesture, values set on another thread arriving by timer, and undo. Further tests
 * check that binding adds no allocations or locks to automation, that re-clicking the selected tab
 * writes nothing, and that a two-value slider's gestures follow the dragged thumb.
 */
#include "controls/PluginMultiSliderControl.h"
#include "controls/PluginSliderControl.h"
#include "controls/QzTabAttachment.h"
#include "core/params/ParamsUtils.h"
#include "unit/support/BareProcessor.h"
#include "unit/support/ControlTestSupport.h"
#include "unit/support/RealtimeProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using shardex::test::ControlRig;
using shardex::test::GestureLog;
using shardex::test::mouseEventAt;
using shardex::test::pumpMessages;
using shardex::test::pumpMessagesUntil;

namespace
{
/** One kind of control bound to one parameter, driven as a user would. */
struct BoundControl
{
    // Virtual, because every control is owned through the std::unique_ptr<BoundControl> that
    // KindCase::make returns.
    virtual ~BoundControl() = default;
    // For sliders this is the value the control displays, in the parameter's real units; for tabs
    // it is a button index. Either way it compares directly with rig.getReal.
    virtual double shown() const = 0;
    // Must change the parameter through the control's user path, producing exactly one begin,
    // value, end gesture.
    virtual void edit (float realValue) = 0;
};

struct Knob : BoundControl
{
    explicit Knob (ControlRig& rig) : control (*rig.processor, rig.parameter ("bitCrusherDrive"), juce::Slider::RotaryVerticalDrag, "Drive") {}
    double shown() const override { return control.getSlider().getValue(); }

    void edit (float v) override
    {
        // What a typed value, the wheel and a double-click do inside JUCE's slider.
        auto& slider = control.getSlider();
        // Brackets the single setValue with the slider's drag start and end, so the attachment
        // reports begin and end around one value. Without it the gesture log would hold a lone
        // value.
        const juce::Slider::ScopedDragNotification drag (slider);
        // Synchronous notification puts the value in the parameter before edit returns, so the
        // test reads it at once.
        slider.setValue (v, juce::sendNotificationSync);
    }

    qz::PluginSliderControl control;
};

struct Bars : BoundControl
{
    explicit Bars (ControlRig& rig)
        : control (*rig.processor, { &rig.parameter ("stepSequencer0StepGain0L"), &rig.parameter ("stepSequencer0StepGain1L") })
    {
        // Gives the bars a 100-pixel height; edit() relies on this to turn a value into a y
        // position.
        control.setBounds (0, 0, 100, 100);
    }

    // Slider 1 is the second bar, the one bound to "stepSequencer0StepGain1L", which the kinds
    // table names.
    double shown() const override { return control.getSlider (1)->getValue(); }

    void edit (float v) override
    {
        // x 75 falls on the second of two bars across 100 pixels. y counts down from the top, so a
        // value of 60 is pressed at y 40; the test's expectations rest on the bar spreading its
        // values over those 100 pixels.
        const juce::Point<float> at (75.0f, 100.0f - v);
        // A press and release at the same point, with no drag between them, must still make one
        // whole gesture.
        control.mouseDown (mouseEventAt (control, at, juce::ModifierKeys::leftButtonModifier, at));
        control.mouseUp (mouseEventAt (control, at, {}, at));
    }

    qz::PluginMultiSliderControl control;
};

struct Tabs : BoundControl
{
    // Six buttons by default; the last test builds four so that a parameter value of 5 has no
    // button.
    explicit Tabs (ControlRig& rig, int numButtons = 6)
    {
        for (int i = 0; i < numButtons; ++i)
        {
            auto* b = buttons.add (new juce::TextButton (juce::String (i + 1)));
            b->setClickingTogglesState (true);
            // Every button shares one radio group id, so turning one on turns the others off.
            b->setRadioGroupId (123);
            row.addAndMakeVisible (b);  // a radio group lives in one parent
        }

        // Built after all buttons exist and given them in order, so button i stands for parameter
        // value i. This is why the kinds table uses 3, 1 and 4 as values.
        attachment = std::make_unique<corvel::QzTabAttachment> (rig.processor->getParameterTree(), rig.parameter ("stepSequencer0Direction"),
                                                                juce::Array<juce::Button*> (buttons.begin(), buttons.size()));
    }

    double shown() const override
    {
        // The index of the first button that is on, or -1 when none is, as after a value with no
        // matching button.
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i]->getToggleState())
                return i;

        return -1;
    }

    void edit (float v) override
    {
        // A click is delivered as a message; clicking the selected tab changes nothing to wait for.
        auto* button = buttons[juce::roundToInt (v)];
        // Read before the click, because it decides how to wait.
        const auto wasOn = button->getToggleState();
        button->triggerClick();
        // A tab that is already on never changes state, so waiting for it would return at once,
        // before the click's message ran. The code pumps for a fixed 50 instead.
        wasOn ? pumpMessages (50) : (void) pumpMessagesUntil ([button] { return button->getToggleState(); });
    }

    juce::Component row;
    juce::OwnedArray<juce::TextButton> buttons;
    // Declared last so it is destroyed first, before the buttons it was handed.
    std::unique_ptr<corvel::QzTabAttachment> attachment;
};

struct KindCase
{
    const char* name;
    const char* parameterID;
    std::function<std::unique_ptr<BoundControl> (ControlRig&)> make;
    // first and second are the two user edits and fromHost is the other thread's value; all
    // differ, so each undo step is visible.
    float first, second, fromHost;
};

const KindCase kinds[] = {
    { "labelled knob", "bitCrusherDrive", [] (ControlRig& r) { return std::make_unique<Knob> (r); }, 60.0f, 25.0f, 80.0f },
    { "multi-slider bar", "stepSequencer0StepGain1L", [] (ControlRig& r) { return std::make_unique<Bars> (r); }, 60.0f, 25.0f, 80.0f },
    { "tab row", "stepSequencer0Direction", [] (ControlRig& r) { return std::make_unique<Tabs> (r); }, 3.0f, 1.0f, 4.0f },
};
}

TEST (Attachments, EveryKindFollowsItsParameterEditsItInGesturesAndUndoes)
{
    for (const auto& kind : kinds)
    {
        // Names the kind in any failure message from this pass of the loop.
        SCOPED_TRACE (kind.name);
        ControlRig rig;
        const juce::String id (kind.parameterID);
        // One below second: 24 for the knob and the bars, 0 for the tabs. It differs from every
        // other value in the row.
        const auto initial = kind.second - 1.0f;
        rig.setReal (id, initial);
        rig.flushToTree();

        // Set-up: the control shows the parameter's value.
        auto control = kind.make (rig);
        EXPECT_NEAR (control->shown(), initial, 0.01);

        // Control to parameter: one gesture, begin, value, end.
        GestureLog log (*rig.processor);
        control->edit (kind.first);
        // Exactly one gesture in this order; a second value write, or a missing begin or end,
        // fails.
        EXPECT_EQ (log.joined(), "begin " + id + ", value " + id + ", end " + id);
        EXPECT_NEAR (rig.getReal (id), kind.first, 0.01);
        // Flushed between the two edits as after the initial value; the undo checks expect each
        // edit back as a step of its own.
        rig.flushToTree();
        control->edit (kind.second);
        rig.flushToTree();

        // Host to control: a value set on another thread arrives through the timer only.
        std::thread host ([&] { rig.setReal (id, kind.fromHost); });
        host.join();
        // Straight after join the control still shows the old value: a change from another thread
        // is not applied at once.
        EXPECT_NEAR (control->shown(), kind.second, 0.01);
        // Only running the message loop, which drives the control's timer, brings the host's value
        // to the control.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return std::abs (control->shown() - kind.fromHost) < 0.01; }));

        // Undo: each edit was a transaction of its own.
        rig.setReal (id, kind.second);
        rig.flushToTree();
        // rig.undo() returns the undo manager, so this is one undo step. From the second value it
        // reaches the first.
        rig.undo().undo();
        EXPECT_NEAR (rig.getReal (id), kind.first, 0.01);
        // Checked without pumping: an undo on the message thread reaches the control at once.
        EXPECT_NEAR (control->shown(), kind.first, 0.01);
        rig.undo().undo();
        // One more step goes back past the first edit to the initial value.
        EXPECT_NEAR (rig.getReal (id), initial, 0.01);
    }
}

// Binding a knob must add nothing to an automation step: the same step counts the same allocations
// and locks before and after a Knob exists. The value then still reaches the knob through its
// timer.
TEST (Attachments, AnAudioThreadChangeOnlyStoresTheValueForTheTimer)
{
    ControlRig rig;
    auto& parameter = rig.parameter ("bitCrusherDrive");

    // Allocations and locks of a host automation step on its own thread (the second of two,
    // once whatever the first sets up lazily exists).
    auto automate = [&parameter]
    {
        std::pair<int, int> counts;
        std::thread audio ([&]
        {
            parameter.setValueNotifyingHost (0.25f);
            const shardex::test::ScopedRealtimeProbe probe;
            parameter.setValueNotifyingHost (0.75f);
            // Read while the probe is alive, so the counts cover only the second write.
            counts = { probe.allocations(), probe.locks() };
        });
        audio.join();
        return counts;
    };

    // Baseline taken while no control is bound to the parameter.
    const auto unbound = automate();
    Knob knob (rig);
    EXPECT_EQ (automate(), unbound);
    // The normalised 0.75 must show as 75 in real units on the drive knob.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return std::abs (knob.shown() - 75.0) < 0.01; }));
}

TEST (Attachments, ClickingTheSelectedTabWritesNothing)
{
    ControlRig rig;
    Tabs tabs (rig);
    // With the parameter at its default, tab 0 is the one on.
    ASSERT_EQ (tabs.shown(), 0.0);

    GestureLog log (*rig.processor);
    // Re-clicking the tab that is already on must produce no gesture at all.
    tabs.edit (0.0f);
    EXPECT_TRUE (log.events.isEmpty()) << log.joined();
    EXPECT_EQ (tabs.shown(), 0.0);

    // A value without a button selects none and writes nothing back.
    rig.setReal ("stepSequencer0Direction", 5.0f);
    // Cleared after the value is set, so any event below comes from building the new row.
    log.clear();
    // With only buttons 0 to 3, the stored 5 matches no button. The new attachment must leave all
    // four off and not write a value back.
    Tabs fewer (rig, 4);
    EXPECT_EQ (fewer.shown(), -1.0);
    EXPECT_TRUE (log.events.isEmpty());
}

namespace
{
/** A processor with a minimum and a maximum parameter, for two-value sliders. */
class RangeProcessor : public shardex::test::BareProcessor
{
public:
    RangeProcessor()
    {
        // Two parameters from 0 to 10 with the unit " s"; low defaults to 2 and high to 8.
        for (auto id : { "low", "high" })
            qz::ParamsUtils::createAndAddFloatParam (getParameterTree(), id, id, { 0.0f, 10.0f }, " s", 1,
                                                     juce::String (id) == "low" ? 2.0f : 8.0f, false, true, false, 1);
    }
};

struct TwoValueRig
{
    // Declared first so the folders exist before the processor is made and outlive it, since the
    // framework writes its settings file.
    shardex::test::ScopedTestFolders folders;
    std::unique_ptr<RangeProcessor> processor = corvel::createPluginInstance<RangeProcessor>();

    juce::RangedAudioParameter& parameter (const char* id) { return *processor->getParameterTree().getParameter (id); }
    // The parameter's normalised value converted to its real range, for example 0.7 to 7.
    float real (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }
};
}

TEST (Attachments, TwoValueSliderGesturesFollowTheDraggedThumb)
{
    TwoValueRig rig;
    // Normalised 0.7 is 7 s on the 0 to 10 range; the text box checks below expect that.
    rig.parameter ("high").setValueNotifyingHost (0.7f);
    qz::PluginSliderControl control (*rig.processor, { &rig.parameter ("low"), &rig.parameter ("high") }, juce::Slider::TwoValueHorizontal,
                                     "Range");
    control.setBounds (0, 0, 220, 60);
    auto& slider = control.getSlider();

    // The boxes show the current values, not the defaults.
    ASSERT_NE (control.getValueTextBox (1), nullptr);
    // Two decimals followed by the unit.
    EXPECT_EQ (control.getValueTextBox (0)->getText(), "2.00 s");
    EXPECT_EQ (control.getValueTextBox (1)->getText(), "7.00 s");

    GestureLog log (*rig.processor);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // Positions come from the slider's own value-to-pixel mapping, so the press lands on the max
    // thumb whatever the layout. y 10 lies inside the 60-pixel height.
    const juce::Point<float> maxThumb (slider.getPositionOfValue (7.0), 10.0f);
    const juce::Point<float> further (slider.getPositionOfValue (9.0), 10.0f);
    slider.mouseDown (mouseEventAt (slider, maxThumb, left, maxThumb));
    // The last argument is the press position, the max thumb, so the drag belongs to high.
    slider.mouseDrag (mouseEventAt (slider, further, left, maxThumb));
    slider.mouseUp (mouseEventAt (slider, further, {}, maxThumb));

    // Only high takes part in the gesture; low is never written.
    EXPECT_EQ (log.joined(), "begin high, value high, end high");
    EXPECT_NEAR (rig.real ("high"), 9.0f, 0.1f);
    EXPECT_FLOAT_EQ (rig.real ("low"), 2.0f);
    pumpMessages (50);  // the slider's own late notice of the drag writes nothing more
    EXPECT_EQ (log.events.size(), 3);
    // The box follows the dragged value, at two decimals.
    EXPECT_EQ (control.getValueTextBox (1)->getText(), juce::String (rig.real ("high"), 2) + " s");

    // A right-button drag changes nothing.
    log.clear();
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    // Same path, made with the right button; the test expects no gesture or value from it.
    slider.mouseDown (mouseEventAt (slider, further, right, further));
    slider.mouseDrag (mouseEventAt (slider, maxThumb, right, further));
    slider.mouseUp (mouseEventAt (slider, maxThumb, {}, further));
    pumpMessages (50);
    EXPECT_TRUE (log.events.isEmpty()) << log.joined();

    // A typed minimum is a gesture of its own.
    control.getValueTextBox (0)->setText ("+3.5 s", juce::sendNotificationSync);
    // The gesture arrives through messages, so the test waits for its three events.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return log.events.size() >= 3; }));
    EXPECT_EQ (log.joined(), "begin low, value low, end low");
    EXPECT_FLOAT_EQ (rig.real ("low"), 3.5f);
    EXPECT_EQ (control.getValueTextBox (0)->getText(), "3.50 s");

    // The host moves a thumb from another thread: only through the timer.
    std::thread host ([&] { rig.parameter ("low").setValueNotifyingHost (0.1f); });
    host.join();
    // Not yet moved: another thread's write waits for the timer. 0.1 normalised is 1 s.
    EXPECT_DOUBLE_EQ (slider.getMinValue(), 3.5);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return std::abs (slider.getMinValue() - 1.0) < 1e-6; }));
    EXPECT_EQ (control.getValueTextBox (0)->getText(), "1.00 s");
}
