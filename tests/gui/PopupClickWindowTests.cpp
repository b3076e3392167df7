// Right clicks and ctrl clicks with the real pointer on controls built around buttons and
// sliders of any class: they change no value, no selection and no undo history, and reach
// the parents' mouse listeners, where the panels open their menus.

#include "gui/DisplaySupport.h"
#include "unit/support/ControlTestSupport.h"
#include "unit/support/LookTestSupport.h"

#include "controls/PluginTabControl.h"
#include "controls/PluginTextControl.h"
#include "controls/PluginToggleControl.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "lookandfeel/PopupMenuClick.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
const juce::String filterType ("InputFilterType"), bitCrusher ("bitCrusherActive"), numSteps ("stepSequencer0NumSteps");

/** The presses and releases the parents hear, as "down" or "up" with the popup flag. */
struct ParentsLog : juce::MouseListener
{
    void mouseDown (const juce::MouseEvent& e) override { events.add (corvel::isPopupMenuClick (e) ? "popup down" : "down"); }
    void mouseUp (const juce::MouseEvent&) override { events.add ("up"); }

    juce::StringArray events;
};

/** A plug-in editor with a tab row, a switch around a plain JUCE toggle button, and a number
    field, as the panels will hold them. */
struct ControlsEditor : juce::AudioProcessorEditor
{
    explicit ControlsEditor (ShardexProcessor& p)
        : juce::AudioProcessorEditor (p),
          tabs (p, *p.getParameterTree().getParameter (filterType)),
          toggle (p, *p.getParameterTree().getParameter (bitCrusher), new juce::ToggleButton ("Bitcrush"), "Switch it on", "Switch it off"),
          field (p, *p.getParameterTree().getParameter (numSteps))
    {
        setSize (500, 250);

        for (auto* c : { (juce::Component*) &tabs, (juce::Component*) &toggle, (juce::Component*) &field })
            addAndMakeVisible (c);

        tabs.setBounds (20, 20, 400, 30);
        toggle.setBounds (20, 80, 150, 30);
        field.setBounds (20, 140, 100, 30);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff303236)); }

    qz::PluginTabControl tabs;
    qz::PluginToggleControl toggle;
    qz::PluginTextControl field;
};

bool popupClick (bool rightButton)
{
    return rightButton ? runXdotool ({ "click", "3" }) : runXdotool ({ "keydown", "ctrl", "click", "1", "keyup", "ctrl" });
}
}

TEST (PopupClickWindow, RightAndCtrlClicksOnTabsASwitchAndThePopUpSliderChangeNothingAndReachTheParents)
{
    corvel::CorvelLookAndFeel look;
    ScopedDefaultLook installed (look);
    ControlRig rig;
    rig.setReal (numSteps, 8.0f);
    FocusedOwnerWindow window ({ 100, 100, 500, 250 });
    ControlsEditor editor (*rig.processor);
    window.addAndMakeVisible (editor);
    ParentsLog parents;
    editor.addMouseListener (&parents, true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor.isShowing(); }));

    const auto values = [&] { return juce::Array<float> { rig.getReal (filterType), rig.getReal (bitCrusher), rig.getReal (numSteps) }; };
    const auto selectedTabs = [&]
    {
        juce::Array<int> on;

        for (int i = 0; i < editor.tabs.getNumTabs(); ++i)
            if (editor.tabs.getTab (i)->getToggleState())
                on.add (i);

        return on;
    };

    struct Target
    {
        const char* name;
        std::function<juce::Point<int>()> point;
        bool inCallOut;
    };

    // The pop-up slider's 90 % point would be 15 steps if a press there moved it.
    const Target targets[] = {
        { "tab 3", [&] { return editor.tabs.getTab (3)->getScreenBounds().getCentre(); }, false },
        { "a switch around a plain toggle button", [&] { return editor.toggle.getScreenBounds().getCentre(); }, false },
        { "the number field's pop-up slider",
          [&] { auto b = editor.field.getPopupSlider()->getScreenBounds(); return juce::Point<int> (b.getX() + b.getWidth() * 9 / 10, b.getCentreY()); },
          true },
    };

    for (auto& target : targets)
    {
        if (target.inCallOut)
        {
            ASSERT_TRUE (clickMouse (editor.field.getArrowButton()->getScreenBounds().getCentre()));
            ASSERT_TRUE (pumpMessagesUntil ([&] { return editor.field.getCallOutBox() != nullptr && editor.field.getCallOutBox()->isShowing(); }));
        }

        for (const bool rightButton : { true, false })
        {
            SCOPED_TRACE (juce::String (target.name) + (rightButton ? ", right click" : ", ctrl click"));
            rig.flushToTree();
            rig.undo().clearUndoHistory();
            const auto before = values();
            const auto selected = selectedTabs();
            const auto switchedOn = editor.toggle.getButton().getToggleState();
            GestureLog log (*rig.processor);
            parents.events.clear();

            ASSERT_TRUE (moveMouse (target.point()));
            pumpMessages (100);
            ASSERT_TRUE (popupClick (rightButton));
            ASSERT_TRUE (pumpMessagesUntil ([&] { return parents.events.contains ("up"); }));

            EXPECT_EQ (parents.events[0], "popup down");
            EXPECT_EQ (values(), before);
            EXPECT_TRUE (log.events.isEmpty()) << log.joined();
            rig.flushToTree();
            EXPECT_FALSE (rig.undo().canUndo());
            EXPECT_EQ (selectedTabs(), selected);
            EXPECT_EQ (editor.toggle.getButton().getToggleState(), switchedOn);
        }
    }

    EXPECT_NE (editor.field.getCallOutBox(), nullptr) << "a popup click inside the call-out leaves it open";
    saveScreenshot ("popup-clicks", editor.getScreenBounds());

    // The same pointer's left click still selects a tab (after the call-out has closed).
    ASSERT_TRUE (runXdotool ({ "key", "Escape" }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor.field.getCallOutBox() == nullptr; }));
    ASSERT_TRUE (clickMouse (editor.tabs.getTab (3)->getScreenBounds().getCentre()));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return rig.getReal (filterType) == 3.0f; }));
    editor.removeMouseListener (&parents);
}
