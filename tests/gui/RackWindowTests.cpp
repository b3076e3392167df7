// The product's editor in a window on the display, used with the real pointer: a process
// block dragged by its handle across the rack, and the right-click "Modulations" menu over a
// knob and over a harmonic bar.

#include "gui/DisplaySupport.h"
#include "unit/support/ControlTestSupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/ProductWithEditor.h"

#include "controls/ModulatableMultiSliderControl.h"
#include "controls/ModulatableSliderControl.h"
#include "editor/ShardexEditor.h"
#include "panels/BitCrusherComponent.h"
#include "panels/ShardexMainComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
/** The editor in a focused window of the host's (JUCE dismisses menus while none of the
    program's windows has the focus), settled. */
struct EditorInWindow
{
    explicit EditorInWindow (ShardexProcessor& p) : open (p), window ({ 30, 30, open->getWidth(), open->getHeight() })
    {
        window.addAndMakeVisible (*open);
        open->setTopLeftPosition (0, 0);
        pumpMessagesUntil ([this] { return open->isShowing(); });
        pumpMessages (500);  // the window settles; a move closes the editor's menus
    }

    ~EditorInWindow()
    {
        moveMouse ({ 5, 5 });
        window.removeChildComponent (open.get());
    }

    ShardexEditor& editor() const { return dynamic_cast<ShardexEditor&> (*open); }
    ShardexMainComponent& panel() const { return editor().getMainPanel(); }

    OpenEditor open;
    FocusedOwnerWindow window;
};

/** No item held, dragged or sliding: each in its cell (a drop ends the drag a moment after
    the button is up, and only then do the items slide home). */
bool isSettled (corvel::DraggableComponentsSlot& rack)
{
    for (int i = 0; i < rack.getCells().size(); ++i)
    {
        auto* item = rack.getCells()[i];

        if (item->isMouseButtonDown (false) || item->isDragStarted() || item->getBounds() != rack.getCellBounds()[i])
            return false;
    }

    return ! rack.getAnimator().isAnimating();
}

void settleRack () { pumpMessages (80); }

juce::Array<qz::ExtendedParamWithIDModulatable*> harmonicsOf (ShardexProcessor& p)
{
    juce::Array<qz::ExtendedParamWithIDModulatable*> bars;

    for (int i = 0; i < FreqProcessor::numHarmonics; ++i)
        bars.add (&p.getFreqProcessor().getParameters().harmonics[(size_t) i].get());

    return bars;
}
}

TEST (RackWindow, AProcessBlockDraggedByItsHandleReordersRackAndProcessorAlike)
{
    EditorControlRig rig;
    auto& p = *rig.processor;
    EditorInWindow shown (p);
    auto& rack = shown.panel().getRack();
    ASSERT_EQ (rack.getItemIDs().joinIntoString (" "), "bitCrusher waveCrusher ringMod");

    // The frequency processor's handle, dragged past both neighbours to the first cell.
    auto* ringMod = shown.panel().getRackItem ("ringMod");
    const auto onHandle = ringMod->localPointToGlobal (juce::Point<int> (ringMod->getWidth() / 2, ringMod->getContentBounds().getY() / 2));
    ASSERT_TRUE (moveMouse (onHandle));
    settleRack ();
    ASSERT_TRUE (pressMouse());
    settleRack ();

    for (int dx = 20; dx <= 2 * rack.getCellBounds()[0].getWidth(); dx += 30)
    {
        ASSERT_TRUE (moveMouse (onHandle.translated (-dx, 0)));
        settleRack ();
    }

    ASSERT_TRUE (pumpMessagesUntil ([&] { return p.getProcessOrder().get() == juce::Array<int> ({ 1, 0, 2 }); }));
    saveScreenshot ("rack-dragging", rack.getScreenBounds().expanded (10));
    ASSERT_TRUE (releaseMouse());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return isSettled (rack); }));

    EXPECT_EQ (rack.getItemIDs().joinIntoString (" "), "ringMod bitCrusher waveCrusher");
    EXPECT_EQ (p.getProcessOrder().get(), juce::Array<int> ({ 1, 0, 2 }));
    EXPECT_EQ (ringMod->getBounds(), rack.getCellBounds()[0]);
    saveScreenshot ("rack-dropped", shown.editor().getScreenBounds());

    // The whole drag is one undo step.
    ASSERT_TRUE (rig.undo().undo());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return isSettled (rack); }));
    EXPECT_EQ (rack.getItemIDs().joinIntoString (" "), "bitCrusher waveCrusher ringMod");
    EXPECT_EQ (p.getProcessOrder().get(), juce::Array<int> ({ 0, 2, 1 }));
}

