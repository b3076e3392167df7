#include "controls/ButtonsDropDownList.h"
#include "controls/FilledPathButton.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "unit/support/LookTestSupport.h"

#include <gtest/gtest.h>

using corvel::ButtonsDropDownList;
using corvel::ButtonsPopupMenu;

namespace
{
juce::Array<juce::Button*> textItems (int count)
{
    juce::Array<juce::Button*> items;

    for (int i = 0; i < count; ++i)
        items.add (new juce::TextButton ("1/" + juce::String (i + 1)));

    return items;
}

/** Each row of the menu as "ID:buttons". */
juce::StringArray rowsOf (const juce::PopupMenu& menu)
{
    juce::StringArray rows;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto* row = dynamic_cast<ButtonsPopupMenu::MultipleButtonMenuItem*> (it.getItem().customComponent.get());
        rows.add (juce::String (it.getItem().itemID) + ":" + (row != nullptr ? juce::String (row->getNumButtons()) : "?"));
    }

    return rows;
}

struct Recorder : ButtonsDropDownList::Listener
{
    Recorder (juce::StringArray& l, const char* n) : log (l), name (n) {}
    void dropDownItemSelected (ButtonsDropDownList*, int index) override { log.add (name + " " + juce::String (index)); }

    juce::StringArray& log;
    juce::String name;
};

bool isOnlyOn (ButtonsDropDownList& list, int index)
{
    for (int i = 0; i < list.getNumItems(); ++i)
        if (list.getPopup().getButton (i)->getToggleState() != (i == index))
            return false;

    return true;
}
}

TEST (DropDownList, RowsOfColumnsSizedFromTheListWithTheSelectedRowInView)
{
    corvel::CorvelLookAndFeel look;
    shardex::test::ScopedDefaultLook installed (look);
    struct Case
    {
        int items, columns;
        juce::StringArray rows;
    };

    const Case cases[] = {
        { 33, 3, { "1:3", "2:3", "3:3", "4:3", "5:3", "6:3", "7:3", "8:3", "9:3", "10:3", "11:3" } },
        { 7, 3, { "1:3", "2:3", "3:1" } },
        { 2, 4, { "1:2" } },
    };

    for (auto& c : cases)
    {
        ButtonsDropDownList list (textItems (c.items), nullptr, c.columns);
        list.setSize (40, 30);
        EXPECT_EQ (rowsOf (list.createPopupMenu()), c.rows) << c.items << " items";
    }

    // A list 40 x 30 with the panels' factors: menu at least 140 wide, rows 30 high.
    ButtonsDropDownList list (textItems (33), nullptr, 3);
    list.setSize (40, 30);
    list.popupWidthFactor = 3.5f;
    auto options = list.getPopupMenuOptions();
    EXPECT_EQ (options.getTargetComponent(), &list);
    EXPECT_EQ (options.getMinimumWidth(), 140);
    EXPECT_EQ (options.getStandardItemHeight(), 30);
    EXPECT_EQ (options.getMaximumNumColumns(), 3);
    EXPECT_EQ (options.getItemThatMustBeVisible(), 0) << "nothing selected yet";

    // The row holding the selected item stays in view (row IDs count from 1).
    list.setSelectedItemIndex (16, false);
    EXPECT_EQ (list.getPopupMenuOptions().getItemThatMustBeVisible(), 6);
    list.setSelectedItemIndex (32, false);
    EXPECT_EQ (list.getPopupMenuOptions().getItemThatMustBeVisible(), 11);

    // A row asks for its buttons side by side at the list's size, and shares what it gets.
    auto menu = list.createPopupMenu();
    juce::PopupMenu::MenuItemIterator it (menu);
    ASSERT_TRUE (it.next());
    auto* row = dynamic_cast<ButtonsPopupMenu::MultipleButtonMenuItem*> (it.getItem().customComponent.get());
    ASSERT_NE (row, nullptr);
    int w = 0, h = 0;
    row->getIdealSize (w, h);
    EXPECT_EQ (juce::Point<int> (w, h), juce::Point<int> (120, 30));
    row->setSize (140, 30);
    EXPECT_EQ (row->getButton (2)->getBounds(), juce::Rectangle<int> (92, 0, 46, 30));
    EXPECT_EQ (row->getButton (0)->getParentComponent(), row);
}

