// Real windows under Xvfb: popup menus, call-out boxes, tooltips and title-bar buttons drawn
// by the framework's look on a display.

#include "gui/DisplaySupport.h"
#include "unit/support/LookTestSupport.h"

#include "controls/DraggableComponent.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "lookandfeel/CorvelLookAndFeel_DocumentWindowButton.h"

#include <gtest/gtest.h>

using corvel::CorvelLookAndFeel;
using namespace shardex::test;

namespace
{
/** The framework look as JUCE's default, with opaque menu colours that a screen sample can
    tell apart. */
struct InstalledLook
{
    // `look` is declared before `installed`, so it is fully built before becoming the default and
    // outlives that installation.
    InstalledLook()
    {
        // Both colours are fully opaque, so a sampled screen pixel equals them exactly, with no
        // blending.
        look.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xffe4e8ee));
        look.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff9babda));
    }

    CorvelLookAndFeel look;
    ScopedDefaultLook installed { look };
};

/** A screen pixel, once the window system has drawn what JUCE painted. */
juce::Colour screenPixel (juce::Point<int> screenPosition)
{
    // Polls screen captures until one is valid. If none ever is, the default colour is returned
    // and the comparison fails.
    juce::Colour pixel;
    pumpMessagesUntil ([&]
    {
        const auto screen = captureScreen();
        pixel = screen.isValid() ? screen.getPixelAt (screenPosition.x, screenPosition.y) : juce::Colour();
        return screen.isValid();
    });
    return pixel;
}
}

