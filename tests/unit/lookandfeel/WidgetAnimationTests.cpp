/*
 * Drives ComponentMouseAnimator by hand, calling its mouse handlers and timerCallback directly, to
 * check how hover, press and release progress advance tick by tick and when its timer stops.
 * Further tests cover how a modal menu and visibility change its state, and what happens when a
 * widget is deleted mid-fade. The last tests check the animated button factories' colours, insets
 * and durations, and that right-clicks and Ctrl-clicks count as popup-menu clicks, which the
 * animated buttons ignore while a plain left press fires them before release.
 */
#include "unit/support/LookTestSupport.h"
#include "unit/support/TestSupport.h"

#include "controls/AnimatedFilledPathButton.h"
#include "lookandfeel/AnimatedDrawableButton.h"
#include "lookandfeel/AnimatedToggleButton.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "lookandfeel/PopupMenuClick.h"

#include <gtest/gtest.h>

using corvel::ComponentMouseAnimator;
using shardex::test::mouseEventOn;

namespace
{
// Modifier sets for the mouse events below: a plain left or right button, and left with Ctrl, with
// or without Alt.
const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
const juce::ModifierKeys ctrlLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys ctrlAltLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier
                                      | juce::ModifierKeys::altModifier);

/** A component with an animator attached, as a widget's creator sets it up. */
struct AnimatedWidget
{
    // A 40 by 20 component with the animator attached for the given duration; each tick below
    // counts 40 ms, so 120 ms takes three.
    explicit AnimatedWidget (int durationMs)
    {
        component.setBounds (0, 0, 40, 20);
        animator.attachTo (&component, durationMs, true);
    }

    // The first reading is taken before any tick, so the result holds ticks + 1 values;
    // timerRunning, if given, gets one value after each tick.
    std::vector<float> hoverAfterTicks (int ticks, std::vector<bool>* timerRunning = nullptr)
    {
        std::vector<float> readings { animator.getHoverProgress (true) };

        for (int i = 0; i < ticks; ++i)
        {
            animator.timerCallback();
            readings.push_back (animator.getHoverProgress (true));

            if (timerRunning != nullptr)
                timerRunning->push_back (animator.isTimerRunning());
        }

        return readings;
    }

    juce::Component component;
    ComponentMouseAnimator animator;
};

void expectReadings (const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
{
    // Sizes must match before the values are compared, each within 1e-5.
    ASSERT_EQ (actual.size(), expected.size()) << what;

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1.0e-5f) << what << ", reading " << i;
}
}

TEST (WidgetAnimation, AnAttachedAnimatorRestsUntilAnEvent)
{
    AnimatedWidget w (120);

    // At rest the hover reads 0 while the press and release channels read 1, their finished value.
    EXPECT_EQ (w.animator.getHoverProgress (true), 0.0f);
    EXPECT_EQ (w.animator.getDownProgress (true), 1.0f);
    EXPECT_EQ (w.animator.getUpProgress (true), 1.0f);
    EXPECT_FALSE (w.animator.isTimerRunning());
    EXPECT_EQ (w.animator.getState(), ComponentMouseAnimator::idle);
}

TEST (WidgetAnimation, FadesCountTicksAndStopTheTimerWhenDone)
{
    struct Case { int durationMs; std::vector<float> readings; std::vector<bool> running; };
    // Each tick is 40 ms: 120 ms gives thirds, 100 ms gives 0.4 then 0.8 and is clamped to 1 at
    // 120, and 40 ms finishes in one tick. The timer is off after the tick that reaches 1.
    const Case cases[] = {
        { 120, { 0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f, 1.0f }, { true, true, false, false } },
        { 100, { 0.0f, 0.4f, 0.8f, 1.0f }, { true, true, false } },  // ends on the first tick at or after it
        { 40, { 0.0f, 1.0f }, { false } },
    };

    for (auto& c : cases)
    {
        AnimatedWidget w (c.durationMs);
        w.animator.mouseEnter (mouseEventOn (w.component));
        EXPECT_TRUE (w.animator.isTimerRunning());

        std::vector<bool> running;
        expectReadings (w.hoverAfterTicks ((int) c.running.size(), &running), c.readings, "fade-in");
        EXPECT_EQ (running, c.running) << c.durationMs << " ms";
    }
}

