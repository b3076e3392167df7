// Presses nobody meant as edits, with the real pointer and keyboard over the product's whole
// editor: right clicks, ctrl clicks and right drags on one control of every kind the editor
// holds, and Return and Space after a click on every kind of switch and button.

#include "gui/DisplaySupport.h"
#include "unit/support/ConnectionRowSupport.h"
#include "unit/support/EditorTestSupport.h"

#include "editor/PluginFooterComponent.h"
#include "editor/PluginHeaderComponent.h"
#include "editor/ShardexEditor.h"
#include "modulation_ui/ModulationsComponent.h"
#include "panels/BitCrusherComponent.h"
#include "panels/FilterComp.h"
#include "panels/ShardexMainComponent.h"
#include "panels/ShardexOutputComponent.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

using namespace shardex::test;

namespace
{
/** The whole instance as a host would store it, and its parameters apart (to name a change). */
struct InstanceSnapshot
{
    explicit InstanceSnapshot (juce::AudioProcessor& p)
    {
        for (auto* parameter : p.getParameters())
            if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                parameters.add (withId->getParameterID() + "=" + juce::String (parameter->getValue()));

        juce::MemoryBlock block;
        p.getStateInformation (block);

        if (auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
            state = xml->toString();
        else
            state = block.toBase64Encoding();
    }

    /** What differs from an earlier snapshot, or nothing. */
    juce::String changesSince (const InstanceSnapshot& before) const
    {
        juce::StringArray changed;

        for (int i = 0; i < parameters.size(); ++i)
            if (parameters[i] != before.parameters[i])
                changed.add (before.parameters[i] + " -> " + parameters[i].fromFirstOccurrenceOf ("=", false, false));

        if (changed.isEmpty() && state != before.state)
        {
            int at = 0;

            while (at < state.length() && state[at] == before.state[at])
                ++at;

            changed.add ("state from: " + state.substring (juce::jmax (0, at - 80), at + 80));
        }

        return changed.joinIntoString ("; ");
    }

    juce::StringArray parameters;
    juce::String state;
};

juce::String widgetKindOf (const juce::Component& c)
{
    return juce::String (typeid (c).name());
}

/** The product's editor as a host shows it, in a focused window of the host's (or JUCE
    dismisses the menus at once), with a connection row and a modulator's panel in its
    modulation area. */
struct PressedEditor
{
    PressedEditor()
    {
        addConnection (processor->getModulationMatrix(), "LfoProcessor0", "bitCrusherDrive", 1.0, 0.0);
        window.addAndMakeVisible (*editor);
        editor->setTopLeftPosition (0, 0);
        // LFO 1's panel open in the gallery, with its rate's tabs.
        panel().getModulationsPanel().getGallery().showModulator (0);
        shown = pumpMessagesUntil ([this] { return editor->isShowing(); })
                && pumpMessagesUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); });
        pumpMessages (500);  // the window settles; a move closes the editor's menus
    }

    ~PressedEditor()
    {
        moveMouse ({ 5, 5 });
        window.removeChildComponent (editor.get());
    }

    ShardexMainComponent& panel() const { return dynamic_cast<ShardexEditor&> (*editor).getMainPanel(); }
    qz::ModConnectionComp& row() const
    {
        auto& connections = panel().getModulationsPanel().getConnections();
        return *connections.getRowOf (processor->getModulationMatrix().getTree().getChild (0));
    }

    void closeMenus() const
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessagesUntil ([this] { return openMenus (*editor).empty(); });
    }

    ScopedTestFolders folders;
    ScopedHostActive hostActive { true };
    std::unique_ptr<ShardexProcessor> processor = corvel::createPluginInstance<ShardexPlugin>();
    OpenEditor editor { *processor };
    FocusedOwnerWindow window { { 40, 40, editor->getWidth(), editor->getHeight() } };
    bool shown = false;
};

/** A widget and the point of it, on the screen, where a press reaches it. */
struct PressTarget
{
    juce::Component::SafePointer<juce::Component> widget;
    juce::Point<int> point;
};

/** Where a press reaches the widget itself (not a child over it, nor a window in front): its
    centre, else the first of a few points along its edges; nothing when none does. */
std::optional<juce::Point<int>> pointReaching (juce::Component& editor, juce::Component& c)
{
    const auto area = c.getLocalBounds().reduced (juce::jmin (3, c.getWidth() / 4), juce::jmin (3, c.getHeight() / 4));

    for (auto local : { area.getCentre(), area.getTopLeft(), area.getBottomRight() - juce::Point<int> (1, 1),
                        juce::Point<int> (area.getCentreX(), area.getY()), juce::Point<int> (area.getX(), area.getCentreY()),
                        juce::Point<int> (area.getRight() - 1, area.getCentreY()) })
        if (editor.getComponentAt (editor.getLocalPoint (&c, local)) == &c)
            return c.localPointToGlobal (local);

    return std::nullopt;
}

