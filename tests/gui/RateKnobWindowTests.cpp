// The synced rate knob of an LFO used with the real pointer: a press and release without
// movement opens the note-value list, a drag turns the knob and a right click leaves it alone;
// a double-click opens the list and picks nothing.

#include "gui/DisplaySupport.h"
#include "unit/support/ControlTestSupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/ProductWithEditor.h"

#include "editor/ShardexEditor.h"
#include "lookandfeel/ShardexLookAndFeel.h"
#include "modulation/SyncedRate.h"
#include "modulation_ui/FramedModulationComponent.h"
#include "modulation_ui/LfoControlsComponent.h"
#include "modulation_ui/ModulationsComponent.h"
#include "modulation_ui/StepSequencerControlsComponent.h"
#include "panels/ShardexMainComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
struct LfoWindow : juce::Component
{
    explicit LfoWindow (ShardexProcessor& p)
        : frame (new qz::LfoControlsComponent (p, p.getModulationMatrix(), p.getLfo (0)), "LFO 1")
    {
        look.applyTheme (look, 0);
        setLookAndFeel (&look);
        addAndMakeVisible (frame);
        frame.setBounds (10, 10, 368, 170);
        setBounds (60, 60, 400, 300);
        addToDesktop (0);
        setVisible (true);
    }

    ~LfoWindow() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        removeFromDesktop();
        setLookAndFeel (nullptr);
    }

    qz::LfoControlsComponent& panel() { return *dynamic_cast<qz::LfoControlsComponent*> (frame.getContent()); }
    bool listIsOpen() { return panel().getRateControls().getNoteValueList().getPopup().isMenuShowing(); }

    ShardexLookAndFeel look;
    qz::FramedModulationComponent frame;
};

/** The product's editor in a focused window of the host's (or JUCE dismisses its menus at
    once), the gallery showing one modulator's panel: its note list opens inside the editor. */
struct ModulatorInEditor
{
    explicit ModulatorInEditor (ShardexProcessor& p, int modulator) : open (p)
    {
        window.addAndMakeVisible (*open);
        open->setTopLeftPosition (0, 0);
        gallery().showModulator (modulator);
    }

    ~ModulatorInEditor() { window.removeChildComponent (open.get()); }

    qz::ModulatorsGallery& gallery() { return dynamic_cast<ShardexEditor&> (*open).getMainPanel().getModulationsPanel().getGallery(); }

    OpenEditor open;
    FocusedOwnerWindow window { { 40, 40, open->getWidth(), open->getHeight() } };
};

/** The rate controls of an LFO's or a step sequencer's panel. */
qz::RateControls* rateControlsOf (juce::Component* content)
{
    if (auto* lfo = dynamic_cast<qz::LfoControlsComponent*> (content))
        return &lfo->getRateControls();

    if (auto* sequencer = dynamic_cast<qz::StepSequencerControlsComponent*> (content))
        return &sequencer->getRateControls();

    return nullptr;
}

/** Counts the releases of the pointer's buttons that JUCE has handled, wherever they landed
    (a menu's modal state keeps them from the components under it, not from this). */
struct ReleaseCounter : juce::MouseListener
{
    ReleaseCounter() { juce::Desktop::getInstance().addGlobalMouseListener (this); }
    ~ReleaseCounter() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }
    void mouseUp (const juce::MouseEvent&) override { ++count; }

    int count = 0;
};

/** Where the synced knob's double-click happens: the first LFO's or step sequencer's panel in
    the editor (its list a child of the editor), or LFO 1's panel in a window of its own (its
    list a window of its own). */
struct DoubleClickCase
{
    const char* where;
    const char* source;  // the parameter IDs' prefix
    bool inEditor;
};
}

TEST (RateKnobWindow, APlainClickOnTheSyncedKnobOpensTheNoteListADragOrARightClickDoesNot)
{
    EditorControlRig rig;
    rig.processor->getLfo (0).syncOrFree->setValueNotifyingHost (1.0f);
    LfoWindow window (*rig.processor);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isShowing(); }));
    pumpMessages (200);

    auto& knob = window.panel().getRateControls().getSyncedPeriodKnob();
    ASSERT_TRUE (knob.isVisible());
    const auto centre = knob.getScreenBounds().getCentre();
    const auto periodBefore = knob.getSlider().getValue();

    // A drag changes the value and opens nothing.
    ASSERT_TRUE (moveMouse (centre));
    pumpMessages (100);
    ASSERT_TRUE (pressMouse());
    pumpMessages (50);

    for (int step = 1; step <= 6; ++step)
    {
        ASSERT_TRUE (moveMouse (centre.translated (0, -6 * step)));
        pumpMessages (30);
    }

    ASSERT_TRUE (releaseMouse());
    pumpMessages (500);
    EXPECT_FALSE (window.listIsOpen());
    EXPECT_NE (knob.getSlider().getValue(), periodBefore);

    // A right click opens nothing either.
    ASSERT_TRUE (moveMouse (centre));
    pumpMessages (100);
    ASSERT_TRUE (runXdotool ({ "click", "3" }));
    pumpMessages (500);
    EXPECT_FALSE (window.listIsOpen());
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (100);

    // A plain click opens the list.
    ASSERT_TRUE (clickMouse (centre));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return window.listIsOpen(); }));
    pumpMessages (300);
    saveScreenshot ("lfo-note-list");
}