TEST (DropDownList, SelectionMirrorsTheItemAndNotifiesOncePerChange)
{
    corvel::CorvelLookAndFeel look;
    shardex::test::ScopedDefaultLook installed (look);
    ButtonsDropDownList list (textItems (7), nullptr, 3);
    list.setSize (60, 20);
    juce::StringArray log;
    Recorder first (log, "first"), second (log, "second");
    list.addListener (&first);
    list.addListener (&second);
    list.addListener (&second);
    list.addListener (nullptr);

    // Fresh: the first item's text, nothing selected; -1 selects nothing.
    EXPECT_EQ (list.getDisplayButton().getButtonText(), "1/1");
    EXPECT_EQ (list.getSelectedItemIndex(), -1);
    list.setSelectedItemIndex (-1, true);
    EXPECT_TRUE (log.isEmpty());

    // Without notification: display and toggles change, nobody hears.
    list.setSelectedItemIndex (4, false);
    EXPECT_EQ (list.getDisplayButton().getButtonText(), "1/5");
    EXPECT_TRUE (isOnlyOn (list, 4));
    EXPECT_TRUE (log.isEmpty());

    // With notification, the last listener first; the same index again is silent.
    list.setSelectedItemIndex (2, true);
    list.setSelectedItemIndex (2, true);
    EXPECT_EQ (log, juce::StringArray ({ "second 2", "first 2" }));

    // Indexes outside the items (a value from a parameter) change nothing.
    for (int index : { 7, 33, -2 })
        list.setSelectedItemIndex (index, true);
    EXPECT_EQ (list.getSelectedItemIndex(), 2);
    EXPECT_TRUE (isOnlyOn (list, 2));
    EXPECT_EQ (log.size(), 2);

    // A click on an item in the menu selects it once; clicking it again tells nobody.
    log.clear();
    list.removeListener (&first);
    auto* item = list.getPopup().getButton (6);
    list.getPopup().buttonClicked (item);
    list.getPopup().buttonClicked (item);
    EXPECT_EQ (log, juce::StringArray ({ "second 6" }));
    EXPECT_EQ (list.getDisplayButton().getButtonText(), "1/7");
    EXPECT_TRUE (isOnlyOn (list, 6));
    list.removeListener (&second);
}

TEST (DropDownList, DisplayKindFollowsTheFirstItemAndTakesTheListsColours)
{
    corvel::CorvelLookAndFeel look;
    shardex::test::ScopedDefaultLook installed (look);

    // Icon items: the display copies the first item's shapes, then the selected one's.
    juce::Path square, circle;
    square.addRectangle (0.0f, 0.0f, 1.0f, 1.0f);
    circle.addEllipse (0.0f, 0.0f, 1.0f, 1.0f);
    auto* squareItem = new corvel::FilledPathButton ("square", square);
    auto* circleItem = new corvel::FilledPathButton ("circle", circle);
    circleItem->pathInsets = juce::BorderSize<int> (3);
    ButtonsDropDownList icons ({ squareItem, circleItem }, nullptr, 2);
    auto* iconDisplay = dynamic_cast<corvel::FilledPathButton*> (&icons.getDisplayButton());
    ASSERT_NE (iconDisplay, nullptr);
    EXPECT_EQ (iconDisplay->normalPath, square);
    EXPECT_EQ (iconDisplay->pathInsets, juce::BorderSize<int>());
    icons.setSelectedItemIndex (1, false);
    EXPECT_EQ (iconDisplay->normalPath, circle);
    EXPECT_EQ (iconDisplay->overPath, circle);
    EXPECT_EQ (iconDisplay->pathInsets, juce::BorderSize<int> (3));

    // Drawable items: the display shows no image until an item is selected, then its copies.
    juce::Array<juce::Button*> drawables;
    for (auto colour : { juce::Colours::red, juce::Colours::blue })
    {
        auto* button = new juce::DrawableButton ("wave", juce::DrawableButton::ImageFitted);
        juce::DrawablePath image;
        image.setPath (square);
        image.setFill (colour);
        button->setImages (&image);
        drawables.add (button);
    }
    ButtonsDropDownList images (drawables, nullptr, 2);
    auto* imageDisplay = dynamic_cast<juce::DrawableButton*> (&images.getDisplayButton());
    ASSERT_NE (imageDisplay, nullptr);
    EXPECT_EQ (imageDisplay->getNormalImage(), nullptr);
    images.setSelectedItemIndex (1, false);
    auto* shown = dynamic_cast<juce::DrawablePath*> (imageDisplay->getNormalImage());
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->getFill().colour, juce::Colours::blue);

    // A display of the caller's own is left as it is.
    ButtonsDropDownList given (textItems (3), new juce::TextButton ("Rate"), 3);
    given.setSelectedItemIndex (2, false);
    EXPECT_EQ (given.getDisplayButton().getButtonText(), "Rate");

    // The list's button colours reach display and items; the display's text and face are
    // the drop-down's own.
    given.setColour (juce::TextButton::textColourOnId, juce::Colours::orange);
    EXPECT_EQ (given.getPopup().getButton (1)->findColour (juce::TextButton::textColourOnId), juce::Colours::orange);
    EXPECT_EQ (given.getDisplayButton().findColour (juce::TextButton::textColourOnId), juce::Colours::orange);
    EXPECT_EQ (given.getDisplayButton().findColour (juce::TextButton::buttonColourId),
               look.findColour (corvel::colourIds::dropDownButtonBackground));
    EXPECT_EQ (given.getDisplayButton().findColour (juce::TextButton::textColourOffId),
               look.findColour (corvel::colourIds::dropDownButtonText));
    EXPECT_TRUE (given.getDisplayButton().getTriggeredOnMouseDown());
}