/** One showing, enabled widget of each class the editor holds that is not in the kinds yet. */
void addOneWidgetOfEachNewKind (juce::Component& editor, std::set<juce::String>& kinds, std::vector<PressTarget>& targets)
{
    std::function<void (juce::Component&)> walk = [&] (juce::Component& parent)
    {
        for (auto* c : parent.getChildren())
        {
            if (! c->isShowing())
                continue;

            if (c->isEnabled() && c->getWidth() >= 4 && c->getHeight() >= 4 && kinds.count (widgetKindOf (*c)) == 0)
                if (const auto point = pointReaching (editor, *c))
                {
                    kinds.insert (widgetKindOf (*c));
                    targets.push_back ({ c, *point });
                }

            walk (*c);
        }
    };

    walk (editor);
}

/** The presses and releases the editor's widgets hear. */
struct EditorPressLog : juce::MouseListener
{
    void mouseDown (const juce::MouseEvent&) override { ++downs; }
    void mouseUp (const juce::MouseEvent&) override { ++ups; }

    int downs = 0, ups = 0;
};

struct PointerPress
{
    const char* name;
    std::function<bool (juce::Point<int>)> run;
};

const PointerPress popupPresses[] = {
    { "right click", [] (juce::Point<int>) { return runXdotool ({ "click", "3" }); } },
    { "ctrl click", [] (juce::Point<int>) { return runXdotool ({ "keydown", "ctrl", "click", "1", "keyup", "ctrl" }); } },
    // Up and to the left, away from where a menu opens under the pointer.
    { "right drag",
      [] (juce::Point<int> from)
      {
          return runXdotool ({ "mousedown", "3" }) && moveMouse (from + juce::Point<int> (-8, -6))
                 && moveMouse (from + juce::Point<int> (-20, -14)) && moveMouse (from + juce::Point<int> (-32, -22))
                 && runXdotool ({ "mouseup", "3" });
      } },
};
}

TEST (ControlPressWindow, RightClicksCtrlClicksAndRightDragsOnEveryKindOfControlChangeNothing)
{
    PressedEditor shown;
    ASSERT_TRUE (shown.shown);
    auto& editor = *shown.editor;
    auto& processor = *shown.processor;
    EditorPressLog log;
    editor.addMouseListener (&log, true);

    // The kinds this is about by name (sliders of one class serve several), then one widget of
    // every other class the editor holds, with each modulator's panel shown in turn.
    auto& panel = shown.panel();
    std::set<juce::String> kinds;
    std::vector<PressTarget> targets;

    for (auto* named : std::initializer_list<juce::Component*> {
             &panel.getBitCrusherPanel().getDriveKnob().getSlider(), &panel.getOutputPanel().getDrySlider().getSlider(),
             &shown.row().getDepthSlider(), &shown.row().getBalanceSlider(), &shown.row().getActiveButton(),
             &panel.getBitCrusherPanel().getHeader().getButton(), panel.getInputFilterPanel().getTypeTabs().getTab (1) })
    {
        kinds.insert (widgetKindOf (*named));
        targets.push_back ({ named, named->getScreenBounds().getCentre() });
    }

    int menusOpened = 0, pressed = 0;
    auto& gallery = panel.getModulationsPanel().getGallery();

    for (int modulator = 0; modulator < gallery.getNumModulators(); ++modulator)
    {
        gallery.showModulator (modulator);
        ASSERT_TRUE (pumpMessagesUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
        pumpMessages (200);
        addOneWidgetOfEachNewKind (editor, kinds, targets);

        for (auto& target : targets)
        {
            for (auto& press : popupPresses)
            {
                if (target.widget == nullptr || ! target.widget->isShowing())
                    break;

                SCOPED_TRACE (widgetKindOf (*target.widget) + " \"" + target.widget->getName() + "\", " + press.name);
                processor.getUndoManager().clearUndoHistory();
                const InstanceSnapshot before (processor);

                ASSERT_TRUE (moveMouse (target.point));
                pumpMessages (60);
                const auto ups = log.ups;
                ASSERT_TRUE (press.run (target.point));
                pumpMessagesUntil ([&] { return log.ups > ups || ! openMenus (editor).empty(); });
                pumpMessages (100);

                if (! openMenus (editor).empty())
                    ++menusOpened;

                shown.closeMenus();
                pumpMessages (60);
                EXPECT_EQ (InstanceSnapshot (processor).changesSince (before), "");
                EXPECT_FALSE (processor.getUndoManager().canUndo());
            }
        }

        // Each kind once, in the first panel that shows it.
        pressed += (int) targets.size();
        targets.clear();
    }

    std::cout << "[          ] " << pressed << " kinds of widget pressed:";

    for (auto& kind : kinds)
        std::cout << " " << kind;

    std::cout << std::endl;

    // Right clicks still open the menus they open (the knobs' modulation menu among them).
    EXPECT_GT (menusOpened, 0);
    editor.removeMouseListener (&log);
}

namespace
{
/** The first showing button of the editor with that text. */
juce::Button* findShowingButtonWithText (juce::Component& parent, const juce::String& text)
{
    for (auto* c : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (c); button != nullptr && button->isShowing() && button->getButtonText() == text)
            return button;

        if (auto* found = findShowingButtonWithText (*c, text))
            return found;
    }

    return nullptr;
}

bool holdsTheKeyboardFocus (juce::Component* c)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return c != nullptr && focused != nullptr && (focused == c || c->isParentOf (focused));
}
}

