// The number field's call-out, a drop-down list's menu and the drag-to-reorder grid in real
// windows, driven with the real pointer and keyboard (xdotool), as a user drives them.

#include "gui/DisplaySupport.h"
#include "unit/support/ControlTestSupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/LookTestSupport.h"

#include "controls/ButtonsDropDownList.h"
#include "controls/DragHandCursor.h"
#include "controls/DraggableComponentsSlot.h"
#include "controls/PluginTextControl.h"
#include "lookandfeel/CorvelLookAndFeel.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
const juce::String numSteps ("stepSequencer0NumSteps");

struct InstalledToggleLook
{
    corvel::CorvelLookAndFeel look;
    ScopedDefaultLook installed { look };
};

/** The colours a theme gives a number field: its face and the outline under the pointer. */
void colourNumberField (qz::PluginTextControl& field)
{
    field.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff3c3e44));
    field.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xffb0b4bc));
}

/** A plug-in editor with one number field in it, as a panel of the editor holds it. */
struct FieldEditor : juce::AudioProcessorEditor
{
    explicit FieldEditor (ShardexProcessor& p) : juce::AudioProcessorEditor (p), field (p, *p.getParameterTree().getParameter (numSteps))
    {
        colourNumberField (field);
        setSize (400, 200);
        addAndMakeVisible (field);
        field.setBounds (40, 40, 100, 30);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff303236)); }

    qz::PluginTextControl field;
};

corvel::NumberSliderLookAndFeel::SliderLabelComp* findNumber (qz::PluginTextControl& field)
{
    for (auto* child : field.getSliderControl().getSlider().getChildren())
        if (auto* label = dynamic_cast<corvel::NumberSliderLookAndFeel::SliderLabelComp*> (child))
            return label;

    return nullptr;
}

/** Lets the pointer's last move reach JUCE and the 40 ms timers run. */
void settleToggleWidgets ()
{
    pumpMessages (80);
}
}

TEST (NumberFieldWindow, CallOutHoldsASliderTwiceTheFieldsWidthAndGoesWithTheField)
{
    InstalledToggleLook installed;
    ControlRig rig;
    rig.setReal (numSteps, 8.0f);
    FocusedOwnerWindow window ({ 100, 100, 400, 200 });
    auto editor = std::make_unique<FieldEditor> (*rig.processor);
    window.addAndMakeVisible (*editor);
    auto& field = editor->field;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return field.isShowing(); }));

    // Under the pointer the field is outlined.
    ASSERT_TRUE (moveMouse (field.localPointToGlobal (juce::Point<int> (20, 15))));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return field.isOutlineShown(); }));
    const auto outlinePixel = field.getScreenBounds().getTopLeft().translated (50, 0);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return nearColour (captureScreen().getPixelAt (outlinePixel.x, outlinePixel.y), juce::Colour (0xffb0b4bc), 8); }));
    saveScreenshot ("number-field-hover", field.getScreenBounds().expanded (30));

    // The arrow opens a call-out inside the editor, around a slider twice the field's width;
    // the outline goes while it is open, though the pointer is still on the field.
    ASSERT_TRUE (clickMouse (field.getArrowButton()->getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return field.getCallOutBox() != nullptr && field.getCallOutBox()->isVisible(); }));
    auto* box = field.getCallOutBox();
    auto* popup = field.getPopupSlider();
    EXPECT_EQ (box->getParentComponent(), editor.get());
    EXPECT_EQ (popup->getBounds().withZeroOrigin(), juce::Rectangle<int> (200, 30));
    EXPECT_EQ (popup->getSlider().getBounds(), juce::Rectangle<int> (200, 30));
    EXPECT_TRUE (field.isMouseOver (true));
    EXPECT_FALSE (field.isOutlineShown());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! nearColour (captureScreen().getPixelAt (outlinePixel.x, outlinePixel.y), juce::Colour (0xffb0b4bc), 8); }));
    settleToggleWidgets ();
    saveScreenshot ("number-field-call-out", editor->getScreenBounds());

    // The call-out's slider edits the same parameter.
    popup->getSlider().setValue (3.0, juce::sendNotificationSync);
    EXPECT_EQ (rig.getReal (numSteps), 3.0f);

    // The host deletes the editor and then the processor in one go: the call-out and its
    // slider go with the field, at once.
    juce::Component::SafePointer<juce::Component> boxLeft (box), sliderLeft (popup);
    editor.reset();
    EXPECT_EQ (boxLeft.getComponent(), nullptr);
    EXPECT_EQ (sliderLeft.getComponent(), nullptr);
    rig.processor.reset();
    pumpMessages (300);  // the modal manager's late call finds no field
}

