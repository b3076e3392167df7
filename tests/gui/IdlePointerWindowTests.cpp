// An idle editor with the pointer elsewhere asks the X server nothing: the tooltip line, the
// header's arrows and the files menu follow the pointer only while it is over them (JUCE tells
// them when it enters and leaves), and a text field keeps JUCE's desktop asking for the
// pointer ten times a second only while it has the keyboard focus, not for as long as it
// exists. With the pointer over the editor, the tooltip line still follows it, and a tooltip
// that changes under a still pointer; a text field still takes what is typed.

#include "gui/DisplaySupport.h"
#include "gui/PointerQueryCounter.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/TestSupport.h"
#include "unit/support/ThreadWakeUps.h"

#include "editor/PluginFooterComponent.h"
#include "editor/PluginWindowsHolder.h"
#include "plugin/ShardexPlugin.h"
#include "presets_ui/SavePresetWindow.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace shardex::test;

namespace
{
const juce::Point<int> awayFromTheEditor { 1390, 890 };

// JUCE's timer thread wakes ten times a second by itself, and a few times for each callback of
// the parameter tree's flush timer (twice a second at rest): about 20 on a loaded machine. The
// editor's tick watching its window is woken by the message loop, not by that thread (it cost
// it two to four wake-ups a callback, ten callbacks a second); the desktop's pointer polling, at
// fifty callbacks a second for a while after the pointer moved, made it 190.
constexpr double idleTimerWakeUpsPerSecond = 45.0;

struct PointerCheck
{
    int queries;
    double timerWakeUpsPerSecond;
};

PointerCheck countOverTwoSeconds()
{
    const ScopedPointerQueryCounter counter;
    const auto before = threadWakeUps ("JUCE Timer");
    const auto start = juce::Time::getMillisecondCounterHiRes();
    pumpMessages (2000);
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) * 0.001;
    return { counter.count(), (double) (threadWakeUps ("JUCE Timer") - before) / seconds };
}
}

TEST (IdlePointer, AwayTheEditorAsksNothingOverItTheTooltipLineFollows)
{
    ScopedTestFolders folders;
    ScopedHostActive hostActive (true);
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    OpenEditor editor (*p);
    auto& line = editor->getFooter().getTooltipLine();
    line.setDefaultText ("idle");

    ASSERT_TRUE (moveMouse (awayFromTheEditor));
    FocusedOwnerWindow window ({ 40, 40, editor->getWidth(), editor->getHeight() });
    window.addAndMakeVisible (*editor);
    editor->setTopLeftPosition (0, 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->isShowing(); }));
    // Whatever the opening started has run its course: the tick only watches the window.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return p->getTick().getIntervalMs() == corvel::InstanceTick::watchIntervalMs; },
                                    20000));
    // JUCE keeps a window's timer running until it drops the back buffer, 3 s after the last paint.
    pumpMessages (3500);

    const auto away = countOverTwoSeconds();
    EXPECT_EQ (away.queries, 0);
    EXPECT_LT (away.timerWakeUpsPerSecond, idleTimerWakeUpsPerSecond);
    std::cout << "[ wake-ups ] JUCE's timer thread, the pointer away: " << juce::roundToInt (away.timerWakeUpsPerSecond)
              << " a second" << std::endl;

    // Over a control: its tooltip, and a new one under the still pointer.
    auto& button = *editor->getFooter().getPreferencesButton();
    ASSERT_TRUE (moveMouse (button.getScreenBounds().getCentre()));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return line.getShownText() == button.getTooltip(); }))
        << line.getShownText();
    button.setTooltip ("**Preferences** : changed");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return line.getShownText() == "**Preferences** : changed"; }))
        << line.getShownText();

    // Away again: the line empties, and the questions stop.
    ASSERT_TRUE (moveMouse (awayFromTheEditor));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return line.getShownText().isEmpty(); })) << line.getShownText();
    pumpMessages (300);
    EXPECT_EQ (countOverTwoSeconds().queries, 0);

    window.removeChildComponent (editor.get());
}

TEST (IdlePointer, ATextFieldHasTheDesktopAskForThePointerOnlyWhileItHasTheFocus)
{
    ScopedTestFolders folders;
    ScopedHostActive hostActive (true);
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    OpenEditor editor (*p);
    ASSERT_TRUE (moveMouse (awayFromTheEditor));
    FocusedOwnerWindow window ({ 40, 40, editor->getWidth(), editor->getHeight() });
    window.addAndMakeVisible (*editor);
    editor->setTopLeftPosition (0, 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->isShowing(); }));
    pumpMessages (500);

    auto& saveWindow = editor->getWindowsHolder().getSavePresetWindow();
    auto& dialog = saveWindow.getDialog();
    editor->getWindowsHolder().showSaveWindow (saveWindow);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.getNameEditor().isShowing(); }));
    pumpMessages (200);
    ASSERT_TRUE (clickMouse (dialog.getNameEditor().getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.getNameEditor().hasKeyboardFocus (false); }));
    ASSERT_TRUE (runXdotool ({ "type", "--delay", "30", "Dusk" }));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return dialog.getNameEditor().getText() == "Dusk"; }))
        << dialog.getNameEditor().getText();
    EXPECT_GT (countOverTwoSeconds().queries, 0) << "JUCE's own behaviour while a field has the focus";

    ASSERT_TRUE (clickMouse (dialog.getCancelButton().getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! saveWindow.isVisible(); }));
    ASSERT_TRUE (moveMouse (awayFromTheEditor));
    pumpMessages (300);
    EXPECT_EQ (countOverTwoSeconds().queries, 0);

    window.removeChildComponent (editor.get());
}

TEST (IdlePointer, OpeningAndClosingTheEditorAsksNothingOfThePointer)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    OpenEditor { *p }.close();

    // Its viewports and text fields came and went asking the X server where the pointer was,
    // one round trip each, about 80 an opening.
    const ScopedPointerQueryCounter counter;

    for (int i = 0; i < 3; ++i)
    {
        OpenEditor editor (*p);
        const auto firstPaint = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_TRUE (firstPaint.isValid());
    }

    EXPECT_EQ (counter.count(), 0);
}