TEST (PopupMenuWindow, OpensWithItemsOfTheLooksIdealSizesAndColours)
{
    InstalledLook installed;
    auto& look = installed.look;

    juce::PopupMenu sub;
    sub.addItem (20, "Inside");

    juce::PopupMenu menu;
    menu.addSectionHeader ("Banks");
    menu.addItem (1, "Plain item");
    menu.addItem (2, "Ticked item", true, true);
    menu.addItem (3, "Inactive item", false);
    menu.addSeparator();
    menu.addSubMenu ("More", sub);

    // A focused owner window keeps JUCE from dismissing the menu as soon as it opens.
    FocusedOwnerWindow owner;
    ASSERT_TRUE (owner.hasKeyboardFocus (false));

    // Starts at -1 so a dismissal, which reports 0, can be told apart from no callback at all.
    int chosen = -1;
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ 300, 200, 1, 1 }),
                        [&chosen] (int result) { chosen = result; });

    juce::Component::SafePointer<juce::Component> window;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return (window = findDesktopComponentNamed ("menu")) != nullptr; }));
    // The condition never holds, so this is a plain 300 ms wait for the menu to settle. It stays
    // open unless something closes it, which the next line checks.
    pumpMessagesUntil ([] { return false; }, 300);
    ASSERT_NE (window, nullptr) << "the menu closed by itself";
    saveScreenshot ("popup-menu", window->getScreenBounds().expanded (20));

    // The items are the window's children below its scroll arrows, in menu order.
    std::vector<juce::Component*> items;

    // Only visible children with height are kept. The expected six are the header, three items,
    // the separator and the submenu.
    for (auto* child : window->getChildren())
        if (child->isVisible() && child->getHeight() > 0)
            items.push_back (child);

    ASSERT_EQ (items.size(), 6u);

    // Only the ideal height is compared; the width is ignored.
    auto ideal = [&look] (const juce::String& text, bool separator)
    {
        int w = 0, h = 0;
        look.getIdealPopupMenuItemSize (text, separator, 0, w, h);
        return h;
    };

    // If the look's ideal height for "Banks" were 24, the header would be 36 pixels tall.
    EXPECT_EQ (items[0]->getHeight(), ideal ("Banks", false) * 3 / 2);  // JUCE adds half to a section header
    EXPECT_EQ (items[1]->getHeight(), ideal ("Plain item", false));
    EXPECT_EQ (items[2]->getHeight(), ideal ("Ticked item", false));
    EXPECT_EQ (items[3]->getHeight(), ideal ("Inactive item", false));
    EXPECT_EQ (items[4]->getHeight(), ideal ({}, true));
    EXPECT_EQ (items[5]->getHeight(), ideal ("More", false));

    // On screen: the background beside a plain item, the full highlight behind a ticked one.
    auto rightEndOf = [] (juce::Component* item)
    {
        // Samples 3 pixels inside the item's right edge at mid-height, clear of its text.
        return item->getScreenBounds().getCentre().withX (item->getScreenBounds().getRight() - 3);
    };

    EXPECT_EQ (screenPixel (rightEndOf (items[1])), juce::Colour (0xffe4e8ee));
    EXPECT_EQ (screenPixel (rightEndOf (items[2])), juce::Colour (0xff9babda));

    // Returns true while a menu is open. The menu then reports 0 to the callback, and the
    // SafePointer goes null when the window is deleted.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return chosen == 0 && window == nullptr; }));
    // No menu is left, so a second call returns false.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST (CallOutBoxWindow, HoldsItsContentWithinTheBorder)
{
    InstalledLook installed;
    FocusedOwnerWindow backdrop ({ 250, 200, 600, 450 });

    auto content = std::make_unique<juce::Component>();
    content->setSize (200, 90);
    auto* contentPointer = content.get();

    // The box takes ownership of the content. `contentPointer` stays usable only while the box
    // exists.
    juce::CallOutBox::launchAsynchronously (std::move (content), { 500, 400, 20, 20 }, nullptr);

    juce::CallOutBox* box = nullptr;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return (box = findDesktopComponent<juce::CallOutBox>()) != nullptr && box->isShowing(); }));
    pumpMessagesUntil ([] { return false; }, 300);
    saveScreenshot ("call-out-box", box->getScreenBounds().expanded (20));

    const int border = installed.look.getCallOutBoxBorderSize (*box);
    EXPECT_EQ (border, 20);
    // With a 20-pixel border, the 200 × 90 content makes a box of 240 × 130.
    EXPECT_EQ (box->getLocalBounds(), contentPointer->getBounds().expanded (border));

    // Through the content, which paints nothing: the call-out's dark body.
    const auto pixel = screenPixel (contentPointer->getScreenBounds().getCentre());

    // Each channel must be within 3 of 0x24, which allows for small rendering differences.
    for (auto channel : { pixel.getRed(), pixel.getGreen(), pixel.getBlue() })
        EXPECT_NEAR (channel, 0x24, 3) << pixel.toDisplayString (true);

    box->dismiss();
    EXPECT_TRUE (pumpMessagesUntil ([] { return findDesktopComponent<juce::CallOutBox>() == nullptr; }));
}

TEST (TooltipWindowOnScreen, BalancesLongTipsWithinTheMaximumWidth)
{
    InstalledLook installed;
    FocusedOwnerWindow backdrop ({ 100, 250, 700, 300 });
    // Tooltip window with no parent component and a delay of 0.
    juce::TooltipWindow tooltip (nullptr, 0);

    const juce::String tip = "Morph the incoming audio wavesets with the selected wavetable, then squeeze them, "
                             "repeat them and play them at a faster rate";
    tooltip.displayTip ({ 200, 300 }, tip);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return tooltip.isShowing(); }));

    // JUCE sizes the window for lines of at most 400 pixels plus its 14-pixel margin.
    EXPECT_LE (tooltip.getWidth(), 414);
    // Taller than two 13-point lines means the tip wrapped onto at least three lines.
    EXPECT_GT (tooltip.getHeight(), 2 * juce::Font (13.0f).getHeight());

    // On screen: the rounded box in the look's tooltip background, with the text in it.
    const auto area = tooltip.getScreenBounds().reduced (6);
    const auto background = installed.look.findColour (juce::TooltipWindow::backgroundColourId);
    const auto text = installed.look.findColour (juce::TooltipWindow::textColourId);
    int textPixels = 0;

    ASSERT_TRUE (pumpMessagesUntil ([&]
    {
        const auto screen = captureScreen().getClippedImage (area);
        textPixels = 0;

        for (int y = 0; y < screen.getHeight(); ++y)
            for (int x = 0; x < screen.getWidth(); ++x)
                textPixels += screen.getPixelAt (x, y) == text ? 1 : 0;

        // The middle of the area's left column must be the background. At least one pixel must
        // exactly match the text colour.
        return screen.isValid() && screen.getPixelAt (0, screen.getHeight() / 2) == background && textPixels > 0;
    }));

    saveScreenshot ("tooltip", tooltip.getScreenBounds().expanded (20));
    tooltip.hideTip();
}