namespace
{
/** The double-click on the synced knob at 1/8, then a pick on purpose of 1/8 dotted. */
void doubleClickTheSyncedKnob (const DoubleClickCase& c)
{
    EditorControlRig rig;
    const juce::String prefix (c.source);
    const auto eighth = (int) qz::findSyncedPeriodIndex (1, 8);
    rig.setReal (prefix + "SyncOrFree", 1.0f);
    rig.setReal (prefix + "SyncedPeriod", (float) eighth);

    std::unique_ptr<ModulatorInEditor> editor;
    std::unique_ptr<LfoWindow> ownWindow;
    qz::RateControls* rate = nullptr;

    if (c.inEditor)
    {
        // The gallery holds the LFOs, then the step sequencers.
        const auto modulator = prefix.startsWith ("lfo") ? 0 : ShardexProcessor::numLfos;
        editor = std::make_unique<ModulatorInEditor> (*rig.processor, modulator);
        rate = rateControlsOf (editor->gallery().getModulator (modulator)->getContent());
    }
    else
    {
        ownWindow = std::make_unique<LfoWindow> (*rig.processor);
        rate = &ownWindow->panel().getRateControls();
    }

    ASSERT_NE (rate, nullptr);
    auto& knob = rate->getSyncedPeriodKnob();
    auto& list = rate->getNoteValueList();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return knob.isShowing() && ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
    pumpMessages (500);  // the window settles
    rig.undo().clearUndoHistory();
    const auto period = [&] { return juce::roundToInt (rig.getReal (prefix + "SyncedPeriod")); };

    // Both clicks in one go, 100 ms apart as the X server stamps them: one double-click for
    // JUCE however busy the machine is.
    const auto centre = knob.getScreenBounds().getCentre();
    ASSERT_TRUE (moveMouse (centre));
    pumpMessages (100);
    ReleaseCounter releases;
    ASSERT_TRUE (runXdotool ({ "click", "--repeat", "2", "--delay", "100", "1" }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return releases.count == 2; }));
    // What the clicks posted (a menu's closing, its callback) has run too.
    runMessagesPostedSoFar();
    EXPECT_EQ (period(), eighth) << "picked";
    EXPECT_FALSE (rig.undo().canUndo());

    // Later than JUCE's double-click time from here, as the server stamps the clicks.
    pumpMessages (500);
    saveScreenshot ("note-list-after-a-double-click-" + prefix + (c.inEditor ? "-in-the-editor" : ""));

    // Where the list opened beside the pointer, the second click closed it: a plain click
    // opens it again.
    if (! list.getPopup().isMenuShowing())
    {
        ASSERT_TRUE (clickMouse (centre));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return list.getPopup().isMenuShowing(); }));
        pumpMessages (200);
    }

    // 1/8 dotted, the row's first button, picked on purpose.
    auto* dotted = list.getPopup().getButton (eighth - 1);
    ASSERT_TRUE (dotted != nullptr && dotted->isShowing());
    ASSERT_TRUE (clickMouse (dotted->getScreenBounds().getCentre()));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return period() == eighth - 1; }));
    EXPECT_EQ (rig.undo().getUndoDescriptions().size(), 1);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! list.getPopup().isMenuShowing(); }));
    moveMouse ({ 5, 5 });
    pumpMessages (100);
}
}

// A double-click on the synced knob opens the list and changes nothing: the list may open with
// the current row under the pointer, and the second click, on that row's dotted value, picks
// nothing; where it lands beside the list, the knob does not take it as a double-click (which
// returns a knob to its default).
TEST (RateKnobWindow, ADoubleClickOnTheSyncedKnobOpensTheNoteListAndPicksNothing)
{
    ScopedHostActive hostActive (true);

    for (auto c : { DoubleClickCase { "LFO 1 in the editor", "lfo0", true }, DoubleClickCase { "SEQ 1 in the editor", "stepSequencer0", true },
                    DoubleClickCase { "LFO 1 in a window", "lfo0", false } })
    {
        SCOPED_TRACE (c.where);
        doubleClickTheSyncedKnob (c);
    }
}