TEST (NumberFieldWindow, TheCallOutFollowsTheHostsActivityNotJuceForegroundTest)
{
    // The other floating windows' rule. JUCE's foreground test follows the X focus of the
    // program's own windows, which an editor inside a host's window rarely has: here the
    // window has it, so that test would keep the call-out open whatever the host does.
    InstalledToggleLook installed;
    ControlRig rig;
    ScopedHostActive host (true);
    FocusedOwnerWindow window ({ 100, 100, 400, 200 });
    auto editor = std::make_unique<FieldEditor> (*rig.processor);
    window.addAndMakeVisible (*editor);
    auto& field = editor->field;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return field.isShowing(); }));
    ASSERT_TRUE (juce::Process::isForegroundProcess());

    field.openPopupSlider();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return field.getCallOutBox() != nullptr && field.getCallOutBox()->isShowing(); }));
    pumpMessages (600);  // three of the call-out's looks at the host
    EXPECT_NE (field.getCallOutBox(), nullptr) << "open while the host is active";

    host.set (false);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return field.getCallOutBox() == nullptr; }))
        << "closed once the host goes to the background";
    editor.reset();
}

TEST (NumberFieldWindow, WithoutAnEditorTheCallOutIsOnTheDesktopAndStillGoesWithTheField)
{
    InstalledToggleLook installed;
    ControlRig rig;
    FocusedOwnerWindow window ({ 100, 100, 300, 120 });
    auto field = std::make_unique<qz::PluginTextControl> (*rig.processor, rig.parameter (numSteps));
    window.addAndMakeVisible (*field);
    field->setBounds (20, 20, 100, 30);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return field->isShowing(); }));

    ASSERT_TRUE (clickMouse (field->getArrowButton()->getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return field->getCallOutBox() != nullptr && field->getCallOutBox()->isVisible(); }));
    EXPECT_TRUE (field->getCallOutBox()->isOnDesktop());
    EXPECT_EQ (field->getPopupSlider()->getWidth(), 200);

    // A second click on the arrow while it is open opens nothing more.
    juce::Component::SafePointer<juce::Component> boxLeft (field->getCallOutBox());
    field->openPopupSlider();
    EXPECT_EQ (field->getCallOutBox(), boxLeft.getComponent());

    field.reset();
    EXPECT_EQ (boxLeft.getComponent(), nullptr);
    rig.processor.reset();
    pumpMessages (300);
}

TEST (NumberFieldWindow, DraggingTheDigitsChangesTheValueAndAClickTypesIt)
{
    InstalledToggleLook installed;
    ControlRig rig;
    rig.setReal (numSteps, 8.0f);
    FocusedOwnerWindow window ({ 100, 100, 300, 120 });
    qz::PluginTextControl field (*rig.processor, rig.parameter (numSteps));
    colourNumberField (field);
    window.addAndMakeVisible (field);
    field.setBounds (20, 20, 100, 40);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return field.isShowing(); }));
    auto* number = findNumber (field);
    ASSERT_NE (number, nullptr);
    const auto digits = number->getScreenBounds().getCentre();

    // Up by 60 pixels: a larger number, one gesture.
    GestureLog log (*rig.processor);
    ASSERT_TRUE (moveMouse (digits));
    settleToggleWidgets ();
    ASSERT_TRUE (pressMouse());
    settleToggleWidgets ();
    for (int dy : { 20, 40, 60 })
    {
        ASSERT_TRUE (moveMouse (digits.translated (0, -dy)));
        settleToggleWidgets ();
    }
    ASSERT_TRUE (releaseMouse());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return log.events.contains ("end " + numSteps); }));
    EXPECT_GT (rig.getReal (numSteps), 8.0f);
    EXPECT_FALSE (number->isBeingEdited());

    // A click without a move opens the editor; the typed number is the new value. It comes
    // after JUCE's double-click time, or JUCE counts it as the drag's second click.
    pumpMessages (juce::MouseEvent::getDoubleClickTimeout() + 100);
    ASSERT_TRUE (clickMouse (digits));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return number->isBeingEdited(); }));
    settleToggleWidgets ();
    saveScreenshot ("number-field-editing", field.getScreenBounds().expanded (20));
    ASSERT_TRUE (runXdotool ({ "key", "ctrl+a" }));
    ASSERT_TRUE (runXdotool ({ "type", "5" }));
    ASSERT_TRUE (runXdotool ({ "key", "Return" }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return rig.getReal (numSteps) == 5.0f; }));
    EXPECT_FALSE (number->isBeingEdited());
}

