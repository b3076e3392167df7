// The modulators' gallery with the product's six frames, headless: its grid, a thumbnail's click
// and the frame's "Minimize", the pictures and their display scale, pictures that follow every
// change of their modulator's settings, the Alt-drop copy of one
// modulator's settings onto another (order, refusals, undo, gestures) and the tab strip beside
// it (reveals, hiding, resizes, clicks, a strip gone while reveals wait).

#include "unit/support/ControlTestSupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/LookTestSupport.h"
#include "unit/support/RecordingPeer.h"

#include "controls/EditorTick.h"
#include "lookandfeel/ShardexLookAndFeel.h"
#include "modulation/LfoProcessor.h"
#include "modulation/StepSequencerProcessor.h"
#include "modulation_ui/ModulatorFrames.h"
#include "modulation_ui/ModulatorSettingsCopy.h"
#include "modulation_ui/ModulatorsDynamicTabs.h"
#include "modulation_ui/ModulatorsGallery.h"
#include "modulation_ui/SourceDisplayPoll.h"
#include "unit/support/ConnectionRowSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

using namespace shardex::test;

namespace
{
/** The product's six frames in a gallery of 368 x 170, under the product look. */
struct GalleryRig
{
    GalleryRig()
    {
        look.applyTheme (look, 0);
        gallery.setLookAndFeel (&look);
        qz::addModulatorFrames (*rig.processor, gallery);
        gallery.setSize (368, 170);
    }

    ~GalleryRig() { gallery.setLookAndFeel (nullptr); }

    qz::ModulatorThumbnail& thumbnail (int index) const { return *gallery.getThumbnail (index); }

    /** What the drag-and-drop container hands a thumbnail when another is dropped on it. */
    juce::DragAndDropTarget::SourceDetails altDragOf (int index) const
    {
        return { juce::var (thumbnail (index).getTitleLabel().getText()), &thumbnail (index), {} };
    }

    /** Drops thumbnail `from` on thumbnail `to`, as the container does when `to` is interested. */
    bool drop (int from, int to) const
    {
        const auto details = altDragOf (from);

        if (! thumbnail (to).isInterestedInDragSource (details))
            return false;

        thumbnail (to).itemDragEnter (details);
        thumbnail (to).itemDropped (details);
        return true;
    }

    juce::Array<float> valuesOf (const qz::ModulationSource& source) const
    {
        juce::Array<float> values;

        for (const auto& id : qz::ModulatorSettingsCopy::copyOrderOf (source))
            values.add (rig.parameter (id).getValue());

        return values;
    }

    /** Gives every parameter of the source a value of its own, stepping from `start`. */
    void spread (const qz::ModulationSource& source, float start) const
    {
        auto value = start;

        for (const auto& id : qz::ModulatorSettingsCopy::copyOrderOf (source))
        {
            auto& p = rig.parameter (id);
            p.setValueNotifyingHost (p.convertTo0to1 (p.convertFrom0to1 (value)));
            value = std::fmod (value + 0.37f, 1.0f);
        }
    }

    ControlRig rig;
    ShardexLookAndFeel look;
    qz::ModulatorsGallery gallery;
};

juce::StringArray titlesOf (const qz::ModulatorsGallery& gallery)
{
    juce::StringArray titles;

    for (int i = 0; i < gallery.getNumModulators(); ++i)
        titles.add (gallery.getThumbnail (i)->getTitleLabel().getText());

    return titles;
}

bool allThumbnailsVisible (const qz::ModulatorsGallery& gallery, bool visible)
{
    for (int i = 0; i < gallery.getNumModulators(); ++i)
        if (gallery.getThumbnail (i)->isVisible() != visible)
            return false;

    return true;
}
}

