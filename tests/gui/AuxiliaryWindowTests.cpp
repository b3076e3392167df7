// The auxiliary windows, the about box and the preferences page's combo box in a real window
// on the display, driven with the real pointer and keyboard (xdotool), as a user drives them.

#include "gui/ApplicationWindowEditor.h"
#include "gui/DisplaySupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/RepaintCounter.h"
#include "unit/support/TestSupport.h"

#include "controls/ExtendedComboBox.h"
#include "controls/ButtonListBoxComponent.h"
#include "editor/AboutComponent.h"
#include "editor/PluginFooterComponent.h"
#include "editor/PluginHeaderComponent.h"
#include "editor/PluginWindowsHolder.h"
#include "editor/ShardexPrefsComp.h"
#include "lookandfeel/ShardexLookAndFeel.h"
#include "plugin/ShardexPlugin.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
/** The processor's editor in a focused window of the program, as a host shows it. */
struct ShownEditor
{
    // The members are built in the order they are declared, so the test folders exist before the
    // processor, and the editor exists before the window that takes it as a child; the window
    // starts at 60,60 and is 1100 by 579.
    ShownEditor() : window ({ 60, 60, 1100, 579 })
    {
        window.addAndMakeVisible (editor.get());
        editor->setTopLeftPosition (0, 0);
        pumpMessagesUntil ([this] { return editor->isShowing(); });
    }

    // Members are destroyed in reverse order, so the window goes before the editor; the editor is
    // taken out of it first.
    ~ShownEditor() { window.removeChildComponent (editor.get()); }

    ScopedTestFolders folders;
    std::unique_ptr<ShardexProcessor> processor = corvel::createPluginInstance<ShardexPlugin>();
    OpenEditor editor { *processor };
    FocusedOwnerWindow window;
};

/** The launcher's calls, for the lifetime of the object. */
struct RecordingLauncher
{
    RecordingLauncher()
    {
        // Each argument list handed to the launcher is recorded and reported as launched, so the
        // tests count launches without starting anything.
        corvel::platform::setLauncherForTests ([this] (const juce::StringArray& args) { calls.add (args); return true; });
    }

    // The lambda captures this, so an empty function is handed back before the object is gone.
    ~RecordingLauncher() { corvel::platform::setLauncherForTests ({}); }

    juce::Array<juce::StringArray> calls;
};

/** Lets the pointer's last move reach JUCE. */
void settleAuxiliaryWindows ()
{
    pumpMessages (100);
}
}

TEST (AuxiliaryWindow, PreferencesWindowStaysOpenOnEscapeAndItsCloseButtonHidesIt)
{
    ShownEditor shown;
    auto& holder = shown.editor->getWindowsHolder();
    ShardexPrefsComp::addAsTab (std::make_unique<ShardexPrefsComp> (*shown.processor, *shown.editor, ShardexPrefsComp::Themes {}),
                                holder.getAboutAndPrefsTabs());
    auto& window = holder.getAboutAndPrefsTopWindow();

    // The window must hold keyboard focus before Escape is sent, because xdotool's key goes to
    // whatever window is focused.
    holder.showAboutAndPrefsWindow (true, 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isShowing(); }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.hasKeyboardFocus (true); }));
    pumpMessages (300);
    saveScreenshot ("preferences-window", shown.editor->getScreenBounds());

    ASSERT_TRUE (runXdotool ({ "key", "Escape" }));
    settleAuxiliaryWindows ();
    // The wait gives a close that Escape might have caused time to happen before visibility is
    // checked.
    EXPECT_TRUE (window.isVisible()) << "escape does not close the window";

    auto* close = window.getCloseButton();
    ASSERT_NE (close, nullptr);
    ASSERT_TRUE (clickMouse (close->getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! window.isVisible(); }));
    // Closing the window leaves the editor's header enabled.
    EXPECT_TRUE (shown.editor->getHeader().isEnabled());
}

TEST (AuxiliaryWindow, AFloatingWindowHidesWhileTheHostIsInactiveAndComesBack)
{
    ShownEditor shown;
    // The host starts active, so the later hide can only come from the flag turning false.
    ScopedHostActive host (true);
    auto& freezer = shown.editor->getWindowsHolder().getFreezerWindow();

    shown.editor->getWindowsHolder().showWindowRelativeToEditor();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return freezer.isShowing(); }));
    pumpMessages (200);
    // The window must be visible while the host is active; otherwise the hide checked below would
    // prove nothing.
    EXPECT_TRUE (freezer.isVisible()) << "the real foreground test does not hide it under this display";

    host.set (false);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! freezer.isVisible(); }));
    host.set (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return freezer.isVisible(); }));
}