TEST (WidgetAnimation, LeavingFadesOutAndReenteringStartsAgainFromZero)
{
    AnimatedWidget w (120);
    w.animator.mouseEnter (mouseEventOn (w.component));
    w.hoverAfterTicks (3);

    // A second enter while hovered changes nothing.
    w.animator.mouseEnter (mouseEventOn (w.component));
    // Already fully hovered, a second enter starts nothing: the state stays idle and no timer
    // runs.
    EXPECT_EQ (w.animator.getState(), ComponentMouseAnimator::idle);
    EXPECT_FALSE (w.animator.isTimerRunning());

    w.animator.mouseExit (mouseEventOn (w.component));
    EXPECT_FALSE (w.animator.isHovered());
    // Leaving starts from 1 and loses one 40 ms step of 120 on the first tick.
    expectReadings (w.hoverAfterTicks (1), { 1.0f, 2.0f / 3.0f }, "fade-out");

    w.animator.mouseEnter (mouseEventOn (w.component));
    // Re-entering restarts the fade-in from 0 instead of from the 2/3 left by the fade-out.
    expectReadings (w.hoverAfterTicks (3), { 0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f }, "fade-in after re-entering");

    // Presses and releases have their own channels; disabled widgets read at rest.
    w.animator.mouseDown (mouseEventOn (w.component, left));
    w.animator.timerCallback();
    EXPECT_NEAR (w.animator.getDownProgress (true), 1.0f / 3.0f, 1.0e-5f);
    // Passing false reads the disabled values: press at its finished 1 and hover at 0, whatever
    // the progress.
    EXPECT_EQ (w.animator.getDownProgress (false), 1.0f);
    EXPECT_EQ (w.animator.getHoverProgress (false), 0.0f);
    w.animator.mouseUp (mouseEventOn (w.component, left));
    // A release resets the up channel to 0 at once, before any tick.
    EXPECT_EQ (w.animator.getUpProgress (true), 0.0f);
}

TEST (WidgetAnimation, AMenuOpenedByAPressGivesTheHoverBackWhenItCloses)
{
    // JUCE holds back the widget's exit while the menu is modal: once it closes away from the
    // widget (no pointer is over it here), the hover fades out.
    struct Case
    {
        const char* name;
        bool opensOnRelease;
    };

    // The menu is a plain component made modal either before the press or between press and
    // release, to match both ways a widget can open it.
    for (auto c : { Case { "a menu opened on the press", false }, Case { "a menu opened on the release", true } })
    {
        SCOPED_TRACE (c.name);
        AnimatedWidget w (120);
        juce::Component menu;
        w.animator.mouseEnter (mouseEventOn (w.component));
        w.hoverAfterTicks (3);

        if (! c.opensOnRelease)
            menu.enterModalState (false);

        w.animator.mouseDown (mouseEventOn (w.component, left));

        if (c.opensOnRelease)
            menu.enterModalState (false);

        // The release carries no buttons, and with the menu modal no exit reaches the animator, so
        // the hover stays at 1 through four ticks.
        w.animator.mouseUp (mouseEventOn (w.component));
        w.hoverAfterTicks (4);
        EXPECT_EQ (w.animator.getHoverProgress (true), 1.0f) << "hovered while the menu is open";

        // The animator's own timer may tick while the closing is delivered: only the end counts.
        menu.exitModalState (0);
        // Closing the menu is delivered through the message loop, so messages are pumped until the
        // animator reports that it is no longer hovered.
        EXPECT_TRUE (shardex::test::pumpMessagesUntil ([&] { return ! w.animator.isHovered(); }));
        EXPECT_EQ (w.animator.getState(), ComponentMouseAnimator::exit);
        EXPECT_EQ (w.hoverAfterTicks (3).back(), 0.0f) << "faded out after the menu";
    }
}

TEST (WidgetAnimation, ShowingAWidgetStartsItsShownTransition)
{
    AnimatedWidget w (80);
    // Becoming visible starts the shown transition; at 80 ms two ticks finish it and stop the
    // timer.
    w.component.setVisible (true);
    EXPECT_EQ (w.animator.getState(), ComponentMouseAnimator::shown);
    EXPECT_TRUE (w.animator.isTimerRunning());

    w.hoverAfterTicks (2);
    EXPECT_FALSE (w.animator.isTimerRunning());
    w.component.setVisible (false);
    EXPECT_FALSE (w.animator.isTimerRunning()) << "hiding starts nothing";
}