// Over a knob and over a harmonic bar, each with an LFO connected: the menu opens inside the
// editor, its LFO group ticked; picking the ticked source with the pointer switches it off.
TEST (RackWindow, TheModulationsMenuOverAKnobAndAHarmonicBarTicksTheConnectedSources)
{
    EditorControlRig rig;
    auto& p = *rig.processor;
    auto& matrix = p.getModulationMatrix();
    EditorInWindow shown (p);
    auto& editor = shown.editor();

    // A row of harmonic bars named as the frequency processor's panel names its own.
    qz::ModulatableMultiSliderControl bars (p, matrix, harmonicsOf (p));
    bars.setName ("harmonicsSliders");
    auto* cell = shown.panel().getRackItem ("ringMod")->getContent();
    cell->addAndMakeVisible (bars);
    bars.setBounds (cell->getLocalBounds().reduced (20));

    matrix.addModulation ("LfoProcessor0", "bitCrusherDrive");
    matrix.addModulation ("LfoProcessor1", "freqProcessorHarmonic2");

    struct Target { const char* name; juce::Point<int> at; const char* parameterID; int lfo; };
    auto& drive = shown.panel().getBitCrusherPanel().getDriveKnob();
    const Target targets[] = {
        { "knob", drive.getSlider().getScreenBounds().getCentre(), "bitCrusherDrive", 0 },
        { "harmonic-bar", bars.localPointToGlobal (bars.getSlider (2)->getBounds().getCentre()), "freqProcessorHarmonic2", 1 },
    };

    for (auto& target : targets)
    {
        SCOPED_TRACE (target.name);
        ASSERT_TRUE (moveMouse (target.at));
        settleRack ();
        ASSERT_TRUE (runXdotool ({ "click", "3" }));
        std::vector<juce::Component*> menus;
        ASSERT_TRUE (pumpMessagesUntil ([&] { return (menus = openMenus (editor)).size() == 1; }));
        pumpMessages (300);

        // The header and the four groups; the pointer on the LFO group opens its submenu.
        menus = openMenus (editor);
        ASSERT_EQ (menus.size(), 1u) << "the menu closed by itself";
        auto groups = itemsOf (*menus[0]);
        ASSERT_EQ (groups.size(), 5u);
        // The product's look makes its items a tenth taller than the standard height it is given.
        const auto standardHeight = juce::roundToInt (0.04f * (float) shown.panel().getHeight());
        EXPECT_EQ (groups[1]->getHeight(), juce::roundToInt (1.1f * (float) standardHeight));
        ASSERT_TRUE (moveMouse (groups[2]->getScreenBounds().getCentre()));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return (menus = openMenus (editor)).size() == 2; }));
        pumpMessages (300);
        menus = openMenus (editor);
        ASSERT_EQ (menus.size(), 2u);
        saveScreenshot (juce::String ("modulations-menu-") + target.name,
                        menus[0]->getScreenBounds().getUnion (menus[1]->getScreenBounds()).expanded (40));

        // The connected source is the ticked one; picking it switches the connection off.
        const auto lfos = itemsOf (*menus[1]);
        ASSERT_EQ (lfos.size(), 3u);
        auto* picked = lfos[(size_t) target.lfo];
        ASSERT_TRUE (moveMouse (picked->getScreenBounds().getCentre()));
        settleRack ();
        ASSERT_TRUE (clickMouse (picked->getScreenBounds().getCentre()));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return openMenus (editor).empty(); }));

        juce::ValueTree connection;

        for (const auto& child : matrix.getTree())
            if (child[qz::ModulationIds::destination].toString() == target.parameterID)
                connection = child;

        ASSERT_TRUE (connection.isValid());
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! (bool) connection.getProperty (qz::ModulationIds::active, true); }));
    }

    cell->removeChildComponent (&bars);
}