TEST (ModulatorsGallery, LaysTheThumbnailsOutInTwoColumnsWithAGapOfEightHundredthsOfTheHeight)
{
    GalleryRig g;
    EXPECT_EQ (titlesOf (g.gallery), juce::StringArray ({ "LFO 1", "LFO 2", "LFO 3", "SEQ 1", "SEQ 2", "ENV 1" }));

    struct Case { int height, gap; };

    for (auto c : { Case { 170, 13 }, Case { 12, 0 } })
    {
        g.gallery.setSize (368, c.height);
        EXPECT_EQ (qz::ModulatorsGallery::gapForHeight (c.height), c.gap);

        const auto first = g.thumbnail (0).getBounds(), second = g.thumbnail (1).getBounds(), third = g.thumbnail (2).getBounds();
        const auto last = g.thumbnail (5).getBounds();
        EXPECT_EQ (first.getPosition(), juce::Point<int>()) << c.height;
        EXPECT_NEAR (second.getX() - first.getRight(), c.gap, 1) << c.height;
        EXPECT_EQ (third.getX(), 0) << c.height;
        EXPECT_NEAR (third.getY() - first.getBottom(), c.gap, 1) << c.height;
        EXPECT_NEAR (last.getRight(), 368, 1) << c.height;
        EXPECT_NEAR (last.getBottom(), c.height, 1) << c.height;
        EXPECT_NEAR (first.getWidth(), (368 - c.gap) / 2, 1) << c.height;
        EXPECT_NEAR (first.getHeight(), (c.height - 2 * c.gap) / 3, 1) << c.height;

        // Every frame covers the gallery.
        EXPECT_EQ (g.gallery.getModulator (3)->getBounds(), g.gallery.getLocalBounds());
    }

    g.gallery.setSize (368, 170);
    EXPECT_EQ (g.thumbnail (0).getBounds().toString(), "0 0 178 48");
    // The card: picture in the lower three quarters, the handle and LED squares in the title.
    auto& t = g.thumbnail (0);
    EXPECT_EQ (t.getPicture().getBounds().toString(), "0 12 178 36");
    EXPECT_EQ (t.getTitleLabel().getBounds().toString(), "0 0 178 12");
    EXPECT_EQ (t.getDragHandle().getBounds().toString(), "5 2 8 8");
    EXPECT_EQ (t.getLed().getBounds().toString(), "165 2 8 8");
    EXPECT_EQ (t.getEnlargeIcon().getBounds().toString(), "77 18 24 24");
}

TEST (ModulatorsGallery, AThumbnailClickShowsItsFrameAloneAndMinimizeBringsTheThumbnailsBack)
{
    GalleryRig g;
    ASSERT_EQ (g.gallery.getShownModulator(), nullptr);
    ASSERT_TRUE (allThumbnailsVisible (g.gallery, true));

    g.thumbnail (3).mouseDown (mouseEventOn (g.thumbnail (3), juce::ModifierKeys::leftButtonModifier));
    auto* shown = g.gallery.getShownModulator();
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->getName(), "SEQ 1");

    for (int i = 0; i < g.gallery.getNumModulators(); ++i)
        EXPECT_EQ (g.gallery.getModulator (i)->isVisible(), i == 3) << i;

    EXPECT_TRUE (allThumbnailsVisible (g.gallery, false));
    EXPECT_FALSE (g.thumbnail (3).isPolling());

    // Alt held, or a press on the handle, is the start of a drag, not a click.
    shown->getMinimizeButton().triggerClick();
    pumpMessages (20);
    ASSERT_TRUE (allThumbnailsVisible (g.gallery, true));
    EXPECT_TRUE (g.thumbnail (3).needsNewSnapshot());
    EXPECT_TRUE (g.thumbnail (3).isPolling());

    g.thumbnail (2).mouseDown (mouseEventOn (g.thumbnail (2), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier)));
    auto& handle = g.thumbnail (2).getDragHandle();
    g.thumbnail (2).mouseDown (mouseEventOn (handle, juce::ModifierKeys::leftButtonModifier).getEventRelativeTo (&handle));
    EXPECT_EQ (g.gallery.getShownModulator(), nullptr);
}

TEST (ModulatorsGallery, PicturesAreTakenWhenAskedAtTheScaleOfTheFramesDisplayAndOneWithoutDisplays)
{
    GalleryRig g;
    auto& t = g.thumbnail (0);
    const auto content = g.gallery.getModulator (0)->getContent()->getLocalBounds();
    ASSERT_FALSE (content.isEmpty());

    struct Case { std::vector<corvel::platform::Display> displays; float scale; };

    for (const auto& c : { Case { {}, 1.0f }, Case { { makeDisplay ({ 0, 0, 1400, 900 }, 2.0) }, 2.0f } })
    {
        corvel::platform::setDisplaysForTests (juce::Array<corvel::platform::Display> (c.displays.data(), (int) c.displays.size()));
        t.getFrame().sendSynchronousChangeMessage();  // the frame changed
        ASSERT_TRUE (t.needsNewSnapshot());
        t.updateOnTick();
        EXPECT_FALSE (t.needsNewSnapshot());
        EXPECT_EQ (t.getFrameDisplayScale(), c.scale);
        EXPECT_EQ (t.getPicture().getImage().getWidth(), juce::roundToInt ((float) content.getWidth() * c.scale));
        EXPECT_EQ (t.getPicture().getImage().getHeight(), juce::roundToInt ((float) content.getHeight() * c.scale));
    }

    corvel::platform::setDisplaysForTests (std::nullopt);

    // Nothing asked: the next tick takes no picture.
    const auto picture = t.getPicture().getImage();
    t.updateOnTick();
    EXPECT_EQ (t.getPicture().getImage(), picture);

    // A hidden thumbnail takes none either, even when asked.
    g.gallery.showModulator (1);
    t.getFrame().sendSynchronousChangeMessage();
    t.updateOnTick();
    EXPECT_TRUE (t.needsNewSnapshot());
    EXPECT_EQ (t.getPicture().getImage(), picture);
}