namespace
{
struct SelectionLog : corvel::ButtonsDropDownList::Listener
{
    void dropDownItemSelected (corvel::ButtonsDropDownList*, int index) override { selections.add (index); }
    juce::Array<int> selections;
};

/** Menu windows on the desktop, asking the X server nothing (see findDesktopComponentNamed). */
int countMenuWindows()
{
    int menus = 0;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        menus += desktop.getComponent (i)->getName() == "menu" && desktop.getComponent (i)->isVisible() ? 1 : 0;

    return menus;
}
}

TEST (DropDownListWindow, OpensOneMenuOfButtonRowsAndSelectsWhatIsClicked)
{
    InstalledToggleLook installed;
    FocusedOwnerWindow window ({ 100, 100, 300, 120 });

    juce::Array<juce::Button*> items;
    for (int i = 0; i < 33; ++i)
        items.add (new juce::TextButton ("1/" + juce::String (i + 1)));

    auto list = std::make_unique<corvel::ButtonsDropDownList> (items, nullptr, 3);
    list->popupWidthFactor = 3.5f;
    window.addAndMakeVisible (*list);
    list->setBounds (40, 40, 40, 30);
    SelectionLog log;
    list->addListener (&log);
    list->setSelectedItemIndex (16, false);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return list->isShowing(); }));

    ASSERT_TRUE (clickMouse (list->getScreenBounds().getCentre()));
    juce::Component* menu = nullptr;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return (menu = findDesktopComponentNamed ("menu")) != nullptr; }));
    auto* selected = list->getPopup().getButton (16);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return selected->isShowing(); }));
    settleToggleWidgets ();
    saveScreenshot ("drop-down-menu", menu->getScreenBounds().getUnion (list->getScreenBounds()).expanded (20));

    // Rows as high as the list, at least 3.5 times as wide, three buttons a row.
    EXPECT_GE (menu->getWidth(), 140);
    EXPECT_EQ (selected->getHeight(), 30);
    EXPECT_EQ (selected->getParentComponent(), list->getPopup().getButton (15)->getParentComponent());
    EXPECT_TRUE (selected->getToggleState());

    // A click on the display while the menu is open opens no second menu.
    list->getDisplayButton().triggerClick();
    pumpMessages (200);
    EXPECT_EQ (countMenuWindows(), 1);

    // The button under the pointer, and only it, shows the hover.
    auto* target = list->getPopup().getButton (20);
    ASSERT_TRUE (moveMouse (target->getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return target->getState() == juce::Button::buttonOver; }));
    EXPECT_EQ (list->getPopup().getButton (19)->getState(), juce::Button::buttonNormal);
    EXPECT_EQ (list->getPopup().getButton (23)->getState(), juce::Button::buttonNormal);
    saveScreenshot ("drop-down-menu-hover", menu->getScreenBounds().expanded (20));

    // A click on it selects it, closes the menu and tells the listener once.
    ASSERT_TRUE (clickMouse (target->getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return countMenuWindows() == 0 && ! list->getPopup().isMenuShowing(); }));
    EXPECT_EQ (log.selections, juce::Array<int> ({ 20 }));
    EXPECT_EQ (list->getSelectedItemIndex(), 20);
    EXPECT_EQ (list->getDisplayButton().getButtonText(), "1/21");

    // Closed by a key, it opens again on the next click.
    ASSERT_TRUE (clickMouse (list->getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return countMenuWindows() == 1; }));
    ASSERT_TRUE (runXdotool ({ "key", "Escape" }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return countMenuWindows() == 0 && ! list->getPopup().isMenuShowing(); }));
    ASSERT_TRUE (clickMouse (list->getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return countMenuWindows() == 1; }));

    // The list goes while its menu is open: the menu closes and nothing is left behind.
    list->removeListener (&log);
    list.reset();
    EXPECT_TRUE (pumpMessagesUntil ([] { return countMenuWindows() == 0; }));
    pumpMessages (100);
    EXPECT_EQ (log.selections.size(), 1);
}

namespace
{
struct OrderLog : corvel::DraggableComponentsSlot::Listener
{
    void itemsReordered (corvel::DraggableComponentsSlot*, const juce::StringArray& ids) override
    {
        orders.add (ids.joinIntoString (" "));
    }

    juce::StringArray orders;
};

corvel::DraggableComponent* makeItem (const juce::String& id)
{
    auto* content = new juce::Label ({}, id);
    content->setJustificationType (juce::Justification::centred);
    content->setColour (juce::Label::textColourId, juce::Colours::lightgrey);
    return new corvel::DraggableComponent (id, content);
}

bool isAnimating (corvel::DraggableComponentsSlot& slot)
{
    return slot.getAnimator().isAnimating() || juce::Desktop::getInstance().getAnimator().isAnimating();
}
}

