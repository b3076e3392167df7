// The macros panel: renaming a macro in its caption stores the names, tells the preset and the
// host once; the same text stores nothing; an emptied caption keeps its place and takes clicks
// (typing into it with the real keyboard is a display test); a restored list shows at once, on
// the message thread, without telling anyone back.

#include "unit/support/ControlTestSupport.h"
#include "unit/support/TestSupport.h"

#include "core/presets/PresetFileManager.h"
#include "core/state/StringArrayStateManager.h"
#include "engine/ShardexProcessor.h"
#include "panels/MacrosComponent.h"

#include <gtest/gtest.h>

#include <thread>

using namespace shardex::test;

namespace
{
struct MacrosRig
{
    MacrosRig() { panel.setSize (269, 117); }

    juce::Label& caption (int i) const { return panel.getMacro (i).getNameLabel(); }

    juce::StringArray captions() const
    {
        return { caption (0).getText(), caption (1).getText(), caption (2).getText() };
    }

    /** The text as the caption's editor leaves it when typing ends. */
    void type (int i, const juce::String& text) const { caption (i).setText (text, juce::sendNotificationSync); }

    juce::String savedNames() const
    {
        juce::XmlElement root ("STATE");
        rig.processor->getMacroNamesState().appendStateTo (root);
        auto* element = root.getChildByName ("MACRONAMES");
        return element != nullptr ? element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) : juce::String();
    }

    ControlRig rig;
    GestureLog log { *rig.processor };
    MacrosComponent panel { *rig.processor };
};
}

TEST (MacrosPanel, ARenameStoresTheNamesMarksThePresetAndMovesTheHostParameterOnce)
{
    MacrosRig m;
    auto* presets = m.rig.processor->getPresetManager();
    ASSERT_NE (presets, nullptr);
    EXPECT_EQ (m.captions(), juce::StringArray ({ "macro 1", "macro 2", "macro 3" }));
    EXPECT_FALSE (presets->getCurrentPreset().isDirty());

    m.type (1, "bass");
    EXPECT_EQ (m.savedNames(), "<MACRONAMES item0=\"macro 1\" item1=\"bass\" item2=\"macro 3\" type=\"STRINGARRAY\"/>");
    EXPECT_EQ (m.rig.processor->getMacroNames(), juce::StringArray ({ "macro 1", "bass", "macro 3" }));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return presets->getCurrentPreset().isDirty(); }));
    EXPECT_EQ (m.log.joined(), "begin internalParam, value internalParam, end internalParam");

    // The same text again stores nothing and tells no one.
    m.log.clear();
    m.type (1, "bass");
    EXPECT_TRUE (m.log.events.isEmpty());
}

TEST (MacrosPanel, AnEmptiedCaptionKeepsItsPlaceAndOpensOnASingleClick)
{
    MacrosRig m;
    auto& knob = m.panel.getMacro (2).getKnob();
    auto& label = m.caption (2);
    const auto captionBounds = label.getBounds();
    const auto sliderBounds = knob.getSlider().getBounds();

    m.type (2, "");
    EXPECT_EQ (m.rig.processor->getMacroNames()[2], "");
    knob.resized();
    EXPECT_EQ (label.getBounds(), captionBounds);
    EXPECT_EQ (knob.getSlider().getBounds(), sliderBounds);

    // A click on the empty caption reaches it, and a single one opens its editor.
    EXPECT_EQ (knob.getComponentAt (captionBounds.getCentre()), &label);
    EXPECT_TRUE (label.isEditableOnSingleClick());
    EXPECT_FALSE (label.isEditableOnDoubleClick());

    m.type (2, "lead");
    EXPECT_EQ (m.rig.processor->getMacroNames()[2], "lead");
}

TEST (MacrosPanel, ARestoredListShowsAtOnceWithoutTellingAnyoneAlsoFromAnotherThread)
{
    for (auto onAnotherThread : { false, true })
    {
        MacrosRig m;
        juce::XmlElement root ("STATE");
        auto* element = root.createNewChildElement ("MACRONAMES");
        element->setAttribute ("item0", "A");
        element->setAttribute ("type", "StringArray");

        if (onAnotherThread)
        {
            std::thread host ([&] { m.rig.processor->getMacroNamesState().restoreStateFrom (root); });
            host.join();
            EXPECT_EQ (m.captions()[0], "macro 1");  // not before the message thread hears of it
            pumpMessages (50);
        }
        else
        {
            m.rig.processor->getMacroNamesState().restoreStateFrom (root);
        }

        EXPECT_EQ (m.captions(), juce::StringArray ({ "A", "", "" })) << onAnotherThread;
        EXPECT_TRUE (m.log.events.isEmpty()) << onAnotherThread;
    }
}