TEST (ModulatorsGallery, AThumbnailsPictureFollowsEveryChangeOfItsModulatorsSettings)
{
    GalleryRig g;
    auto& p = *g.rig.processor;

    // LFO 1 synced at a note value, kept as a preset; then free at 2 Hz, as it starts.
    g.rig.setReal ("lfo0SyncOrFree", 1.0f);
    g.rig.setReal ("lfo0SyncedPeriod", 7.0f);
    g.rig.flushToTree();
    const auto synced = p.getPresetManager()->getRoots().getUserPresetFile ({}, "synced lfo");
    ASSERT_TRUE (p.getPresetManager()->getFileOperations().savePreset (synced));

    struct Change
    {
        const char* what;
        int thumbnail;
        std::function<void()> before, make;
    };

    const Change changes[] = {
        { "a preset load", 0, {}, [&] { p.getPresetManager()->getCurrentPreset().loadPresetFile (synced, &g.rig.undo()); } },
        { "an undo", 0,
          [&]
          {
              g.rig.setReal ("lfo0Waveform", 3.0f);
              g.rig.flushToTree();
          },
          [&] { g.rig.undo().undo(); } },
        { "an Alt-drop of LFO 2 on LFO 1", 0, {}, [&] { g.drop (1, 0); } },
        { "the host from its own thread, shown at the tick", 3, {},
          [&]
          {
              std::thread host ([&] { g.rig.setReal ("stepSequencer0NumSteps", 5.0f); });
              host.join();
              p.getTick().tickNow();
          } },
    };

    for (auto& change : changes)
    {
        SCOPED_TRACE (change.what);
        auto& t = g.thumbnail (change.thumbnail);
        g.rig.undo().beginNewTransaction();
        g.rig.setReal ("lfo0SyncOrFree", 0.0f);
        g.rig.setReal ("lfo0FreeRate", 2.0f);
        g.rig.setReal ("lfo0Waveform", 0.0f);
        g.rig.setReal ("lfo1SyncOrFree", 1.0f);
        g.rig.flushToTree();
        g.rig.undo().beginNewTransaction();

        if (change.before)
            change.before();

        // A picture of the panel as it is now.
        p.getTick().tickNow();
        t.getFrame().sendSynchronousChangeMessage();
        t.updateOnTick();
        ASSERT_FALSE (t.needsNewSnapshot());
        const auto before = t.getPicture().getImage();

        change.make();
        EXPECT_TRUE (t.needsNewSnapshot());
        t.updateOnTick();

        auto* panel = t.getFrame().getContent();
        const auto now = panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);
        EXPECT_FALSE (samePixels (now, before)) << "the panel shows the change";
        EXPECT_TRUE (samePixels (t.getPicture().getImage(), now)) << "the picture shows what the panel shows";

        // Nothing changed since: no picture is taken.
        EXPECT_FALSE (t.needsNewSnapshot());
    }
}

TEST (ModulatorsGallery, ThumbnailLedFollowsTheFramesRuleFromTheFirstTick)
{
    GalleryRig g;
    auto& t = g.thumbnail (0);
    auto& source = g.rig.processor->getLfo (0);
    const auto base = g.look.findColour (corvel::colourIds::modulatorThumbnail);

    // Silence shows at the first tick too; a loud peak is clamped; a move of a hundredth is not.
    for (auto [left, right] : { std::pair { 0.0f, 0.0f }, std::pair { 0.4f, 1.7f }, std::pair { 0.405f, 1.7f } })
    {
        const auto shownLeft = t.getLed().getSegmentColour (1);
        source.displayLeft = left;
        source.displayRight = right;
        t.followLed();

        if (left == 0.405f)
            EXPECT_EQ (t.getLed().getSegmentColour (1), shownLeft);
        else
            EXPECT_EQ (t.getLed().getSegmentColour (1), qz::SourceLedFollower::colourFor (base, &source, left));

        EXPECT_EQ (t.getLed().getSegmentColour (2), qz::SourceLedFollower::colourFor (base, &source, std::min (1.0f, right)));
    }
}

