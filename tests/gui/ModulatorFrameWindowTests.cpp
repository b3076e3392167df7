// A modulator frame's drag handle used for real: in a window that is a drag container, with the
// mouse driven through the window's peer, and in the product's editor with the real pointer,
// from the handle of LFO 1's thumbnail to the bit-crusher's drive knob in the rack.

#include "gui/DisplaySupport.h"
#include "unit/support/ControlTestSupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/ProductWithEditor.h"

#include "editor/ShardexEditor.h"
#include "modulation_ui/LfoControlsComponent.h"
#include "modulation_ui/ModulationsComponent.h"
#include "panels/BitCrusherComponent.h"
#include "panels/ShardexMainComponent.h"

#include "lookandfeel/ShardexLookAndFeel.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
/** The saved connection, loaded into a new instance: true when it is there connected. */
bool aNewInstanceHasTheConnection (ShardexProcessor& p, const juce::String& source, const juce::String& parameter)
{
    // Round-trips the live processor's saved state into a fresh instance, so the check sees what a
    // reloaded session would hold rather than the tree the drop just changed.
    juce::MemoryBlock state;
    p.getStateInformation (state);
    auto other = corvel::createPluginInstance<ShardexPlugin>();
    other->setStateInformation (state.getData(), (int) state.getSize());
    // The pump lets work posted while the state loads run before the new instance's matrix is
    // queried.
    pumpMessages (50);
    // The result is true only when the connection is in the reloaded tree and both its source name
    // and its destination ID resolve in the new matrix, so a stored entry that points nowhere
    // fails.
    auto& matrix = other->getModulationMatrix();
    return qz::ModulationMatrix::findModulation (matrix.getTree(), source, parameter)
           && matrix.getSourceByName (source.toRawUTF8()) != nullptr && matrix.getDestinationByID (parameter) != nullptr;
}

/** A drag container holding an LFO's frame and the drive knob. */
struct ContainerWindow : juce::Component, juce::DragAndDropContainer
{
    // The frame wraps LFO 0's controls under the title "LFO 1", and the drive knob is bound to the
    // bit-crusher's drive parameter, which is the pair the drop should connect.
    explicit ContainerWindow (ShardexProcessor& p)
        : frame (new qz::LfoControlsComponent (p, p.getModulationMatrix(), p.getLfo (0)), "LFO 1"),
          drive (p, p.getModulationMatrix(), p.getBitCrusher().getParameters().drive, juce::Slider::RotaryVerticalDrag, "drive")
    {
        // The theme goes onto the window's own look-and-feel before any child is shown, so both
        // controls paint with it from the first frame.
        look.applyTheme (look, 0);
        setLookAndFeel (&look);
        addAndMakeVisible (frame);
        addAndMakeVisible (drive);
        // The frame spans x 10 to 378 and the knob x 420 to 500, inside a 520-wide window, so the
        // knob sits clear of the frame and a drop on its centre cannot land on the frame.
        frame.setBounds (10, 10, 368, 170);
        drive.setBounds (420, 40, 80, 80);
        setBounds (50, 50, 520, 200);
        // Putting the window on the desktop gives it a peer, which mouse() needs; the first test
        // asserts the peer exists before it drags.
        addToDesktop (0);
        setVisible (true);
    }

    // The window leaves the desktop and lets go of look before the members are destroyed, so no
    // child is still using the look-and-feel as it goes.
    ~ContainerWindow() override
    {
        removeFromDesktop();
        setLookAndFeel (nullptr);
    }

    // Events enter through the window's peer in window coordinates, so they reach the controls and
    // the drag container by the same route as real input.
    void mouse (juce::Point<int> at, bool buttonDown) { sendPeerMouse (*this, at, buttonDown); }

    // The handle's bounds are relative to the frame, so the frame's position is added to give
    // window coordinates.
    juce::Point<int> handleCentre() { return frame.getDragHandle().getBounds().getCentre() + frame.getPosition(); }

    // The pointer hovers, presses, moves (4, 4) while held and then jumps to the target, so the
    // drag begins at the handle and only then travels.
    void dragHandleTo (juce::Point<int> to, bool release = true)
    {
        mouse (handleCentre(), false);
        mouse (handleCentre(), true);
        mouse (handleCentre().translated (4, 4), true);
        mouse (to, true);

        // With release false the button stays down, so the caller can inspect the drag while it is
        // still in progress.
        if (release)
        {
            mouse (to, false);
            pumpMessages (400);  // the picture fades out and goes
        }
    }

    ShardexLookAndFeel look;
    qz::FramedModulationComponent frame;
    qz::ModulatableSliderControl drive;
};
}