TEST (DragGridWindow, ARealDragByTheHandleReordersTheItemsAndStaysInsideTheSlot)
{
    InstalledToggleLook installed;
    FocusedOwnerWindow window ({ 100, 100, 340, 140 });
    corvel::DraggableComponentsSlot slot (nullptr, 1, 3);
    OrderLog log;
    slot.addListener (&log);

    for (auto* id : { "P", "Q", "R" })
        slot.addItem (makeItem (id), 0, slot.getCells().size());

    window.addAndMakeVisible (slot);
    slot.setBounds (20, 20, 300, 100);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return slot.isShowing() && ! isAnimating (slot); }));

    auto* p = slot.getCells()[0];
    auto* q = slot.getCells()[1];
    auto* r = slot.getCells()[2];
    const auto rHome = r->getBounds();
    const auto onContent = r->localPointToGlobal (r->getContentBounds().getCentre());
    const auto onHandle = r->localPointToGlobal (juce::Point<int> (50, r->getContentBounds().getY() / 2));

    // Over the content the item's own cursor, over the handle the dragging hand.
    ASSERT_TRUE (moveMouse (onContent));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return r->isMouseOver (true); }));
    EXPECT_TRUE (r->getMouseCursor() == juce::MouseCursor::NormalCursor);
    ASSERT_TRUE (moveMouse (onHandle));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return r->isMouseOver (false); }));
    EXPECT_TRUE (r->getMouseCursor() == juce::SharedResourcePointer<corvel::DragHandCursor>()->get());
    settleToggleWidgets ();
    saveScreenshot ("drag-grid-hover", slot.getScreenBounds().expanded (20));

    // A press on the content never drags.
    ASSERT_TRUE (moveMouse (onContent));
    settleToggleWidgets ();
    ASSERT_TRUE (pressMouse());
    for (int dx : { 20, 60, 120 })
    {
        ASSERT_TRUE (moveMouse (onContent.translated (-dx, 0)));
        settleToggleWidgets ();
    }
    ASSERT_TRUE (releaseMouse());
    settleToggleWidgets ();
    EXPECT_EQ (r->getBounds(), rHome);
    EXPECT_TRUE (log.orders.isEmpty());

    // By the handle: past Q's centre, R and Q swap; past P's centre too, R and P swap.
    ASSERT_TRUE (moveMouse (onHandle));
    settleToggleWidgets ();
    ASSERT_TRUE (pressMouse());
    for (int dx = 10; dx <= 60; dx += 10)
    {
        ASSERT_TRUE (moveMouse (onHandle.translated (-dx, 0)));
        settleToggleWidgets ();
    }
    ASSERT_TRUE (pumpMessagesUntil ([&] { return log.orders.contains ("P R Q"); }));
    EXPECT_TRUE (r->isDragStarted());
    EXPECT_TRUE (r->getMouseCursor() == juce::SharedResourcePointer<corvel::DragHandCursor>()->get())
        << "over the content too, while dragging";

    for (int dx = 80; dx <= 160; dx += 20)
    {
        ASSERT_TRUE (moveMouse (onHandle.translated (-dx, 0)));
        settleToggleWidgets ();
    }
    ASSERT_TRUE (pumpMessagesUntil ([&] { return log.orders.contains ("R P Q"); }));

    // Pulled far out of the slot, the item stays inside it.
    ASSERT_TRUE (moveMouse (onHandle.translated (-300, 150)));
    settleToggleWidgets ();
    EXPECT_TRUE (slot.getLocalBounds().contains (r->getBounds())) << r->getBounds().toString().toStdString();
    saveScreenshot ("drag-grid-dragging", slot.getScreenBounds().expanded (20));

    // Dropped, every item slides into its cell, each slide at most 120 ms long.
    const auto droppedAt = r->getBounds();
    ASSERT_TRUE (releaseMouse());
    EXPECT_LE (corvel::DraggableComponentsSlot::getAnimationDurationMs (droppedAt, slot.getCellBounds()[0]), 120);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! r->isMouseButtonDown (false) && ! isAnimating (slot); }));
    EXPECT_FALSE (r->isDragStarted());
    EXPECT_EQ (log.orders, juce::StringArray ({ "P R Q", "R P Q" }));
    EXPECT_EQ (r->getBounds(), slot.getCellBounds()[0]);
    EXPECT_EQ (p->getBounds(), slot.getCellBounds()[1]);
    EXPECT_EQ (q->getBounds(), slot.getCellBounds()[2]);
    slot.removeListener (&log);
}