// With modulators playing, a tick repaints the LEDs that changed, each in its own bounds, in one
// paint: a region around several LEDs would paint the titles, pictures and cards between them.
// What those paints leave on screen is what a paint of the whole window shows.
TEST (ModulatorsGallery, ATickRepaintsOnlyTheLedsThatChangedEachInItsOwnBoundsInOnePaint)
{
    struct Case
    {
        const char* what;
        std::vector<int> changed;
    };

    const Case cases[] = {
        { "none", {} },
        { "one", { 0 } },
        { "two in opposite corners", { 0, 5 } },
        { "two side by side", { 2, 3 } },
        { "all six", { 0, 1, 2, 3, 4, 5 } },
    };

    GalleryRig g;
    RecordingWindow window;
    window.setSize (g.gallery.getWidth(), g.gallery.getHeight());
    window.addAndMakeVisible (g.gallery);
    auto& peer = window.open();
    auto& tick = corvel::editortick::of (g.gallery);

    // Far enough apart to recolour an LED of either range of outputs.
    std::vector<float> shown (6, -0.9f);
    const auto show = [&] (int i)
    {
        auto* source = g.thumbnail (i).getFrame().getSource();
        source->displayLeft = shown[(size_t) i];
        source->displayRight = shown[(size_t) i];
    };

    for (int i = 0; i < 6; ++i)
        show (i);

    // The modulators start showing, the pictures are taken, the first levels shown.
    tick.tickNow();
    tick.tickNow();
    peer.performAnyPendingRepaintsNow();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::int64 ledsArea = 0;

        for (auto i : c.changed)
        {
            shown[(size_t) i] = -shown[(size_t) i];
            show (i);
            ledsArea += g.thumbnail (i).getLed().getWidth() * g.thumbnail (i).getLed().getHeight();
        }

        peer.paints.clear();
        tick.tickNow();

        EXPECT_TRUE (peer.getPendingRegion().isEmpty());

        if (c.changed.empty())
        {
            EXPECT_TRUE (peer.paints.empty());
            continue;
        }

        ASSERT_EQ (peer.paints.size(), 1u);
        const auto& painted = peer.paints.front();
        juce::int64 paintedArea = 0;

        for (const auto& r : painted)
            paintedArea += r.getWidth() * r.getHeight();

        EXPECT_LE (paintedArea, ledsArea);

        for (auto i : c.changed)
            EXPECT_TRUE (painted.containsRectangle (window.getLocalArea (&g.thumbnail (i).getLed(), g.thumbnail (i).getLed().getLocalBounds())))
                << "LED " << i;
    }

    const auto whole = window.createComponentSnapshot (window.getLocalBounds());
    ASSERT_EQ (peer.backBuffer.getBounds(), whole.getBounds());
    int differing = 0;

    for (int y = 0; y < whole.getHeight(); ++y)
        for (int x = 0; x < whole.getWidth(); ++x)
            differing += peer.backBuffer.getPixelAt (x, y) != whole.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0);
}

// The modulation area around the gallery is buffered to an image, which the window's paint of a
// few LEDs fills through its regions (the build's JUCE no longer draws the image whole): what
// those paints leave is what a paint of the whole window shows, whether the buffered parent is
// opaque or not.
TEST (ModulatorsGallery, LedsRepaintedThroughABufferedParentLeaveWhatAWholePaintShows)
{
    for (const auto opaque : { true, false })
    {
        SCOPED_TRACE (opaque ? "opaque" : "not opaque");
        GalleryRig g;

        // An opaque component paints every pixel opaque: its image is not cleared first.
        struct Area : juce::Component
        {
            void paint (juce::Graphics& gr) override { gr.fillAll (juce::Colours::teal.withAlpha (isOpaque() ? 1.0f : 0.7f)); }
        };

        Area area;
        area.setOpaque (opaque);
        area.setBufferedToImage (true);
        area.setBounds (7, 5, g.gallery.getWidth() + 10, g.gallery.getHeight() + 10);
        g.gallery.setTopLeftPosition (5, 5);
        area.addAndMakeVisible (g.gallery);

        RecordingWindow window;
        window.setSize (area.getRight() + 7, area.getBottom() + 5);
        window.addAndMakeVisible (area);
        auto& peer = window.open();
        auto& tick = corvel::editortick::of (g.gallery);

        for (auto level : { -0.9f, 0.9f, -0.9f })
        {
            for (int i = 0; i < 6; ++i)
            {
                auto* source = g.thumbnail (i).getFrame().getSource();
                source->displayLeft = level;
                source->displayRight = (i % 2 == 0) ? level : -level;
            }

            peer.paints.clear();
            tick.tickNow();
            peer.performAnyPendingRepaintsNow();
        }

        ASSERT_EQ (peer.paints.size(), 1u) << "the last tick repaints the LEDs, in one paint";
        EXPECT_GT (peer.paints.front().getNumRectangles(), 1);

        const auto whole = window.createComponentSnapshot (window.getLocalBounds());
        ASSERT_EQ (peer.backBuffer.getBounds(), whole.getBounds());
        int differing = 0;

        for (int y = 0; y < whole.getHeight(); ++y)
            for (int x = 0; x < whole.getWidth(); ++x)
                differing += peer.backBuffer.getPixelAt (x, y) != whole.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0);
    }
}

