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
struct ShownEditor : OpenEditor
{
    explicit ShownEditor (ShardexProcessor& p) : OpenEditor (p)
    {
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpUntil ([this] { return editor->isShowing(); });
    }

    ~ShownEditor()
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }
};

/** A click of the left button on the middle of a component that lies in a window. */
void click (juce::Component& target)
{
    auto* peer = target.getPeer();
    ASSERT_NE (peer, nullptr) << target.getName();
    const auto at = peer->getComponent().getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();

    for (auto mods : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, juce::MouseInputSource::defaultPressure,
                                0.0f, juce::Time::currentTimeMillis());

    pumpUntil ([] { return false; }, 50);
}

juce::Rectangle<int> screenArea (juce::Component& c)
{
    return c.getScreenBounds().expanded (10);
}
}

TEST (SplintImportPromptWindow, NoWithTheBoxTickedByMouseNeverAsksAgain)
{
    InstalledFrameworkLook look;
    SplintWorld world;
    writeSplintPreset (world.splint.getChildFile ("A.qzpreset"));
    auto& p = world.start();
    ShownEditor shown (p);
    auto* prompt = shown.prompt();
    ASSERT_TRUE (prompt != nullptr && prompt->isShowing());
    pumpUntil ([] { return false; }, 300);
    saveScreenshot ("splint-import-prompt", screenArea (*shown.editor));

    click (prompt->getDontAskAgainBox());
    EXPECT_TRUE (prompt->getDontAskAgainBox().getToggleState());
    click (prompt->getDialog().getFirstButton());

    EXPECT_FALSE (prompt->isVisible());
    EXPECT_FALSE (prompt->isImporting());
    EXPECT_EQ (answerStored (p), "1");
    EXPECT_FALSE (world.user.getChildFile ("A.qzpreset").exists());
}

TEST (SplintImportPromptWindow, YesShowsTheProgressWindowThenTheFailuresUntilClosed)
{
    InstalledFrameworkLook look;
    SplintWorld world;

    for (int i = 0; i < 300; ++i)
        writeSplintPreset (world.splint.getChildFile ("Bank/P" + juce::String (i) + ".qzpreset"));

    world.splint.getChildFile ("Broken.qzpreset").replaceWithText ("<Splint><PARAMS drive=");
    auto& p = world.start();
    ShownEditor shown (p);
    auto* prompt = shown.prompt();
    ASSERT_TRUE (prompt != nullptr && prompt->isShowing());

    click (prompt->getDialog().getSecondButton());
    EXPECT_FALSE (prompt->isVisible());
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

    ASSERT_TRUE (pumpUntil ([&] { return ! prompt->isImporting(); }, 20000));
    EXPECT_EQ (prompt->getProgressWindow(), nullptr);

    auto* notice = prompt->getFailureNotice();
    ASSERT_NE (notice, nullptr);
    EXPECT_TRUE (notice->isShowing());
    EXPECT_TRUE (notice->getMessage().startsWith ("1 "));
    EXPECT_TRUE (shown.editor->isCurrentlyBlockedByAnotherModalComponent());
    saveScreenshot ("splint-import-failures");

    click (*notice->getButton (0));
    EXPECT_TRUE (pumpUntil ([&] { return prompt->getFailureNotice() == nullptr; }));
    EXPECT_FALSE (shown.editor->isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_EQ (corvel::presetfile::findFiles (world.user, ".qzpreset").size(), 300);
}
