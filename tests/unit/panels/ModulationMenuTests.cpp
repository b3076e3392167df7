// The right-click "Modulations" menu of the main panel: which presses open it and for which
// parameter, what it lists and ticks, and what a choice does to the connections and the host.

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
/** An open editor whose frequency-processor cell holds a row of harmonic bars named as the
    panel names its own, and another row of bars. */
struct MenuRig : EditorControlRig
{
    MenuRig()
    {
        panel().setSize (panel().getWidth(), 600);

        for (auto* row : { &harmonics, &other })
        {
            panel().getRackItem ("ringMod")->getContent()->addAndMakeVisible (*row);
            row->setBounds (0, 0, 200, 60);
        }

        harmonics.setName ("harmonicsSliders");
        other.setName ("stepsSliders");
    }

    ~MenuRig()
    {
        for (auto* row : { &harmonics, &other })
            panel().getRackItem ("ringMod")->getContent()->removeChildComponent (row);
    }

    static juce::Array<qz::ExtendedParamWithIDModulatable*> harmonicsOf (ShardexProcessor& p)
    {
        juce::Array<qz::ExtendedParamWithIDModulatable*> bars;

        for (int i = 0; i < FreqProcessor::numHarmonics; ++i)
            bars.add (&p.getFreqProcessor().getParameters().harmonics[(size_t) i].get());

        return bars;
    }

    ShardexEditor& editor() const { return dynamic_cast<ShardexEditor&> (*open); }
    ShardexMainComponent& panel() const { return editor().getMainPanel(); }
    ModulationMenu& menu() const { return panel().getModulationMenu(); }
    qz::ModulatableSliderControl& drive() const { return panel().getBitCrusherPanel().getDriveKnob(); }

    /** The parameter a press on the component at that point asks a menu for. */
    juce::String destinationOf (juce::Component& c, juce::ModifierKeys mods, juce::Point<float> at = { 5.0f, 5.0f }) const
    {
        // The row learns which bar the mouse is over before the press.
        c.mouseMove (mouseEventAt (c, at));
        return menu().findDestination (mouseEventAt (c, at, mods, at));
    }

    juce::Point<float> barCentre (qz::ModulatableMultiSliderControl& row, int index) const
    {
        return row.getSlider (index)->getBounds().getCentre().toFloat();
    }

    /** The menu as text: "[header]", then each group "NAME*(item,item*)" (* ticked, ~ disabled). */
    juce::String describe (const juce::String& parameterID) const
    {
        juce::StringArray parts;
        const auto built = menu().createMenu (parameterID);

        for (juce::PopupMenu::MenuItemIterator it (built); it.next();)
        {
            auto& item = it.getItem();
            auto text = item.isSectionHeader ? "[" + item.text + "]" : item.text + (item.isTicked ? "*" : "") + (item.isEnabled ? "" : "~");

            if (item.subMenu != nullptr)
            {
                juce::StringArray entries;

                for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
                    entries.add (sub.getItem().text + (sub.getItem().isTicked ? "*" : "") + (sub.getItem().isEnabled ? "" : "~"));

                text << "(" << entries.joinIntoString (",") << ")";
            }

            parts.add (text);
        }

        return parts.joinIntoString (" ");
    }

    /** The item id of a source in the menu of a parameter. */
    int idOf (const juce::String& displayName, const juce::String& parameterID) const
    {
        const auto built = menu().createMenu (parameterID);

        for (juce::PopupMenu::MenuItemIterator it (built, true); it.next();)
            if (it.getItem().text == displayName)
                return it.getItem().itemID;

        return 0;
    }

    OpenEditor open { *processor };
    qz::ModulatableMultiSliderControl harmonics { *processor, processor->getModulationMatrix(), harmonicsOf (*processor) },
                                      other { *processor, processor->getModulationMatrix(), harmonicsOf (*processor) };
};

const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier),
                         ctrlLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier),
                         left (juce::ModifierKeys::leftButtonModifier),
                         altRight (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::altModifier);
}

TEST (ModulationMenu, OpensForAPopupClickOnAnEnabledKnobOrHarmonicBarOnly)
{
    MenuRig rig;
    auto& knobSlider = rig.drive().getSlider();

    struct Case { const char* what; juce::Component* clicked; juce::ModifierKeys mods; juce::Point<float> at; const char* expected; };

    const Case cases[] = {
        { "right button on the knob", &knobSlider, right, { 5.0f, 5.0f }, "bitCrusherDrive" },
        { "ctrl and left button", &knobSlider, ctrlLeft, { 5.0f, 5.0f }, "bitCrusherDrive" },
        { "on the control itself", &rig.drive(), right, { 1.0f, 1.0f }, "bitCrusherDrive" },
        { "left button", &knobSlider, left, { 5.0f, 5.0f }, "" },
        { "alt held", &knobSlider, altRight, { 5.0f, 5.0f }, "" },
        { "harmonic bar 3", &rig.harmonics, right, rig.barCentre (rig.harmonics, 2), "freqProcessorHarmonic2" },
        { "harmonic bar 1", &rig.harmonics, ctrlLeft, rig.barCentre (rig.harmonics, 0), "freqProcessorHarmonic0" },
        { "harmonic bar with alt", &rig.harmonics, altRight, rig.barCentre (rig.harmonics, 2), "" },
        { "another row of bars", &rig.other, right, rig.barCentre (rig.other, 2), "" },
        { "the panel", &rig.panel(), right, { 5.0f, 5.0f }, "" },
    };

    for (auto& c : cases)
        EXPECT_EQ (rig.destinationOf (*c.clicked, c.mods, c.at), c.expected) << c.what;

    // A switched-off module greys its knobs out: no menu there.
    rig.setReal ("bitCrusherActive", 0.0f);
    rig.panel().getBitCrusherPanel().getSwitchWatch().updateIfDue();
    ASSERT_FALSE (knobSlider.isEnabled());
    EXPECT_EQ (rig.destinationOf (knobSlider, right), "");
    rig.setReal ("bitCrusherActive", 1.0f);
    rig.panel().getBitCrusherPanel().getSwitchWatch().updateIfDue();
    EXPECT_EQ (rig.destinationOf (knobSlider, right), "bitCrusherDrive");

    // In the editor, sized from the panel's height: 24-pixel items at 600, at least 48 wide.
    ASSERT_EQ (rig.panel().getHeight(), 600);
    const auto options = rig.menu().getOptions();
    EXPECT_EQ (options.getStandardItemHeight(), 24);
    EXPECT_EQ (options.getMinimumWidth(), 48);
    EXPECT_EQ (options.getParentComponent(), &rig.editor());
}