// A thumbnail under a window of the editor (the presets browser) shows nothing, so its
// modulator may pause; one the window leaves a part of, or one over it, still shows.
TEST (ModulatorsGallery, AThumbnailIsOutOfSightOnlyUnderAComponentThatCoversItWhole)
{
    struct Opaque : juce::Component { Opaque() { setOpaque (true); } };
    struct Window : juce::DocumentWindow { Window() : juce::DocumentWindow ("w", juce::Colours::grey, 0, false) { setOpaque (false); } };

    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<juce::Component>()> make;
        juce::Rectangle<int> bounds;
        bool above, visible, covered;
    };

    const Case cases[] = {
        { "an opaque panel over the whole of it", [] { return std::make_unique<Opaque>(); }, { 0, 0, 300, 200 }, true, true, true },
        { "a window, rounded corners and all", [] { return std::make_unique<Window>(); }, { 10, 10, 200, 150 }, true, true, true },
        { "a window leaving a part of it", [] { return std::make_unique<Window>(); }, { 60, 10, 200, 150 }, true, true, false },
        { "a hidden window", [] { return std::make_unique<Window>(); }, { 0, 0, 300, 200 }, true, false, false },
        { "a window below it", [] { return std::make_unique<Window>(); }, { 0, 0, 300, 200 }, false, true, false },
        { "a transparent component", [] { return std::make_unique<juce::Component>(); }, { 0, 0, 300, 200 }, true, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::Component editor, area, thumbnail;
        editor.setSize (300, 200);
        area.setBounds (20, 100, 200, 80);  // the thumbnail at (50, 110) in the editor
        thumbnail.setBounds (30, 10, 100, 40);
        area.addAndMakeVisible (thumbnail);
        auto other = c.make();
        other->setBounds (c.bounds);
        other->setVisible (c.visible);
        editor.addChildComponent (*other);
        editor.addAndMakeVisible (area, c.above ? 0 : -1);
        EXPECT_EQ (qz::SourceDisplayPoll::isCoveredByComponentAbove (thumbnail), c.covered);
    }
}

// The thumbnails keep their modulators running only while shown; a modulator that a connection
// reads sounds the same, to the bit, whether any thumbnail shows it or not.
TEST (ModulatorsGallery, ShowingOrPausingAModulatorLeavesWhatAConnectionDoesToTheSoundAsItWas)
{
    ControlRig shownNever, shownAtTimes;

    for (auto* rig : { &shownNever, &shownAtTimes })
    {
        rig->processor->setRateAndBufferSizeDetails (48000.0, 256);
        rig->processor->prepareToPlay (48000.0, 256);
        addConnection (rig->processor->getModulationMatrix(), "LfoProcessor0", "bitCrusherDrive", 0.5, 0.0)
            .setProperty (qz::ModulationIds::active, true, nullptr);
        rig->setReal ("lfo0FreeRate", 3.0f);
        rig->flushToTree();
    }

    juce::MidiBuffer midi;
    std::optional<qz::ModulationSource::DisplayUse> shown;
    double phase = 0.0;

    for (int block = 0; block < 200; ++block)
    {
        // Shown for a few blocks, out of sight for a few (a window opened over it, closed).
        if (block % 7 == 0)
            shown.reset();
        else if (block % 7 == 3)
            shown.emplace (shownAtTimes.processor->getLfo (0));

        juce::AudioBuffer<float> a (2, 256), b (2, 256);

        for (int i = 0; i < 256; ++i, phase += 0.05)
            for (int channel = 0; channel < 2; ++channel)
            {
                a.setSample (channel, i, 0.3f * (float) std::sin (phase + channel));
                b.setSample (channel, i, 0.3f * (float) std::sin (phase + channel));
            }

        shownNever.processor->processBlock (a, midi);
        shownAtTimes.processor->processBlock (b, midi);

        for (int channel = 0; channel < 2; ++channel)
            ASSERT_EQ (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), 256 * sizeof (float)), 0)
                << "block " << block << ", channel " << channel;
    }
}