TEST (WidgetAnimation, DeletingAWidgetInMidAnimationIsSafe)
{
    auto button = corvel::makeAnimatedFilledPathButton (corvel::loadBuiltInPath (corvel::BuiltInPath::gear), 120);
    button->setBounds (0, 0, 30, 30);
    // The enter starts the 120 ms timer, and the button is then deleted while it runs; pumping for
    // 150 ms gives any leftover timer more than the full duration to fire.
    button->animator.mouseEnter (mouseEventOn (*button));
    ASSERT_TRUE (button->animator.isTimerRunning());
    button.reset();
    shardex::test::pumpMessages (150);  // a timer left running would call into freed memory

    // An animator that outlives its component does nothing with it.
    auto component = std::make_unique<juce::Component>();
    juce::Component elsewhere;
    ComponentMouseAnimator animator;
    animator.attachTo (component.get(), 120, true);
    // The event names a different component; after the attached component is deleted, the tick and
    // the exit must not touch it.
    animator.mouseEnter (mouseEventOn (elsewhere));
    component.reset();
    animator.timerCallback();
    animator.mouseExit (mouseEventOn (elsewhere));
    EXPECT_TRUE (animator.isHovered()) << "without its component it cannot tell that the mouse left";
}

TEST (WidgetAnimation, DrawableButtonFactoryTakesItsColoursFromTheParentOnce)
{
    juce::Component parent;
    juce::Component firstChild;
    parent.addAndMakeVisible (firstChild);
    parent.setColour (corvel::colourIds::iconOver, juce::Colours::green);
    parent.setColour (corvel::colourIds::iconDown, juce::Colours::red);

    auto button = corvel::createAnimatedDrawableButton (parent, corvel::loadBuiltInPath (corvel::BuiltInPath::undo),
                                                        juce::Colours::blue);
    // Changed after the button was made: the over picture must still be green, so the colours were
    // read only at creation.
    parent.setColour (corvel::colourIds::iconOver, juce::Colours::yellow);

    // The button is added as the parent's second child, after firstChild.
    EXPECT_EQ (parent.getChildComponent (1), button.get());
    EXPECT_TRUE (button->isVisible());
    EXPECT_TRUE (button->getTriggeredOnMouseDown());
    EXPECT_EQ (button->getStyle(), juce::DrawableButton::ImageFitted);

    auto fill = [] (const juce::Drawable* d) { return dynamic_cast<const juce::DrawablePath&> (*d).getFill().colour; };
    EXPECT_EQ (fill (button->getNormalImage()), juce::Colours::blue);
    EXPECT_EQ (fill (button->getOverImage()), juce::Colours::green);
    EXPECT_EQ (fill (button->getDownImage()), juce::Colours::red);
    button->setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (fill (button->getCurrentImage()), juce::Colours::red) << "the pressed picture also shows the on state";

    // Fades in over 90 ms, out over 180 ms.
    auto& animator = button->animator;
    // Six ticks with no event must not build up any progress: the first tick after the enter still
    // reads exactly one 40 ms step.
    for (int i = 0; i < 6; ++i)
        animator.timerCallback();

    animator.mouseEnter (mouseEventOn (*button));
    animator.timerCallback();
    // 40 ms of the 90 ms fade-in; the third tick reaches 120, past 90, so it reads 1.
    EXPECT_NEAR (animator.getHoverProgress (true), 40.0f / 90.0f, 1.0e-5f);
    animator.timerCallback();
    animator.timerCallback();
    EXPECT_EQ (animator.getHoverProgress (true), 1.0f);
    animator.mouseExit (mouseEventOn (*button));
    animator.timerCallback();
    // Fading out over 180 ms, one tick removes 40/180.
    EXPECT_NEAR (animator.getHoverProgress (true), 1.0f - 40.0f / 180.0f, 1.0e-5f);
}

