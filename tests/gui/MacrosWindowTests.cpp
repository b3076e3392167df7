// The macros panel in a window on the display: a name emptied, then clicked once with the real
// pointer and typed again with the keyboard.

#include "gui/DisplaySupport.h"
#include "unit/support/ControlTestSupport.h"

#include "engine/ShardexProcessor.h"
#include "panels/MacrosComponent.h"

#include "lookandfeel/ShardexLookAndFeel.h"

#include <gtest/gtest.h>

using namespace shardex::test;

TEST (MacrosWindow, AnEmptiedNameIsClickedOnceAndTypedAgain)
{
    ControlRig rig;
    ShardexLookAndFeel look;
    // The theme is set on the window's look and feel, which the panel takes from its parent.
    look.applyTheme (look, 0);
    FocusedOwnerWindow window ({ 40, 40, 400, 180 });
    window.setLookAndFeel (&look);
    MacrosComponent panel (*rig.processor);
    window.addAndMakeVisible (panel);
    panel.setBounds (window.getLocalBounds());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.isShowing(); }));
    pumpMessages (200);

    auto& caption = panel.getMacro (2).getNameLabel();
    // A synchronous notification writes the emptied name through to the processor at once, so the
    // next line can check it without pumping messages.
    caption.setText ({}, juce::sendNotificationSync);
    ASSERT_EQ (rig.processor->getMacroNames()[2], "");

    ASSERT_TRUE (clickMouse (caption.getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return caption.isBeingEdited(); }));
    EXPECT_EQ (caption.getCurrentTextEditor()->getJustificationType(), juce::Justification::centred);

    ASSERT_TRUE (runXdotool ({ "type", "--delay", "30", "lead" }));
    // Its result is not checked; the Return and the name check that follow carry the outcome.
    pumpMessagesUntil ([&] { return caption.getCurrentTextEditor()->getText() == "lead"; });
    pumpMessages (200);  // on the screen
    saveScreenshot ("macros-name-being-typed", window.getScreenBounds());
    ASSERT_TRUE (runXdotool ({ "key", "Return" }));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return rig.processor->getMacroNames()[2] == "lead"; }));
    EXPECT_FALSE (caption.isBeingEdited());
    EXPECT_EQ (caption.getText(), "lead");
    // The window's look and feel is cleared before the local look and feel is destroyed.
    window.setLookAndFeel (nullptr);
}
