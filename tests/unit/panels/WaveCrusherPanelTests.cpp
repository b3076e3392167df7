// The wave-crusher's panel: the reshaped waveset picture, the example waveset, and the latency
// settings overlay with its combo attachment.

#include "unit/support/LookTestSupport.h"
#include "unit/support/PanelTestSupport.h"
#include "unit/support/WavetableFiles.h"

#include "controls/EditorTick.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/ShardexLookAndFeel.h"
#include "panels/ExampleWaveset.h"
#include "panels/WaveCrusherComponent.h"

#include <gtest/gtest.h>

#include <thread>

using namespace shardex::test;

namespace
{
class WaveCrusherPanel : public ::testing::Test
{
protected:
    void tick() { corvel::editortick::of (p).tickNow(); }

    void set (const char* id, float normalised) { rig.parameter (id).setValueNotifyingHost (normalised); }

    /** Makes a table of the test signal the loader's current one, loaded. */
    juce::String loadTestTable()
    {
        auto waves = rig.folders.root.getChildFile ("tables");
        auto file = waves.getChildFile ("t.wav");
        writePcmWav (file, 2048);
        auto& loader = p.getWaveCrusher().getLoader();
        loader.setUpFolders (waves, rig.folders.root.getChildFile ("restored"));
        EXPECT_TRUE (loader.getCurrentWavetable()->waitUntilFinished (5000));
        return file.getFullPathName();
    }

    // The product's look gives the chooser's buttons their colours, as in the editor.
    ShardexLookAndFeel look;
    ScopedDefaultLook defaultLook { look };
    ControlRig rig;
    ShardexProcessor& p = *rig.processor;
};

/** Rows of an outline at height 25: the middle row c = 12. */
constexpr float bandTop = 10.5f, bandBottom = 13.5f;
}

TEST (ExampleWaveset, HoldsItsGivenValuesAndLandmarks)
{
    const std::pair<int, float> given[] = {
        { 0, 0.0f },       { 128, 0.8164f },   { 256, 0.8822f },   { 384, 0.5263f },   { 512, 0.6485f },   { 640, 0.7204f },
        { 768, 0.3607f },  { 896, 0.1979f },   { 1024, 0.1608f },  { 1152, -0.5482f }, { 1280, -0.6849f }, { 1408, -0.5453f },
        { 1536, -0.24f },  { 1664, -0.2048f }, { 1792, -0.331f },  { 1920, -0.3784f }, { 2047, -0.0077f },
    };

    for (auto [index, value] : given)
        EXPECT_NEAR (exampleWaveset[(size_t) index], value, 0.00005f) << index;

    const auto* begin = exampleWaveset.data();
    const auto* end = begin + exampleWavesetSize;
    EXPECT_EQ (std::max_element (begin, end) - begin, 221);
    EXPECT_NEAR (*std::max_element (begin, end), 0.89f, 0.00005f);
    EXPECT_EQ (std::min_element (begin, end) - begin, 1250);
    EXPECT_NEAR (*std::min_element (begin, end), -0.685f, 0.00005f);
    EXPECT_EQ (std::max_element (begin + 500, begin + 800) - begin, 640) << "the second lobe";

    // One zero crossing, near 1070: positive before it, negative after.
    for (int i = 1; i < exampleWavesetSize; ++i)
        EXPECT_EQ (exampleWaveset[(size_t) i] > 0.0f, i < 1070) << i;
}