TEST (ModulatorFrameWindow, TheHandleDragsTheSourceNameAndOneDropMakesOneConnection)
{
    EditorControlRig rig;
    ContainerWindow window (*rig.processor);
    pumpMessages (100);
    ASSERT_NE (window.getPeer(), nullptr);

    // The drag stops short of releasing, so the test can check the description and the knob's
    // hover state while the drag is live.
    window.dragHandleTo (window.drive.getBounds().getCentre(), false);
    ASSERT_TRUE (window.isDragAndDropActive());
    EXPECT_EQ (window.getCurrentDragDescription(), juce::var ("LfoProcessor0"));
    EXPECT_TRUE (window.drive.isDragHovering());
    // The button is released by hand here, and the pump gives the drop time to be handled and the
    // picture time to fade.
    window.mouse (window.drive.getBounds().getCentre(), false);
    pumpMessages (400);

    // There must be exactly one saved entry, the LFO's source name and the drive parameter joined
    // by '>', with two numbers after them.
    const juce::StringArray one ("LfoProcessor0>bitCrusherDrive 1.0 0.0");
    EXPECT_EQ (rig.savedConnections(), one);
    EXPECT_TRUE (aNewInstanceHasTheConnection (*rig.processor, "LfoProcessor0", "bitCrusherDrive"));

    // The same drop again changes nothing.
    window.dragHandleTo (window.drive.getBounds().getCentre());
    EXPECT_EQ (rig.savedConnections(), one);
}

TEST (ModulatorFrameWindow, TheLfo1HandleDraggedWithThePointerOntoTheDriveKnobConnectsThem)
{
    EditorControlRig rig;
    OpenEditor open (*rig.processor);
    // A plain component stands in for a host window, and the editor sits 30 pixels in from its
    // top-left corner.
    juce::Component window;
    window.addAndMakeVisible (*open);
    window.setBounds (open->getBounds() + juce::Point<int> (30, 30));
    window.addToDesktop (0);
    window.setVisible (true);
    // Screen bounds mean nothing until the editor is showing, so the test waits for that before it
    // reads any positions.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return open->isShowing(); }));
    pumpMessages (300);

    // The dynamic_cast throws if the open editor is not a ShardexEditor, which ends the test.
    auto& main = dynamic_cast<ShardexEditor&> (*open).getMainPanel();
    // The handle of LFO 1's thumbnail in the gallery.
    auto* thumbnail = main.getModulationsPanel().getGallery().getThumbnail (0);
    ASSERT_NE (thumbnail, nullptr);
    ASSERT_EQ (thumbnail->getTitleLabel().getText(), "LFO 1");
    ASSERT_TRUE (thumbnail->isShowing());
    auto& drive = main.getBitCrusherPanel().getDriveKnob();

    saveScreenshot ("modulator-gallery-in-editor", window.getScreenBounds());
    // Screen coordinates are needed because moveMouse drives the real pointer.
    const auto from = thumbnail->getDragHandle().getScreenBounds().getCentre();
    const auto to = drive.getScreenBounds().getCentre();
    ASSERT_TRUE (moveMouse (from));
    pumpMessages (100);
    ASSERT_TRUE (pressMouse());
    pumpMessages (100);

    // Eight equal steps, where the offset is multiplied before it is divided: from (100, 100) to
    // (500, 300), step 4 gives (100, 100) + (1600, 800) / 8 = (300, 200).
    for (int step = 1; step <= 8; ++step)
    {
        ASSERT_TRUE (moveMouse (from + (to - from) * step / 8));
        pumpMessages (50);
    }

    // Hovering is checked while the button is still held, before the drop.
    EXPECT_TRUE (drive.isDragHovering());
    pumpMessages (200);  // on the screen
    saveScreenshot ("modulator-drag-onto-drive", window.getScreenBounds());
    ASSERT_TRUE (releaseMouse());
    // The wait lasts until a connection is saved, and the pump after it lets the dragged picture
    // fade out.
    pumpMessagesUntil ([&] { return ! rig.savedConnections().isEmpty(); });
    pumpMessages (400);

    saveScreenshot ("modulator-after-drop", window.getScreenBounds());
    EXPECT_TRUE (qz::ModulationMatrix::findModulation (rig.processor->getModulationMatrix().getTree(), "LfoProcessor0", "bitCrusherDrive"));
    EXPECT_EQ (rig.savedConnections(), juce::StringArray ("LfoProcessor0>bitCrusherDrive 1.0 0.0"));
    // The editor is taken out of the window before the locals are destroyed, so the window is not
    // left holding it.
    window.removeFromDesktop();
    window.removeChildComponent (open.get());
}