//==============================================================================
TEST (ModulatorSettingsCopy, CopiesEachKindsParametersSyncSwitchFirstInTheirOrder)
{
    ControlRig rig;
    auto& p = *rig.processor;

    EXPECT_EQ (qz::ModulatorSettingsCopy::copyOrderOf (p.getLfo (2)),
               juce::StringArray ({ "lfo2SyncOrFree", "lfo2FreeRate", "lfo2SyncedPeriod", "lfo2PhaseOffset", "lfo2PhaseRight",
                                    "lfo2Gain", "lfo2Waveform" }));

    // A sequencer's list from the last entry to the first, its mode switch taken out in front.
    const auto seq = qz::ModulatorSettingsCopy::copyOrderOf (p.getStepSequencer (1));
    ASSERT_EQ (seq.size(), 71);
    juce::StringArray expected { "stepSequencer1SyncOrFree" };

    for (int step = 15; step >= 0; --step)
        for (auto side : { "R", "L" })
            expected.add ("stepSequencer1StepActive" + juce::String (step) + side);

    for (int step = 15; step >= 0; --step)
        for (auto side : { "R", "L" })
            expected.add ("stepSequencer1StepGain" + juce::String (step) + side);

    expected.addArray ({ "stepSequencer1Direction", "stepSequencer1NumSteps", "stepSequencer1Gain", "stepSequencer1StereoMode",
                         "stepSequencer1SyncedPeriod", "stepSequencer1FreeRate" });
    EXPECT_EQ (seq.joinIntoString (" "), expected.joinIntoString (" "));

    auto& env = p.getEnvelopeFollower();
    EXPECT_EQ (qz::ModulatorSettingsCopy::copyOrderOf (env).size(), 3);

    // Refused: the same modulator, two kinds, the envelope follower onto itself.
    EXPECT_FALSE (qz::ModulatorSettingsCopy::copy (p.getLfo (0), p.getLfo (0)));
    EXPECT_FALSE (qz::ModulatorSettingsCopy::copy (p.getLfo (0), p.getStepSequencer (0)));
    EXPECT_FALSE (qz::ModulatorSettingsCopy::copy (env, env));
}

TEST (ModulatorSettingsCopy, AnAltDropOfLfo1OnLfo3CopiesItsSevenValuesAsOneUndoStepWithAGestureEach)
{
    GalleryRig g;
    auto& p = *g.rig.processor;
    g.spread (p.getLfo (0), 0.11f);
    g.spread (p.getLfo (1), 0.23f);
    g.spread (p.getLfo (2), 0.61f);
    g.rig.flushToTree();
    const auto lfo2 = g.valuesOf (p.getLfo (1)), lfo3 = g.valuesOf (p.getLfo (2));
    ASSERT_NE (g.valuesOf (p.getLfo (0)), lfo3);

    // An edit just before, which the copy's undo must leave alone.
    g.rig.undo().beginNewTransaction();
    g.rig.setReal ("lfo0Gain", 0.5f);
    g.rig.flushToTree();
    const auto lfo1 = g.valuesOf (p.getLfo (0));

    GestureLog log (p);
    ASSERT_TRUE (g.drop (0, 2));
    EXPECT_EQ (g.valuesOf (p.getLfo (2)), lfo1);
    EXPECT_EQ (g.valuesOf (p.getLfo (1)), lfo2);
    EXPECT_TRUE (g.thumbnail (2).needsNewSnapshot());
    EXPECT_FALSE (g.thumbnail (2).isDropHighlighted());

    // Every parameter inside a gesture of its own (the mode switch's write-back may add values).
    juce::StringArray gestures;

    for (const auto& e : log.events)
        if (! e.startsWith ("value"))
            gestures.add (e);

    juce::StringArray expected;

    for (const auto& id : qz::ModulatorSettingsCopy::copyOrderOf (p.getLfo (2)))
        expected.addArray ({ "begin " + id, "end " + id });

    EXPECT_EQ (gestures, expected);

    // One undo takes the whole copy back, and only the copy.
    g.rig.undo().undo();

    EXPECT_EQ (g.valuesOf (p.getLfo (2)), lfo3);
    EXPECT_EQ (g.valuesOf (p.getLfo (0)), lfo1);

    g.rig.undo().redo();
    EXPECT_EQ (g.valuesOf (p.getLfo (2)), lfo1);
}

