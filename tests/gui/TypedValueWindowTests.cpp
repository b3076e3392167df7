// Values and names typed into the product's editor with the real pointer and keyboard: a
// double-click whose second click lands on a unit or a second word, and text that is no
// value, on each kind of control that takes typing.

#include "gui/DisplaySupport.h"
#include "unit/support/ControlTestSupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/ProductWithEditor.h"

#include "controls/PluginTextControl.h"
#include "editor/ShardexEditor.h"
#include "panels/MacrosComponent.h"
#include "panels/RingModComponent.h"
#include "panels/ShardexMainComponent.h"
#include "panels/ShardexOutputComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
const juce::String numStepsParameter ("stepSequencer0NumSteps");

/** The editor as a host shows it, with a number field beside it as a panel holds one. */
struct TypingWindow : juce::Component
{
    TypingWindow (ShardexProcessor& p) : open (p), field (p, *p.getParameterTree().getParameter (numStepsParameter))
    {
        addAndMakeVisible (*open);
        addAndMakeVisible (field);
        field.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff3c3e44));
        field.setBounds (open->getRight() + 30, 40, 100, 40);
        setBounds (open->getBounds().withWidth (open->getWidth() + 160) + juce::Point<int> (20, 20));
        addToDesktop (0);
        setVisible (true);
        pumpMessagesUntil ([this] { return isShowing(); });
        pumpMessages (300);
    }

    ~TypingWindow() override
    {
        removeFromDesktop();
        removeChildComponent (open.get());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff303236)); }

    ShardexMainComponent& panel() const { return dynamic_cast<ShardexEditor&> (*open).getMainPanel(); }

    OpenEditor open;
    qz::PluginTextControl field;
};

/** The text box of a slider (a knob's value, a level's, a number field's digits). */
juce::Label& valueBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return *label;

    throw std::runtime_error ("no value box");
}

/** Where a label draws a word of its text (its font, border and justification), on the screen. */
juce::Point<int> pointOnWord (juce::Label& label, const juce::String& shownText, const juce::String& word)
{
    auto& look = label.getLookAndFeel();
    const auto font = look.getLabelFont (label);
    const auto area = look.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()).toFloat();
    const auto width = font.getStringWidthFloat (shownText);
    const auto justification = label.getJustificationType();
    const auto left = justification.testFlags (juce::Justification::horizontallyCentred) ? area.getCentreX() - width / 2.0f
                      : justification.testFlags (juce::Justification::right)             ? area.getRight() - width
                                                                                         : area.getX();
    const auto before = font.getStringWidthFloat (shownText.substring (0, shownText.lastIndexOf (word)));
    const juce::Point<float> point (left + before + font.getStringWidthFloat (word) / 2.0f, area.getCentreY());
    return label.localPointToGlobal (point).roundToInt();
}

/** One control that takes typing, as the window holds it. */
struct TypingCase
{
    const char* kind;
    std::function<juce::Label& (TypingWindow&)> box;
    const char* secondWord;  // where the double-click lands
    const char* typed;
    std::function<juce::String (EditorControlRig&)> result;
    const char* expected;
};

std::vector<TypingCase> typingCases()
{
    auto real = [] (const juce::String& id) { return [id] (EditorControlRig& rig) { return juce::String (rig.getReal (id), 1); }; };

    return {
        { "knob", [] (TypingWindow& w) -> juce::Label& { return valueBoxOf (w.panel().getRingModPanel().getShiftFrequencyKnob().getSlider()); },
          "Hz", "35", real ("freqProcessorFreqShiftFreq"), "35.0" },
        { "level slider", [] (TypingWindow& w) -> juce::Label& { return valueBoxOf (w.panel().getOutputPanel().getDrySlider().getSlider()); },
          "dB", "-12", [] (EditorControlRig& rig) { return juce::String (rig.getReal (rig.processor->getOutputStage().getParameters().dryLevel.paramID), 1); },
          "-12.0" },
        { "number field", [] (TypingWindow& w) -> juce::Label& { return valueBoxOf (w.field.getSliderControl().getSlider()); },
          "5", "12", real (numStepsParameter), "12.0" },
        { "macro name", [] (TypingWindow& w) -> juce::Label& { return w.panel().getMacrosPanel().getMacro (0).getNameLabel(); },
          "1", "lead", [] (EditorControlRig& rig) { return rig.processor->getMacroNames()[0]; }, "lead" },
    };
}