TEST (DocumentWindowOnScreen, TitleBarButtonsAreTheFrameworks)
{
    InstalledLook installed;
    juce::DocumentWindow window ("Shardex window", juce::Colours::darkgrey, juce::DocumentWindow::allButtons);
    // Without the native title bar, the look creates the title-bar buttons that are checked below.
    window.setUsingNativeTitleBar (false);
    window.setBounds (400, 300, 420, 160);
    window.setVisible (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isShowing(); }));
    pumpMessagesUntil ([] { return false; }, 300);
    saveScreenshot ("document-window", window.getScreenBounds().expanded (20));

    for (auto* button : { window.getMinimiseButton(), window.getMaximiseButton(), window.getCloseButton() })
    {
        ASSERT_NE (button, nullptr);
        // Each of the three buttons must be the framework's button class.
        EXPECT_NE (dynamic_cast<corvel::CorvelLookAndFeel_DocumentWindowButton*> (button), nullptr) << button->getName();
    }
}

TEST (DraggableItemOnScreen, ShowsItsHandleIconOnlyWhileTheMouseIsOverItsContent)
{
    InstalledLook installed;
    corvel::DraggableComponent item ("item", new juce::Component());
    item.setBounds (600, 400, 200, 300);
    item.addToDesktop (0);
    item.setVisible (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return item.isShowing(); }));

    // The icon sits at the right end of the handle strip (the top 6 % of the item), clear of
    // the strip's rounded corner.
    auto iconPixels = [&item]
    {
        // Snapshots the item itself instead of the screen. The reference colour is read inside the
        // strip, at (strip, strip / 2).
        auto image = item.createComponentSnapshot (item.getLocalBounds());
        const int strip = item.getContentBounds().getY();
        int differing = 0;
        const auto stripColour = image.getPixelAt (strip, strip / 2);

        // If the strip were 18 pixels, the scan would cover x from 164 to 191 and y from 1 to 16.
        for (int x = item.getWidth() - 2 * strip; x < item.getWidth() - 8; ++x)
            for (int y = 1; y < strip - 1; ++y)
                differing += image.getPixelAt (x, y) != stripColour ? 1 : 0;

        return differing;
    };

    ASSERT_TRUE (moveMouse (item.localPointToGlobal (juce::Point<int> (100, 150))));  // over the content
    // Over the content child, `isMouseOver (true)` holds but `isMouseOver (false)` does not.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return item.isMouseOver (true) && ! item.isMouseOver (false); }));
    EXPECT_GT (iconPixels(), 0);

    // Over the strip, the pointer is on the item itself, and the icon must be gone.
    ASSERT_TRUE (moveMouse (item.localPointToGlobal (juce::Point<int> (100, 5))));  // over the handle strip
    ASSERT_TRUE (pumpMessagesUntil ([&] { return item.isMouseOver (false); }));
    EXPECT_EQ (iconPixels(), 0);

    // Moves the pointer away from the item before it leaves the desktop.
    moveMouse ({ 5, 5 });
    pumpMessagesUntil ([&] { return ! item.isMouseOver (true); });
    item.removeFromDesktop();
}