TEST (ControlPressWindow, AClickedSwitchTabOrButtonLeavesReturnSpaceAndArrowsToNobody)
{
    PressedEditor shown;
    ASSERT_TRUE (shown.shown);
    auto& editor = dynamic_cast<ShardexEditor&> (*shown.editor);
    auto& processor = *shown.processor;
    auto& panel = shown.panel();
    auto& header = editor.getHeader();

    struct Case
    {
        const char* kind;
        std::function<juce::Component*()> control;
    };

    // Those that change the window (the theme, the modulation area) come last.
    const Case cases[] = {
        { "a module's title switch", [&] { return &panel.getBitCrusherPanel().getHeader().getButton(); } },
        { "a level's switch", [&] { return &panel.getOutputPanel().getDrySwitch().getButton(); } },
        { "a tab of a tab row", [&] { return panel.getInputFilterPanel().getTypeTabs().getTab (2); } },
        { "the sync tab of a rate", [&] { return findShowingButtonWithText (editor, "Sync"); } },
        { "a connection's switch", [&] { return &shown.row().getActiveButton(); } },
        { "a connection's source box", [&] { return &shown.row().getSourceBox(); } },
        { "the header's randomise button", [&] { return header.getRandomizeButton(); } },
        { "the header's B slot", [&] { return header.getStateBButton(); } },
        { "the theme switch", [&] { return &editor.getThemeSwitch(); } },
        { "the modulations button", [&] { return &editor.getShowModulationsButton(); } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        auto* control = c.control();
        ASSERT_NE (control, nullptr);
        ASSERT_TRUE (control->isShowing());

        ASSERT_TRUE (clickMouse (control->getScreenBounds().getCentre()));
        pumpMessages (300);
        shown.closeMenus();
        pumpMessages (100);
        EXPECT_FALSE (holdsTheKeyboardFocus (control)) << "the click left it the keyboard";
        const InstanceSnapshot clicked (processor);

        for (const char* key : { "Return", "space", "Down", "Up" })
        {
            ASSERT_TRUE (runXdotool ({ "key", key }));
            pumpMessages (300);
            shown.closeMenus();
            EXPECT_EQ (InstanceSnapshot (processor).changesSince (clicked), "") << key;
        }
    }

    // Every switch as its value shows it, none marked as the keyboard's.
    saveScreenshot ("switches-after-clicks-and-keys", editor.getScreenBounds());
}

TEST (ControlPressWindow, AValueTypedAfterAClickOnAModuleSwitchGoesToTheFieldAlone)
{
    PressedEditor shown;
    ASSERT_TRUE (shown.shown);
    auto& processor = *shown.processor;
    auto& bitCrusher = shown.panel().getBitCrusherPanel();
    auto& moduleSwitch = bitCrusher.getHeader().getButton();
    auto& drive = bitCrusher.getDriveKnob().getSlider();
    auto* active = processor.getParameterTree().getParameter ("bitCrusherActive");
    auto* driveParameter = processor.getParameterTree().getParameter ("bitCrusherDrive");
    const auto realDrive = [&] { return driveParameter->convertFrom0to1 (driveParameter->getValue()); };
    ASSERT_GT (active->getValue(), 0.5f);

    // Switched off: the knob greys, and what is typed over it goes nowhere.
    ASSERT_TRUE (clickMouse (moduleSwitch.getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return active->getValue() < 0.5f && ! drive.isEnabled(); }));
    const auto driveBefore = realDrive();
    ASSERT_TRUE (moveMouse (drive.getScreenBounds().getCentre()));
    ASSERT_TRUE (runXdotool ({ "type", "--delay", "30", "33" }));
    ASSERT_TRUE (runXdotool ({ "key", "Return" }));
    pumpMessages (400);
    EXPECT_LT (active->getValue(), 0.5f) << "the block stays off";
    EXPECT_EQ (realDrive(), driveBefore);

    // Switched on again: a click on the knob's value opens its field, which alone takes the keys.
    ASSERT_TRUE (clickMouse (moduleSwitch.getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return active->getValue() > 0.5f && drive.isEnabled(); }));
    juce::Label* box = nullptr;

    for (auto* child : drive.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;

    ASSERT_NE (box, nullptr);
    ASSERT_TRUE (clickMouse (box->getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return box->getCurrentTextEditor() != nullptr; }));
    ASSERT_TRUE (runXdotool ({ "type", "--delay", "30", "33" }));
    ASSERT_TRUE (runXdotool ({ "key", "Return" }));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return std::abs (realDrive() - 33.0f) < 0.01f; })) << "drive " << realDrive();
    pumpMessages (200);
    EXPECT_GT (active->getValue(), 0.5f) << "the block stays on";
}