TEST (ModulationMenu, AChoiceConnectsOrSwitchesTheConnectionAsOneUndoStepTheHostHears)
{
    MenuRig rig;
    auto& p = *rig.processor;
    auto& undo = rig.undo();
    const juce::String drive ("bitCrusherDrive");

    EXPECT_EQ (rig.describe (drive), "[Modulations] MACRO(MACRO 1,MACRO 2,MACRO 3) LFO(LFO 1,LFO 2,LFO 3) SEQ(SEQ 1,SEQ 2) ENV(ENV 1)");
    const auto lfo1 = rig.idOf ("LFO 1", drive);
    ASSERT_EQ (p.getModulationMatrix().getSourceNames()[lfo1 - 1], "LfoProcessor0");

    // A knob's edit leaves its transaction open, as the menu finds it.
    undo.beginNewTransaction();
    rig.setReal ("bitCrusherDrive", 70.0f);
    rig.flushToTree();

    // Chosen once: connected, in a transaction of its own, and the host hears it.
    GestureLog host (p);
    rig.menu().applyChoice (lfo1, drive);
    EXPECT_EQ (rig.savedConnections(), juce::StringArray ("LfoProcessor0>bitCrusherDrive 1.0 0.0"));
    EXPECT_EQ (host.events.joinIntoString (","), "begin internalParam,value internalParam,end internalParam");
    EXPECT_EQ (rig.describe (drive), "[Modulations] MACRO(MACRO 1,MACRO 2,MACRO 3) LFO*(LFO 1*,LFO 2,LFO 3) SEQ(SEQ 1,SEQ 2) ENV(ENV 1)");
    EXPECT_EQ (rig.describe ("freqProcessorHarmonic2"), "[Modulations] MACRO(MACRO 1,MACRO 2,MACRO 3) LFO(LFO 1,LFO 2,LFO 3) SEQ(SEQ 1,SEQ 2) ENV(ENV 1)");

    // Chosen again: switched off, kept in the list; the host hears that too.
    host.clear();
    rig.menu().applyChoice (lfo1, drive);
    auto connection = p.getModulationMatrix().getTree().getChild (0);
    EXPECT_FALSE ((bool) connection[qz::ModulationIds::active]);
    EXPECT_EQ (rig.savedConnections().size(), 1);
    EXPECT_EQ (host.events.joinIntoString (","), "begin internalParam,value internalParam,end internalParam");
    EXPECT_EQ (rig.describe (drive), "[Modulations] MACRO(MACRO 1,MACRO 2,MACRO 3) LFO(LFO 1,LFO 2,LFO 3) SEQ(SEQ 1,SEQ 2) ENV(ENV 1)");

    // One undo switches it back on; the next takes the connection away, and the knob stays.
    ASSERT_TRUE (undo.undo());
    EXPECT_TRUE ((bool) p.getModulationMatrix().getTree().getChild (0).getProperty (qz::ModulationIds::active, true));
    ASSERT_TRUE (undo.undo());
    EXPECT_TRUE (rig.savedConnections().isEmpty());
    EXPECT_FLOAT_EQ (rig.getReal ("bitCrusherDrive"), 70.0f);

    // A dismissed menu, or an id no source has, changes nothing and tells nobody.
    host.clear();

    for (int id : { 0, -1, 1000 })
        rig.menu().applyChoice (id, drive);

    EXPECT_TRUE (rig.savedConnections().isEmpty());
    EXPECT_TRUE (host.events.isEmpty()) << host.joined();
}

// A modulator dropped on a knob tells the host once per connection it adds.
TEST (ModulationMenu, ADropThatConnectsMovesTheHostsParameterOnce)
{
    MenuRig rig;
    GestureLog host (*rig.processor);
    auto& knob = rig.drive();

    knob.itemDropped (dragOf ("LfoProcessor1", { 10, 10 }));
    EXPECT_EQ (rig.savedConnections(), juce::StringArray ("LfoProcessor1>bitCrusherDrive 1.0 0.0"));
    EXPECT_EQ (host.events.joinIntoString (","), "begin internalParam,value internalParam,end internalParam");

    // The same source again adds nothing and moves nothing.
    host.clear();
    knob.itemDropped (dragOf ("LfoProcessor1", { 10, 10 }));
    rig.harmonics.itemDropped (dragOf ("NoSuchSource", { 10, 10 }));
    EXPECT_TRUE (host.events.isEmpty()) << host.joined();
}
