// The envelope panel: its layout, the settings overlay that greys the rest of the panel
// while open, and the legacy switch on the processor's parameter.

#include "unit/support/ControlTestSupport.h"
#include "unit/support/PanelTestSupport.h"
#include "unit/support/TestSupport.h"

#include "engine/ShardexProcessor.h"
#include "modulation_ui/EnvControlsComponent.h"
#include "modulation_ui/FramedModulationComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
/** A click on the icon button: it fires on a message of its own. */
void click (juce::Button& button)
{
    // triggerClick only posts the click, so pumpMessages (20) lets that message run before the
    // caller checks the panel's state.
    button.triggerClick();
    pumpMessages (20);
}

// Builds a processor through ControlRig and puts a real EnvControlsComponent for its envelope
// follower into a frame titled "ENV 1", shown at 368 x 170, so each test reaches the panel and the
// frame together.
struct EnvRig
{
    EnvRig()
    {
        frame.setSize (368, 170);
        frame.setVisible (true);
    }

    // Gets the concrete envelope panel back from the frame's content so tests can reach its
    // accessors.
    qz::EnvControlsComponent& panel() const { return *dynamic_cast<qz::EnvControlsComponent*> (frame.getContent()); }

    // Declared before frame on purpose: members are built in declaration order, and frame's
    // initializer already reads rig.processor.
    ControlRig rig;
    qz::FramedModulationComponent frame { new qz::EnvControlsComponent (*rig.processor, rig.processor->getModulationMatrix(),
                                                                        rig.processor->getEnvelopeFollower()),
                                          "ENV 1" };
};
}

TEST (EnvelopePanel, PutsTheGearBottomLeftAndTheOverlayInTheMiddle)
{
    EnvRig env;
    auto& panel = env.panel();
    // Layout is checked at 300 x 100. The 18 x 18 gear sits bottom-left at y = 100 - 18 = 82, and
    // the 180 x 54 overlay is centred at x = (300 - 180) / 2 = 60, y = (100 - 54) / 2 = 23.
    panel.setSize (300, 100);

    EXPECT_EQ (panel.getSettingsButton().getBounds().toString(), "0 82 18 18");
    EXPECT_EQ (panel.getSettings().getBounds().toString(), "60 23 180 54");
    EXPECT_EQ (panel.getGainSlider().getBounds().toString(), "275 10 20 85");
    EXPECT_EQ (panel.getAttackKnob().getBounds().toString(), "20 0 125 95");
    EXPECT_EQ (panel.getReleaseKnob().getBounds().toString(), "145 0 125 95");
    EXPECT_EQ (env.frame.getLed().getTooltip(), "LED indicating the ENV output state");
    EXPECT_EQ (panel.getGainSlider().getLabel().getText(), "A");
}

TEST (EnvelopePanel, TheOpenOverlayGreysTheRestUntilClosedAndMinimizingEnablesItAgain)
{
    EnvRig env;
    auto& panel = env.panel();
    auto& settings = panel.getSettings();
    EXPECT_FALSE (settings.isVisible());
    // Summarises the enabled state of every child except the overlay, so the expected values are
    // just "enabled" or "greyed".
    EXPECT_EQ (enabledStateOfChildrenBut (panel, &settings), "enabled");

    click (panel.getSettingsButton());
    EXPECT_TRUE (settings.isVisible());
    EXPECT_TRUE (settings.isEnabled());
    EXPECT_EQ (enabledStateOfChildrenBut (panel, &settings), "greyed");

    click (settings.getCloseButton());
    EXPECT_FALSE (settings.isVisible());
    EXPECT_EQ (enabledStateOfChildrenBut (panel, &settings), "enabled");

    // Minimized with the overlay open, then shown again: still open, the rest usable.
    click (panel.getSettingsButton());
    // Minimizing hides the frame, and setVisible shows it again. The overlay should then still be
    // open while the rest of the panel is usable again.
    click (env.frame.getMinimizeButton());
    env.frame.setVisible (true);
    EXPECT_TRUE (settings.isVisible());
    EXPECT_EQ (enabledStateOfChildrenBut (panel, &settings), "enabled");
}

TEST (EnvelopePanel, LegacySwitchFollowsTheParameterBothWays)
{
    EnvRig env;
    auto& toggle = env.panel().getSettings().getLegacyToggle().getButton();
    auto* parameter = env.rig.processor->getParameterTree().getParameter (ShardexProcessor::legacyEnvModeId);
    ASSERT_NE (parameter, nullptr);
    // The parameter's normalised value is read as a switch: 0.5 and above counts as on.
    const auto initially = parameter->getValue() >= 0.5f;
    EXPECT_EQ (toggle.getToggleState(), initially);

    toggle.triggerClick();
    // The click reaches the parameter through the message loop, so this polls until the value has
    // flipped from its starting state.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return (parameter->getValue() >= 0.5f) != initially; }));

    // A preset or the host sets it back: the switch shows it.
    parameter->setValueNotifyingHost (initially ? 1.0f : 0.0f);
    // The switch picks up host-side changes on the processor's tick, so each poll forces a tick
    // before it reads the toggle.
    EXPECT_TRUE (pumpMessagesUntil ([&]
    {
        env.rig.processor->getTick().tickNow();
        return toggle.getToggleState() == initially;
    }));
}