TEST (ModulatorSettingsCopy, SequencersCopyAllSeventyOneValuesRatesIncludedAcrossSyncedAndFree)
{
    for (const auto fromSynced : { true, false })
    {
        GalleryRig g;
        auto& p = *g.rig.processor;
        g.spread (p.getStepSequencer (0), 0.13f);
        g.spread (p.getStepSequencer (1), 0.71f);
        g.rig.setReal ("stepSequencer0SyncOrFree", fromSynced ? 1.0f : 0.0f);
        g.rig.setReal ("stepSequencer1SyncOrFree", fromSynced ? 0.0f : 1.0f);
        g.rig.setReal ("stepSequencer0FreeRate", g.rig.parameter ("stepSequencer0FreeRate").convertFrom0to1 (0.3f));
        g.rig.setReal ("stepSequencer0SyncedPeriod", g.rig.parameter ("stepSequencer0SyncedPeriod").convertFrom0to1 (0.4f));
        const auto from = g.valuesOf (p.getStepSequencer (0));
        ASSERT_NE (g.valuesOf (p.getStepSequencer (1)), from);

        ASSERT_TRUE (g.drop (3, 4)) << fromSynced;
        EXPECT_EQ (g.valuesOf (p.getStepSequencer (1)), from) << fromSynced;
    }
}

TEST (ModulatorSettingsCopy, ThumbnailsRefuseOtherKindsThemselvesAndModulationDrags)
{
    GalleryRig g;
    auto& p = *g.rig.processor;
    g.spread (p.getLfo (0), 0.11f);
    const auto seq1 = g.valuesOf (p.getStepSequencer (0));
    const auto lfo1 = g.valuesOf (p.getLfo (0));

    EXPECT_FALSE (g.drop (0, 3));  // LFO 1 over SEQ 1
    EXPECT_FALSE (g.drop (0, 0));  // over itself
    EXPECT_FALSE (g.drop (5, 5));  // the envelope follower has no partner
    EXPECT_FALSE (g.thumbnail (2).isInterestedInDragSource (dragOf ("LfoProcessor0", {}, &g.thumbnail (0).getDragHandle())));
    EXPECT_FALSE (g.thumbnail (3).isDropHighlighted());

    // A drop that reaches it anyway from a handle copies nothing.
    g.thumbnail (2).itemDropped (dragOf ("LFO 1", {}, &g.thumbnail (0).getDragHandle()));
    EXPECT_NE (g.valuesOf (p.getLfo (2)), lfo1);
    EXPECT_EQ (g.valuesOf (p.getStepSequencer (0)), seq1);

    // A disabled thumbnail takes nothing.
    g.thumbnail (2).setEnabled (false);
    EXPECT_FALSE (g.drop (0, 2));
}

//==============================================================================
namespace
{
/** The strip beside the gallery, on a clock the test moves. */
struct TabsRig : GalleryRig
{
    TabsRig()
    {
        strip = std::make_unique<qz::ModulatorsDynamicTabs> (gallery);
        strip->setClock ([this] { return clock; });
        strip->setBounds (0, 0, 58, 170);
    }

    ~TabsRig() { strip.reset(); }

    static bool animatorIdle() { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }

    bool allTabsAt (bool shown) const
    {
        for (int i = 0; i < strip->getNumTabs(); ++i)
            if (strip->getTab (i)->getBounds() != (shown ? strip->getShownBounds (i) : strip->getParkedBounds (i)))
                return false;

        return true;
    }

    double clock = 1000.0;
    std::unique_ptr<qz::ModulatorsDynamicTabs> strip;
};
}