TEST (AuxiliaryWindow, AClickOnTheAboutBoxLinkOpensTheSiteOnceAndAClickBesideItOnlyHides)
{
    ShownEditor shown;
    ShardexLookAndFeel look;
    qz::Shardex::AboutComponent about (*shown.processor);
    about.setLookAndFeel (&look);
    about.setAlwaysOnTop (true);
    shown.editor->addAndMakeVisible (about);
    about.setBounds (shown.editor->getLocalBounds());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return about.isShowing(); }));
    pumpMessages (300);
    saveScreenshot ("about-box", about.getScreenBounds());

    // The recorder is made after the box is shown, so only the clicks below are counted.
    RecordingLauncher launcher;
    const auto link = about.getLinkLabel().getScreenBounds();
    ASSERT_TRUE (clickMouse (link.getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! about.isVisible(); }));
    settleAuxiliaryWindows ();
    EXPECT_EQ (launcher.calls.size(), 1);

    about.setVisible (true);
    // Eight pixels left of the link's left edge at half its height: for a link starting at x =
    // 200, the click lands at x = 192, inside the box but off the link.
    ASSERT_TRUE (clickMouse (link.getTopLeft().translated (-8, link.getHeight() / 2)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! about.isVisible(); }));
    settleAuxiliaryWindows ();
    // The count stays at one, so the second click only hid the box.
    EXPECT_EQ (launcher.calls.size(), 1) << "beside the link the box only hides";

    shown.editor->removeChildComponent (&about);
    about.setLookAndFeel (nullptr);
}

TEST (AuxiliaryWindow, AComboBoxRepaintsAtEveryCrossingOfItsLabelAndItsArrow)
{
    FocusedOwnerWindow window ({ 80, 80, 300, 120 });
    corvel::ExtendedComboBox box;
    window.addAndMakeVisible (box);
    box.setBounds (40, 40, 200, 30);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return box.isShowing(); }));

    auto* label = box.getChildComponent (0);
    ASSERT_NE (label, nullptr);
    // The label ends more than 10 pixels before the box's right edge; with a box 200 wide, the
    // point at x = 195 used below is in the arrow part.
    ASSERT_LT (label->getRight(), box.getWidth() - 10) << "the arrow part lies beside the label";

    // The pointer starts outside the box, so the first move below crosses into the label.
    ASSERT_TRUE (moveMouse (window.getScreenPosition() + juce::Point<int> (5, 5)));
    settleAuxiliaryWindows ();
    // The counter is installed after the pointer settled, so earlier repaints are not counted.
    auto& counter = RepaintCounter::install (box);

    // Label centre, arrow part (5 pixels from the right edge, at half height), then back outside:
    // three crossings in turn.
    const juce::Point<int> places[] = { label->getScreenBounds().getCentre(),
                                        box.getScreenPosition() + juce::Point<int> (box.getWidth() - 5, box.getHeight() / 2),
                                        window.getScreenPosition() + juce::Point<int> (5, 5) };

    for (auto place : places)
    {
        // The count is reset before each move, so each crossing must cause its own repaint within
        // 2000.
        counter.repaints = 0;
        ASSERT_TRUE (moveMouse (place));
        EXPECT_TRUE (pumpMessagesUntil ([&] { return counter.repaints > 0; }, 2000)) << place.toString();
    }
}

TEST (AuxiliaryWindow, TheFooterOpensTheFreezerWhoseTicksFreezeAndWhoseCloseButtonHidesIt)
{
    ShownEditor shown;
    auto& holder = shown.editor->getWindowsHolder();
    auto& window = holder.getFreezerWindow();
    auto& freezer = holder.getFreezer();
    auto& frozen = *shown.processor->getFrozenParams();

    auto* footerButton = shown.editor->getFooter().getFreezerButton();
    ASSERT_NE (footerButton, nullptr);
    ASSERT_TRUE (clickMouse (footerButton->getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isVisible(); }));
    pumpMessages (300);
    saveScreenshot ("freezer-window", window.getScreenBounds());

    // A row with no component on screen gives the point (0,0), where a click misses the list.
    auto rowCentre = [&] (int row)
    {
        auto* component = freezer.getParameterList().getListBox().getComponentForRowNumber (row);
        return component != nullptr ? component->getScreenBounds().getCentre() : juce::Point<int>();
    };

    const auto& ids = freezer.getParameterIDs();
    ASSERT_TRUE (clickMouse (rowCentre (1)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return frozen.isFrozen (ids[1]); }));
    EXPECT_TRUE (freezer.getParameterList().getListBox().isRowSelected (1));

    // Two quick clicks on another row, whatever JUCE makes of them: tick and set agree.
    ASSERT_TRUE (clickMouse (rowCentre (2)));
    ASSERT_TRUE (clickMouse (rowCentre (2)));
    settleAuxiliaryWindows ();
    // A double click may toggle twice or once; either way, the row's selection and the frozen set
    // must match.
    EXPECT_EQ (freezer.getParameterList().getListBox().isRowSelected (2), frozen.isFrozen (ids[2]));

    // "Clear all", then the window's own "Close".
    ASSERT_TRUE (clickMouse (freezer.getClearAllButton().getScreenBounds().getCentre()));
    // "Clear all" unfreezes row 1 and takes its tick away.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! frozen.isFrozen (ids[1]); }));
    EXPECT_FALSE (freezer.getParameterList().getListBox().isRowSelected (1));

    ASSERT_TRUE (freezer.getCloseButton().isShowing());
    ASSERT_TRUE (clickMouse (freezer.getCloseButton().getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! window.isVisible(); }));
    // After the close button, the window is both invisible and no longer counted as shown.
    EXPECT_FALSE (window.isShown());
}