TEST_F (WaveCrusherPanel, PictureShowsTheCurrentTableFromTheFirstPaint)
{
    const auto path = loadTestTable();
    set (WaveCrusherProcessor::morphId, 1.0f);
    set (WaveCrusherProcessor::pulseWidthId, 0.0f);
    set (WaveCrusherProcessor::syncId, 0.0f);

    // Built after the loader's last change message: it reads the table itself.
    WaveCrusherComponent panel (p);
    auto& display = panel.getDisplay();

    for (int i : { 0, 1000, 2047 })
    {
        EXPECT_FLOAT_EQ (display.getTable().getSample (0, i), quantised (i)) << i;
        EXPECT_FLOAT_EQ (display.getOutput()[(size_t) i], quantised (i)) << "morph 1 plays the table alone";
    }

    EXPECT_LT (display.getOutline().getBounds().getY(), bandTop - 3.0f);

    // Morph 0: the example waveset alone.
    set (WaveCrusherProcessor::morphId, 0.0f);
    EXPECT_FLOAT_EQ (display.getOutput()[221], exampleWaveset[221]);

    // Squeeze at its maximum: silence, the flat band.
    set (WaveCrusherProcessor::pulseWidthId, 1.0f);
    auto bounds = display.getOutline().getBounds();
    EXPECT_FLOAT_EQ (bounds.getY(), bandTop);
    EXPECT_FLOAT_EQ (bounds.getBottom(), bandBottom);

    // Repeat at its maximum, no squeeze: the blend 16 times over the 2048 points.
    set (WaveCrusherProcessor::pulseWidthId, 0.0f);
    set (WaveCrusherProcessor::syncId, 1.0f);
    EXPECT_FLOAT_EQ (display.getOutput()[128 + 221 / 16], exampleWaveset[(221 / 16) * 16]);

    // Moved on another thread: shown at the tick.
    std::thread host ([&] { set (WaveCrusherProcessor::pulseWidthId, 1.0f); });
    host.join();
    EXPECT_NE (display.getOutline().getBounds().getY(), bandTop);
    tick();
    EXPECT_FLOAT_EQ (display.getOutline().getBounds().getY(), bandTop);
    juce::ignoreUnused (path);
}

TEST_F (WaveCrusherPanel, SettingsChoiceIsTheLatencyOptionAndStoresItsDefault)
{
    WaveCrusherComponent panel (p);
    auto& settings = panel.getSettings();
    auto& choice = settings.getChoice();
    auto& option = p.getWaveCrusher().getParameters().latencyOption;

    EXPECT_EQ (settings.getCaption().getText(), "Report Latency:");
    ASSERT_EQ (choice.getNumItems(), 3);
    EXPECT_EQ (choice.getItemText (2), "Only when wavecrush is active");
    EXPECT_EQ (corvel::ControlStyle::of (settings.getCloseButton()).iconBody, corvel::ControlStyle::IconBody::closeTab);
    EXPECT_EQ (panel.getSettingsButton().getTooltip(), "settings");

    // The choice writes the parameter, as one undo step.
    rig.undo().clearUndoHistory();
    choice.setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (rig.getReal (WaveCrusherProcessor::latencyOptionId), 1.0f);
    EXPECT_EQ (p.getWaveCrusher().getLatencyOption(), (int) WaveCrusherProcessor::latencyNever);
    EXPECT_TRUE (rig.undo().canUndo());

    // "Save As Default" keeps "Never" as option 1.
    settings.getDefaultButton().triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return p.getSettings()->getXmlValue (WaveCrusherProcessor::defaultLatencyKey) != nullptr; }));
    EXPECT_EQ (p.getSettings()->getXmlValue (WaveCrusherProcessor::defaultLatencyKey)->getIntAttribute ("option", -1), 1);

    // Automation moves the box at the tick, never from its own thread.
    setFromAnotherThread (*option.parameter, option.range.convertTo0to1 (2.0f));
    EXPECT_EQ (choice.getSelectedItemIndex(), 1);
    tick();
    EXPECT_EQ (choice.getSelectedItemIndex(), 2);
}

TEST_F (WaveCrusherPanel, OpenSettingsDisableThePanelAndClosingAppliesTheEnableRule)
{
    WaveCrusherComponent panel (p);
    panel.setSize (400, 200);
    auto& settings = panel.getSettings();

    // Opened while the block is on (off, the settings button is greyed like the knobs); the
    // switch moved by automation meanwhile.
    for (bool on : { true, false })
    {
        SCOPED_TRACE (on);
        set (WaveCrusherProcessor::activeId, 1.0f);
        EXPECT_TRUE (panel.getSettingsButton().isEnabled());

        panel.getSettingsButton().triggerClick();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return settings.isVisible(); }));
        EXPECT_EQ (enabledStateOfChildrenBut (panel, &settings), "greyed");
        EXPECT_TRUE (settings.isEnabled() && settings.getChoice().isEnabled());

        setFromAnotherThread (rig.parameter (WaveCrusherProcessor::activeId), on ? 1.0f : 0.0f);
        tick();
        EXPECT_EQ (enabledStateOfChildrenBut (panel, &settings), "greyed");

        settings.getCloseButton().triggerClick();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! settings.isVisible(); }));
        EXPECT_TRUE (panel.getHeader().isEnabled());
        EXPECT_EQ (enabledStateOfChildrenBut (panel, &panel.getHeader()), on ? "enabled" : "greyed");
    }
}
