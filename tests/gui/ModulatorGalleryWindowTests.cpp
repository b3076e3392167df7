// The modulators' gallery in the product's editor with the real pointer: a click on a thumbnail
// shows its frame, the frame's "Minimize" brings the thumbnails back, and an Alt-drag of one
// LFO's thumbnail onto another copies its settings, which its picture then shows (Xvfb runs no
// window manager to take the Alt-drag for itself).

#include "gui/DisplaySupport.h"
#include "unit/support/ControlTestSupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/LookTestSupport.h"
#include "unit/support/ProductWithEditor.h"

#include "editor/ShardexEditor.h"
#include "modulation_ui/ModulationsComponent.h"
#include "modulation_ui/ModulatorSettingsCopy.h"
#include "panels/ShardexMainComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
struct EditorOnScreen
{
    EditorOnScreen() : open (*rig.processor)
    {
        window.addAndMakeVisible (*open);
        window.setBounds (open->getBounds() + juce::Point<int> (30, 30));
        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~EditorOnScreen()
    {
        window.removeFromDesktop();
        window.removeChildComponent (open.get());
    }

    qz::ModulatorsGallery& gallery() { return dynamic_cast<ShardexEditor&> (*open).getMainPanel().getModulationsPanel().getGallery(); }

    juce::Array<float> valuesOf (const qz::ModulationSource& source) const
    {
        juce::Array<float> values;

        for (const auto& id : qz::ModulatorSettingsCopy::copyOrderOf (source))
            values.add (rig.parameter (id).getValue());

        return values;
    }

    EditorControlRig rig;
    OpenEditor open;
    juce::Component window;
};

juce::Point<int> pictureCentreOf (qz::ModulatorThumbnail& thumbnail)
{
    return thumbnail.getPicture().getScreenBounds().getCentre();
}
}

TEST (ModulatorGalleryWindow, AClickOnAThumbnailShowsItsFrameAndMinimizeBringsTheGridBack)
{
    EditorOnScreen e;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return e.open->isShowing(); }));
    pumpMessages (300);
    auto& gallery = e.gallery();
    auto* seq1 = gallery.getThumbnail (3);
    ASSERT_NE (seq1, nullptr);
    ASSERT_TRUE (seq1->isShowing());

    ASSERT_TRUE (clickMouse (pictureCentreOf (*seq1)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return gallery.getShownModulator() != nullptr; }));
    EXPECT_EQ (gallery.getShownModulator()->getName(), "SEQ 1");
    EXPECT_FALSE (seq1->isVisible());
    pumpMessages (200);
    saveScreenshot ("modulator-gallery-frame-shown", e.window.getScreenBounds());

    auto& minimize = gallery.getShownModulator()->getMinimizeButton();
    ASSERT_TRUE (clickMouse (minimize.getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return gallery.getShownModulator() == nullptr && seq1->isShowing(); }));

    // The pictures come back at the next ticks.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! seq1->needsNewSnapshot(); }));
    ASSERT_TRUE (moveMouse ({ 5, 5 }));
    pumpMessages (200);
    saveScreenshot ("modulator-gallery-after-minimize", e.window.getScreenBounds());
}

TEST (ModulatorGalleryWindow, AnAltDragOfLfo1OntoLfo3CopiesItsSettings)
{
    EditorOnScreen e;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return e.open->isShowing(); }));
    pumpMessages (300);
    auto& p = *e.rig.processor;
    e.rig.setReal ("lfo0Waveform", 1.0f);
    e.rig.setReal ("lfo0PhaseOffset", 0.25f);
    const auto lfo1 = e.valuesOf (p.getLfo (0));
    const auto lfo2 = e.valuesOf (p.getLfo (1));
    ASSERT_NE (e.valuesOf (p.getLfo (2)), lfo1);

    auto& gallery = e.gallery();
    const auto from = pictureCentreOf (*gallery.getThumbnail (0));
    const auto to = pictureCentreOf (*gallery.getThumbnail (2));
    ASSERT_TRUE (moveMouse (from));
    pumpMessages (100);
    ASSERT_TRUE (runXdotool ({ "keydown", "alt" }));
    pumpMessages (100);
    ASSERT_TRUE (pressMouse());
    pumpMessages (100);

    for (int step = 1; step <= 8; ++step)
    {
        ASSERT_TRUE (moveMouse (from + (to - from) * step / 8));
        pumpMessages (50);
    }

    EXPECT_TRUE (pumpMessagesUntil ([&] { return gallery.getThumbnail (2)->isDropHighlighted(); }));
    saveScreenshot ("modulator-gallery-alt-drag", e.window.getScreenBounds());
    ASSERT_TRUE (releaseMouse());
    ASSERT_TRUE (runXdotool ({ "keyup", "alt" }));

    EXPECT_TRUE (pumpMessagesUntil ([&] { return e.valuesOf (p.getLfo (2)) == lfo1; }));
    EXPECT_EQ (e.valuesOf (p.getLfo (1)), lfo2);
    EXPECT_EQ (gallery.getShownModulator(), nullptr);  // a drag is no click
    EXPECT_FALSE (gallery.getThumbnail (2)->isDropHighlighted());

    // The pictures show the panels as they are now: LFO 3's after the copy, and LFO 1's after
    // the changes made to it from outside its panel.
    for (int index : { 0, 2 })
    {
        auto& thumbnail = *gallery.getThumbnail (index);
        auto* panel = thumbnail.getFrame().getContent();
        EXPECT_TRUE (pumpMessagesUntil ([&]
        {
            const auto now = panel->createComponentSnapshot (panel->getLocalBounds(), true, thumbnail.getFrameDisplayScale());
            return ! thumbnail.needsNewSnapshot() && samePixels (thumbnail.getPicture().getImage(), now);
        })) << "LFO " << index + 1;
    }

    pumpMessages (400);  // the picture fades out and goes
}