namespace
{
/** Pixels of the screen area that differ from what the component draws there now by more
    than a little in some channel (the screen is what the display last got). */
int stalePixels (juce::Component& c, juce::Rectangle<int> localArea)
{
    // The screen capture holds what the display last got; the snapshot, taken at scale 1, is what
    // the component would draw now.
    const auto screen = captureScreen();
    const auto drawn = c.createComponentSnapshot (localArea, true, 1.0f);
    // The snapshot's pixel (x, y) lies at origin + (x, y) on the screen, since the scale is 1.
    const auto origin = c.localPointToGlobal (localArea.getPosition());
    int differing = 0;

    for (int y = 0; y < drawn.getHeight(); ++y)
    {
        for (int x = 0; x < drawn.getWidth(); ++x)
        {
            const auto a = screen.getPixelAt (origin.x + x, origin.y + y), b = drawn.getPixelAt (x, y);

            // A pixel counts when any colour channel differs by more than 16 of 255 (red 100 on
            // screen against 120 drawn differs by 20, so it counts); alpha is not compared.
            if (std::abs (a.getRed() - b.getRed()) > 16 || std::abs (a.getGreen() - b.getGreen()) > 16
                || std::abs (a.getBlue() - b.getBlue()) > 16)
                ++differing;
        }
    }

    return differing;
}
}

TEST (AuxiliaryWindow, AChoiceInAPreferencesBoxLeavesNoPictureOfItsListBehind)
{
    ApplicationWindowEditor shown;

    // The interface's language is the process's: the tests after this one get English back.
    struct EnglishAgain
    {
        // The destructor sets English back even when an assertion ends the test early.
        ~EnglishAgain() { processor.getLocalisation().setLanguage ("en"); }
        ShardexProcessor& processor;
    } englishAgain { *shown.processor };

    auto& holder = shown.editor->getWindowsHolder();
    auto* page = dynamic_cast<ShardexPrefsComp*> (holder.getAboutAndPrefsTabs().getTabContentComponent (0));
    ASSERT_NE (page, nullptr);
    holder.showAboutAndPrefsWindow (true, 0);
    auto& window = holder.getAboutAndPrefsTopWindow();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isShowing() && page->isShowing(); }));
    pumpMessages (300);

    struct Case
    {
        const char* name;
        juce::ComboBox& box;
        int item;
    };

    // The languages are listed by name: English, Español, Français, Português (br).
    const Case cases[] = { { "language", page->getLanguageBox(), 2 },
                           { "default theme", page->getDefaultThemeBox(), 1 },
                           { "current theme", page->getCurrentThemeBox(), 1 } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (clickMouse (c.box.getScreenBounds().getCentre()));
        juce::Component* menu = nullptr;
        // The lambda stores the component it finds in menu, so the loop below reads that same
        // menu.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return (menu = findDesktopComponentNamed ("menu")) != nullptr; }));

        // The menu's items are its children below its scroll arrows, in order. The click comes
        // after JUCE's guard against the opening click choosing an item (250 ms).
        std::vector<juce::Component*> items;
        // The wait repeats until more items are visible than the chosen index, so items[c.item]
        // exists when it is clicked.
        ASSERT_TRUE (pumpMessagesUntil ([&]
        {
            items.clear();

            for (auto* child : menu->getChildren())
                if (child->isVisible() && child->getHeight() > 0)
                    items.push_back (child);

            return (int) items.size() > c.item;
        }));
        // The menu's screen area is turned into the editor's coordinates and clipped to the
        // editor, since only the part drawn over the editor can be compared.
        const auto menuArea = shown.editor->getLocalArea (nullptr, menu->getScreenBounds()).getIntersection (shown.editor->getLocalBounds());
        ASSERT_FALSE (menuArea.isEmpty());
        // The 400 here is longer than JUCE's 250 ms guard, so the click chooses an item instead of
        // being ignored.
        pumpMessages (400);
        ASSERT_TRUE (clickMouse (items[(size_t) c.item]->getScreenBounds().getCentre()));
        // The wait ends only when the menu is gone and the box holds the chosen index.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return findDesktopComponentNamed ("menu") == nullptr && c.box.getSelectedItemIndex() == c.item; }));

        // What the list covered is drawn again, with the pointer still where it chose.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return stalePixels (*shown.editor, menuArea) < 20; }))
            << stalePixels (*shown.editor, menuArea) << " pixels of " << menuArea.toString() << " still show the list";
        // The screenshot is taken after each choice, with the list already drawn over.
        saveScreenshot (juce::String ("preferences-after-") + c.name, shown.editor->getScreenBounds());
    }
}