TEST (ModulatorTabs, ShowSlidesEveryTabInOneAfterTheOtherAndAResizeParksThemAtOnce)
{
    TabsRig r;
    auto& strip = *r.strip;
    ASSERT_EQ (strip.getNumTabs(), 6);
    EXPECT_EQ (strip.getTab (3)->getLabel().getText(), "SEQ 1");
    EXPECT_FALSE (strip.isVisible());
    EXPECT_TRUE (r.allTabsAt (false));
    // Six tabs share the inner height, the first two pixels below the top.
    EXPECT_EQ (strip.getShownBounds (0).toString(), "0 2 58 26");
    EXPECT_EQ (strip.getShownBounds (5).toString(), "0 137 58 26");
    EXPECT_EQ (strip.getParkedBounds (0).toString(), "58 3 58 25");

    strip.showTabs (true, false);
    EXPECT_TRUE (strip.isVisible());
    EXPECT_TRUE (juce::Desktop::getInstance().getAnimator().isAnimating (strip.getTab (0)));
    EXPECT_FALSE (juce::Desktop::getInstance().getAnimator().isAnimating (strip.getTab (1)));

    // Tab i starts 32 ms after the one before.
    r.clock += 31.0;
    strip.updateOnTick();
    EXPECT_FALSE (juce::Desktop::getInstance().getAnimator().isAnimating (strip.getTab (1)));
    r.clock += 1.0;
    EXPECT_TRUE (strip.updateOnTick());
    EXPECT_TRUE (juce::Desktop::getInstance().getAnimator().isAnimating (strip.getTab (1)));
    r.clock += 5 * 32.0;
    EXPECT_FALSE (strip.updateOnTick());  // nothing waits any more

    ASSERT_TRUE (pumpMessagesUntil (TabsRig::animatorIdle));
    EXPECT_TRUE (r.allTabsAt (true));
    EXPECT_TRUE (strip.isVisible());

    strip.setSize (60, 170);
    EXPECT_FALSE (strip.areTabsShown());
    EXPECT_TRUE (r.allTabsAt (false));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! strip.isVisible(); }));
}

TEST (ModulatorTabs, TheTitleRevealsTheTabsAndTheMouseLeavingHidesThemFiveHundredMillisecondsLater)
{
    TabsRig r;
    auto& strip = *r.strip;
    auto& frame = *r.gallery.getModulator (0);
    r.gallery.showModulator (0);

    frame.onTitleMouseEnter();
    EXPECT_TRUE (strip.areTabsShown());
    r.clock += 200.0;
    strip.updateOnTick();
    ASSERT_TRUE (pumpMessagesUntil (TabsRig::animatorIdle));

    frame.onTitleMouseExit();
    EXPECT_TRUE (strip.isHideCountdownRunning());
    r.clock += 499.0;
    strip.updateOnTick();
    EXPECT_TRUE (strip.areTabsShown());

    // Back on the title in time: the countdown stops.
    frame.onTitleMouseEnter();
    EXPECT_FALSE (strip.isHideCountdownRunning());
    strip.mouseExit (mouseEventOn (*strip.getTab (2)));
    r.clock += 500.0;
    EXPECT_FALSE (strip.updateOnTick());  // the mouse is not over the strip
    EXPECT_FALSE (strip.areTabsShown());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return TabsRig::animatorIdle() && ! strip.isVisible(); }));
    EXPECT_TRUE (r.allTabsAt (false));

    // A disabled strip never shows, and the countdown of a title left ends with nothing to do.
    strip.setEnabled (false);
    frame.onTitleMouseEnter();
    EXPECT_FALSE (strip.areTabsShown());
    frame.onTitleMouseExit();
    r.clock += 500.0;
    EXPECT_FALSE (strip.updateOnTick());
    EXPECT_FALSE (strip.isHideCountdownRunning());
}

TEST (ModulatorTabs, ATabClickShowsItsFrameAndHidesTheTabs)
{
    TabsRig r;
    auto& strip = *r.strip;
    r.gallery.showModulator (0);
    strip.showTabs (true, true);

    strip.getTab (3)->mouseDown (mouseEventOn (*strip.getTab (3), juce::ModifierKeys::leftButtonModifier));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return r.gallery.getShownModulator() == r.gallery.getModulator (3); }));
    EXPECT_FALSE (r.gallery.getModulator (0)->isVisible());
    EXPECT_FALSE (strip.areTabsShown());
    EXPECT_TRUE (allThumbnailsVisible (r.gallery, false));
}

TEST (ModulatorTabs, AStripGoneWhileRevealsWaitLeavesNothingBehind)
{
    TabsRig r;
    auto& frame = *r.gallery.getModulator (0);
    r.gallery.showModulator (0);
    r.strip->showTabs (true, false);
    r.strip.reset();

    // The frames no longer call into it; the tick no longer runs it.
    EXPECT_FALSE ((bool) frame.onTitleMouseEnter);
    EXPECT_FALSE ((bool) frame.onTitleMouseExit);
    r.clock += 1000.0;
    pumpMessages (100);
    EXPECT_TRUE (pumpMessagesUntil (TabsRig::animatorIdle));
}