TEST (WidgetAnimation, IconButtonFactoriesSetInsetDurationAndMouseDownTrigger)
{
    const auto path = corvel::loadBuiltInPath (corvel::BuiltInPath::close);
    struct Case { std::unique_ptr<corvel::AnimatedFilledPathButton> button; int inset; int durationMs; };
    // The inset alone gives 120 ms, inset and duration set both, and a duration alone gives no
    // inset.
    Case cases[] = {
        { corvel::makeAnimatedFilledPathButton (path, corvel::IconInset { 2 }), 2, 120 },
        { corvel::makeAnimatedFilledPathButton (path, corvel::IconInset { 1 }, 200), 1, 200 },
        { corvel::makeAnimatedFilledPathButton (path, 140), 0, 140 },
    };

    for (auto& c : cases)
    {
        auto& b = *c.button;
        EXPECT_EQ (b.pathInsets, juce::BorderSize<int> (c.inset));
        EXPECT_TRUE (b.getTriggeredOnMouseDown());
        EXPECT_TRUE (b.normalPath == path && b.onPath == path && b.overPath == path);

        b.animator.mouseDown (mouseEventOn (b, left));
        b.animator.timerCallback();
        // One tick of the press channel is 40 ms of the duration: 1/3 at 120, 0.2 at 200 and about
        // 0.286 at 140.
        EXPECT_NEAR (b.animator.getDownProgress (true), 40.0f / (float) c.durationMs, 1.0e-5f) << c.durationMs;
    }
}

TEST (WidgetAnimation, PopupMenuClicksAreTheRightButtonOrCtrlWithTheLeft)
{
    juce::Component c;
    struct Case { juce::ModifierKeys mods; bool popup; bool ignoredByButtons; };
    // Right-clicks and Ctrl with the left button, with or without Alt, are popup clicks; Alt with
    // the left button and the middle button are not. For every case the buttons ignore exactly the
    // popup clicks.
    const Case cases[] = {
        { right, true, true },
        { ctrlLeft, true, true },
        { left, false, false },
        { ctrlAltLeft, true, true },
        { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier), false, false },
        { juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier), false, false },
    };

    for (auto& c2 : cases)
    {
        EXPECT_EQ (corvel::isPopupMenuClick (mouseEventOn (c, c2.mods)), c2.popup) << c2.mods.getRawFlags();
        EXPECT_EQ (corvel::isIgnoredButtonPress (mouseEventOn (c, c2.mods)), c2.ignoredByButtons) << c2.mods.getRawFlags();
    }
}

TEST (WidgetAnimation, AnimatedButtonsIgnorePopupClicksAndFireOnALeftPress)
{
    corvel::CorvelLookAndFeel look;
    juce::Component parent;
    parent.setLookAndFeel (&look);
    // A toggle, a drawable button from the factory and a path icon button, all run through the
    // same checks.
    std::vector<std::unique_ptr<juce::Button>> buttons;

    auto toggle = std::make_unique<corvel::AnimatedToggleButton> ("toggle");
    toggle->setClickingTogglesState (true);
    toggle->setTriggeredOnMouseDown (true);
    buttons.push_back (std::move (toggle));
    buttons.push_back (corvel::createAnimatedDrawableButton (parent, corvel::loadBuiltInPath (corvel::BuiltInPath::midi),
                                                             juce::Colours::grey));
    auto icon = corvel::makeAnimatedFilledPathButton (corvel::loadBuiltInPath (corvel::BuiltInPath::stereo), 120);
    icon->setClickingTogglesState (true);
    buttons.push_back (std::move (icon));

    for (auto& b : buttons)
    {
        parent.addAndMakeVisible (*b);
        b->setBounds (0, 0, 30, 30);
        int clicks = 0;
        b->onClick = [&clicks] { ++clicks; };
        const bool wasOn = b->getToggleState();
        juce::Component& asComponent = *b;  // buttons keep their mouse handlers protected

        for (auto mods : { right, ctrlLeft, ctrlAltLeft })
        {
            // A popup-style press must neither fire, nor change the toggle state, nor leave the
            // button down.
            asComponent.mouseDown (mouseEventOn (*b, mods));
            EXPECT_EQ (clicks, 0) << b->getName() << " clicked on " << mods.getRawFlags();
            EXPECT_EQ (b->getToggleState(), wasOn);
            EXPECT_FALSE (b->isDown());
        }

        // The buttons fire on the press itself, so one left mouseDown without a release gives
        // exactly one click.
        asComponent.mouseDown (mouseEventOn (*b, left));
        EXPECT_EQ (clicks, 1) << b->getName() << " fires before the release";
        // The handler captures the loop-local counter by reference, so it is cleared before that
        // counter goes out of scope.
        b->onClick = nullptr;
    }

    // The buttons are destroyed while the parent and look still exist, and the parent's look is
    // cleared before the look itself is destroyed.
    buttons.clear();
    parent.setLookAndFeel (nullptr);
}