/** The editor's whole text is selected. */
bool allSelected (juce::TextEditor& editor)
{
    return editor.getHighlightedRegion() == juce::Range<int> (0, editor.getTotalNumChars()) && editor.getTotalNumChars() > 0;
}
}

TEST (TypedValueWindow, ADoubleClickWhoseSecondClickLandsOnAUnitOrWordSelectsTheWholeText)
{
    for (const auto& c : typingCases())
    {
        SCOPED_TRACE (c.kind);
        EditorControlRig rig;
        rig.setReal (numStepsParameter, 5.0f);
        TypingWindow window (*rig.processor);
        auto& box = c.box (window);
        const auto shown = box.getText();
        ASSERT_TRUE (shown.contains (c.secondWord)) << shown;

        // Both clicks in one go, 100 ms apart as the server stamps them: one double-click for
        // JUCE however busy the machine is. The first opens the field, the second lands in it.
        ASSERT_TRUE (moveMouse (pointOnWord (box, shown, c.secondWord)));
        pumpMessages (100);
        ASSERT_TRUE (runXdotool ({ "click", "--repeat", "2", "--delay", "100", "1" }));
        ASSERT_TRUE (runInputSentSoFar (window));
        auto* editor = box.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr) << "the double-click left no field open";
        EXPECT_TRUE (allSelected (*editor)) << "selected: \"" << editor->getHighlightedText() << "\" of \"" << editor->getText() << "\"";

        ASSERT_TRUE (runXdotool ({ "type", "--delay", "30", "--", c.typed }));
        ASSERT_TRUE (runXdotool ({ "key", "Return" }));
        EXPECT_TRUE (pumpMessagesUntil ([&] { return c.result (rig) == c.expected; })) << "got " << c.result (rig);
        EXPECT_FALSE (box.isBeingEdited());
    }
}

TEST (TypedValueWindow, TextThatIsNoValueKeepsTheFieldOpenWithItSelected)
{
    // The macro name takes any text: every other kind is refused the same way.
    auto cases = typingCases();
    cases.pop_back();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        EditorControlRig rig;
        rig.setReal (numStepsParameter, 5.0f);
        TypingWindow window (*rig.processor);
        auto& box = c.box (window);
        const auto before = c.result (rig);

        ASSERT_TRUE (clickMouse (box.getScreenBounds().getCentre()));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return box.getCurrentTextEditor() != nullptr; }));
        ASSERT_TRUE (runXdotool ({ "type", "--delay", "30", "abc" }));
        ASSERT_TRUE (runXdotool ({ "key", "Return" }));
        ASSERT_TRUE (runInputSentSoFar (window));

        auto* editor = box.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr) << "the field closed on text that is no value";
        EXPECT_EQ (editor->getText(), "abc");
        EXPECT_TRUE (allSelected (*editor));
        EXPECT_EQ (c.result (rig), before);

        // A click elsewhere in the window is refused too; the keyboard stays with the field.
        ASSERT_TRUE (clickMouse (window.getScreenBounds().getTopLeft() + juce::Point<int> (window.getWidth() - 20, window.getHeight() - 20)));
        ASSERT_TRUE (runInputSentSoFar (window));
        ASSERT_EQ (box.getCurrentTextEditor(), editor);
        EXPECT_TRUE (allSelected (*editor));
        EXPECT_EQ (c.result (rig), before);

        // Typed again over the selection, a value is taken.
        ASSERT_TRUE (runXdotool ({ "type", "--delay", "30", "--", c.typed }));
        ASSERT_TRUE (runXdotool ({ "key", "Return" }));
        EXPECT_TRUE (pumpMessagesUntil ([&] { return c.result (rig) == c.expected; })) << "got " << c.result (rig);
        EXPECT_FALSE (box.isBeingEdited());

        // Escape gives up on text that is no value and leaves the value as it was.
        ASSERT_TRUE (clickMouse (box.getScreenBounds().getCentre()));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return box.getCurrentTextEditor() != nullptr; }));
        ASSERT_TRUE (runXdotool ({ "type", "--delay", "30", "x1" }));
        ASSERT_TRUE (runXdotool ({ "key", "Escape" }));
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! box.isBeingEdited(); }));
        EXPECT_EQ (c.result (rig), c.expected);
    }
}
