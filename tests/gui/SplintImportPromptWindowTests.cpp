// The offer to import Splint presets in the product's editor on a display: answered with the
// mouse, with the progress window and the notice of failures as real windows.

#include "gui/DisplaySupport.h"
#include "unit/support/SplintPromptTestSupport.h"

#include "core/presets/PresetFile.h"

#include <gtest/gtest.h>

using corvel::SplintPresetConverterComponent;
using namespace shardex::test;

namespace
{
/** The editor in a window of its own, as a host shows it. */
struct ShownEditor : OpenProductEditor
{
    explicit ShownEditor (ShardexProcessor& p) : OpenProductEditor (p)
    {
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessagesUntil ([this] { return editor->isShowing(); });
    }

    ~ShownEditor()
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }
};

/** A click of the real pointer on the middle of a component that lies in a window; the
    condition says when its effect has arrived. */
void click (juce::Component& target, const std::function<bool()>& arrived)
{
    ASSERT_TRUE (clickMouse (target.getScreenBounds().getCentre())) << "xdotool";
    EXPECT_TRUE (pumpMessagesUntil (arrived));
}

juce::Rectangle<int> screenArea (juce::Component& c)
{
    return c.getScreenBounds().expanded (10);
}
}

TEST (SplintImportPromptWindow, NoWithTheBoxTickedByMouseNeverAsksAgain)
{
    InstalledFrameworkLook look;
    EditorSplintWorld world;
    writeSplintPreset (world.splint.getChildFile ("A.qzpreset"));
    auto& p = world.start();
    ShownEditor shown (p);
    auto* prompt = shown.prompt();
    ASSERT_TRUE (prompt != nullptr && pumpMessagesUntil ([&] { return prompt->isShowing(); }));
    pumpMessages (300);
    saveScreenshot ("splint-import-prompt", screenArea (*shown.editor));

    click (prompt->getDontAskAgainBox(), [&] { return prompt->getDontAskAgainBox().getToggleState(); });
    click (prompt->getDialog().getFirstButton(), [&] { return ! prompt->isVisible(); });

    EXPECT_FALSE (prompt->isVisible());
    EXPECT_FALSE (prompt->isImporting());
    EXPECT_EQ (answerStored (p), "1");
    EXPECT_FALSE (world.user.getChildFile ("A.qzpreset").exists());
}

TEST (SplintImportPromptWindow, YesShowsTheProgressWindowThenTheFailuresUntilClosed)
{
    InstalledFrameworkLook look;
    EditorSplintWorld world;

    for (int i = 0; i < 300; ++i)
        writeSplintPreset (world.splint.getChildFile ("Bank/P" + juce::String (i) + ".qzpreset"));

    world.splint.getChildFile ("Broken.qzpreset").replaceWithText ("<Splint><PARAMS drive=");
    auto& p = world.start();
    ShownEditor shown (p);
    auto* prompt = shown.prompt();
    ASSERT_TRUE (prompt != nullptr && pumpMessagesUntil ([&] { return prompt->isShowing(); }));

    click (prompt->getDialog().getSecondButton(), [&] { return ! prompt->isVisible(); });
    EXPECT_EQ (answerStored (p), "0");

    // A window of its own, centred on the display, in front of the editor, which takes no
    // clicks meanwhile.
    auto* progress = prompt->getProgressWindow();
    ASSERT_NE (progress, nullptr);
    EXPECT_TRUE (progress->isShowing());
    EXPECT_TRUE (progress->isOnDesktop());
    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_LE (progress->getScreenBounds().getCentre().getDistanceFrom (display.getCentre()), 1);
    EXPECT_TRUE (shown.editor->isCurrentlyBlockedByAnotherModalComponent());
    saveScreenshot ("splint-import-progress");

    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! prompt->isImporting(); }, 20000));
    EXPECT_EQ (prompt->getProgressWindow(), nullptr);

    auto* notice = prompt->getFailureNotice();
    ASSERT_NE (notice, nullptr);
    EXPECT_TRUE (notice->isShowing());
    EXPECT_TRUE (notice->getMessage().startsWith ("1 "));
    EXPECT_TRUE (shown.editor->isCurrentlyBlockedByAnotherModalComponent());
    saveScreenshot ("splint-import-failures");

    click (*notice->getButton (0), [&] { return prompt->getFailureNotice() == nullptr; });
    EXPECT_FALSE (shown.editor->isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_EQ (corvel::presetfile::findFiles (world.user, ".qzpreset").size(), 300);
}
