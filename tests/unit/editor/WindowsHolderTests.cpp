/*
 * Tests PluginWindowsHolder inside an open product editor: the seven windows it builds as hidden
 * children of the editor, how their sizes, title bars and tab bars follow the editor through
 * per-window factors, how the about-and-preferences window opens and blocks the editor, where the
 * overwrite confirmation appears, and when its ok button writes the pending preset. HolderFixture
 * first clears the holder's factors so its own minimum sizes show. setProductFactors puts the
 * product's factors back for the tests that need them. Each test builds its own fixture, so no
 * state carries from one test to the next.
 */
#include "unit/support/EditorTestSupport.h"
#include "unit/support/PresetTestSupport.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/TestSupport.h"

#include "editor/PluginHeaderComponent.h"
#include "editor/PluginWindowsHolder.h"

#include <gtest/gtest.h>

using namespace shardex::test;
using corvel::PluginWindowsHolder;
using juce::Rectangle;

namespace
{
/** The factors the product's editor hands the holder. */
void setProductFactors (PluginWindowsHolder& holder)
{
    // Each factor is a fraction of the editor's size: at 1200 x 632 the title bar is 0.04 x 632 =
    // 25.28, which the tests expect as 25.
    holder.titleBarHeightFactor = 0.04f;
    // Width and height fractions of the editor's width and height: about at 1100 x 579 is 0.45 x
    // 1100 = 495 by 0.55 x 579 = 318.
    holder.aboutWindowSize = { 0.45f, 0.55f };
    holder.freezerWindowSize = { 0.25f, 0.55f };
    holder.saveWindowSize = { 0.4f, 0.6f };
    holder.browserWindowSize = { 0.7f, 0.6f };
    // At 1100 x 579 the confirmation comes to 495 by 173, the 173.7 height dropping its fraction
    // as the tests expect.
    holder.confirmWindowSize = { 0.45f, 0.3f };
    // Taken against the editor's height: 0.06 x 632 = 37.92 gives the tab-bar depth of 38 checked
    // below.
    holder.tabBarDepthFactor = 0.06f;
}

/** An editor at 1100 x 579 whose about-and-preferences panel has two pages. The holder is
    tested on its own: the product's factors and preferences page are taken away first. */
struct HolderFixture
{
    // The editor opens with the product's factors already applied, so its windows keep those
    // sizes. After this, as one test checks, resizing the editor changes no window.
    HolderFixture()
    {
        auto& h = holder();
        h.titleBarHeightFactor = 0.0f;
        h.aboutWindowSize = h.freezerWindowSize = h.saveWindowSize = h.browserWindowSize = h.confirmWindowSize = {};
        h.tabBarDepthFactor = -1.0f;

        // Two pages make index 1 the only valid tab besides the first, so 2 and up, and -1, are
        // out of range in the about test.
        auto& tabs = h.getAboutAndPrefsTabs();
        tabs.clearTabs();
        // Passing true hands each new component to the tabs to delete when they no longer need it.
        tabs.addTab ("first", juce::Colours::lightgrey, new juce::Component(), true);
        tabs.addTab ("second", juce::Colours::lightgrey, new juce::Component(), true);
    }

    PluginWindowsHolder& holder() { return editor->getWindowsHolder(); }

    // Declared before the processor and editor, so the folders are built before them and destroyed
    // after them.
    ScopedTestFolders folders;
    std::unique_ptr<ShardexProcessor> processor = corvel::createPluginInstance<ProductWithEditor>();
    // Declared after the processor, so the editor is destroyed before the processor it was opened
    // on.
    OpenEditor editor { *processor };
};
}

TEST (WindowsHolder, BuildsTheSevenWindowsAsHiddenChildrenWithTheirTitlesLimitsAndLooks)
{
    HolderFixture f;
    auto& h = f.holder();

    // Widths and heights come from the product's factors at 1100 x 579, raised to each window's
    // minimum where needed: the save window's 0.4 x 1100 = 440 becomes its minimum 450, and the
    // freezer's 0.25 x 1100 = 275 becomes 300.
    struct Expected { juce::ResizableWindow* window; const char* title; int width, height, minWidth, minHeight; bool floats; };
    const Expected expected[] = {
        // Sizes as the product's factors make them at 1100 x 579, within each window's limits.
        { &h.getSavePresetWindow(), "Shardex - Save Preset", 450, 347, 450, 300, true },
        { &h.getPresetsBrowserWindow(), "Shardex - Presets Browser", 770, 347, 600, 300, true },
        { &h.getOverwriteConfirmWindow(), "Save Preset", 495, 173, 320, 100, true },
        { &h.getFreezerWindow(), "Freeze Parameters", 300, 318, 300, 300, true },
        { &h.getSaveMidiPresetWindow(), "Shardex - Save MIDI Preset", 450, 347, 450, 300, true },
        { &h.getMidiBrowserWindow(), "Shardex - MIDI Presets Browser", 770, 347, 450, 300, true },
        { &h.getAboutAndPrefsTopWindow(), "Shardex", 495, 318, 350, 250, false },
    };

    // getWindows must list the windows in the order of this table, checked entry by entry below.
    ASSERT_EQ (h.getWindows().size(), 7);
    const auto windowColour = f.editor->findColour (corvel::colourIds::windowBackground);

    for (int i = 0; i < 7; ++i)
    {
        auto& e = expected[i];
        SCOPED_TRACE (e.title);
        EXPECT_EQ (h.getWindows()[i].getComponent(), e.window);
        EXPECT_EQ (e.window->getName(), e.title);
        EXPECT_EQ (e.window->getParentComponent(), f.editor.get());
        EXPECT_FALSE (e.window->isVisible());
        EXPECT_EQ (e.window->getWidth(), e.width);
        EXPECT_EQ (e.window->getHeight(), e.height);
        ASSERT_NE (e.window->getConstrainer(), nullptr);
        EXPECT_EQ (e.window->getConstrainer()->getMinimumWidth(), e.minWidth);
        EXPECT_EQ (e.window->getConstrainer()->getMinimumHeight(), e.minHeight);
        // Only the about-and-preferences window is expected not to float with the host.
        EXPECT_EQ (dynamic_cast<corvel::NonModalTopWindow*> (e.window)->floatsWithTheHost(), e.floats);
        EXPECT_EQ (e.window->findColour (juce::ResizableWindow::backgroundColourId), windowColour);
        // Addresses are compared: the window getAboutAndPrefsWindow returns uses the editor's
        // about look-and-feel, and every other window uses the shared windows look-and-feel.
        EXPECT_EQ (&e.window->getLookAndFeel(), e.window == h.getAboutAndPrefsWindow()
                                                     ? static_cast<juce::LookAndFeel*> (&f.editor->getAboutAndPrefsLookAndFeel())
                                                     : &f.editor->getWindowsLookAndFeel());
    }

    EXPECT_TRUE (h.getPresetsBrowserWindow().isResizable());
    EXPECT_FALSE (h.getSavePresetWindow().isResizable());
    EXPECT_EQ (h.getOverwriteConfirmWindow().getCloseButton(), nullptr) << "the confirmation has no title-bar button";
    EXPECT_EQ (h.getOverwriteConfirm().getMessageLabel().getText(), "Update preset with current settings?");
    EXPECT_EQ (h.getOverwriteConfirm().getFirstButton().getButtonText(), "cancel");
    EXPECT_EQ (h.getOverwriteConfirm().getSecondButton().getButtonText(), "ok");
    EXPECT_EQ (h.getPresetsBrowser()->getTabFlags(), 15);
    EXPECT_EQ (h.getMidiBrowser()->getTabFlags(), 12);
    EXPECT_EQ (h.getPresetsBrowserWindow().getExtraContentBorder().getTop(), 5);
    EXPECT_EQ (h.getMidiBrowserWindow().getExtraContentBorder().getLeft(), 10);
    EXPECT_EQ (h.getAboutAndPrefsTopWindow().getExtraContentBorder().getBottom(), 2);
}

TEST (WindowsHolder, AboutAndPreferencesOpensAtTheProductsSizeOnAKnownTabAndBlocksTheEditor)
{
    HolderFixture f;
    auto& h = f.holder();
    // No editor resize follows, so opening the window is what sizes it from the factors: 495 by
    // 318 at 1100 x 579.
    setProductFactors (h);
    auto& about = h.getAboutAndPrefsTopWindow();

    // The second argument is the tab index to show.
    h.showAboutAndPrefsWindow (true, 1);
    EXPECT_TRUE (about.isVisible());
    EXPECT_EQ (h.getAboutAndPrefsTabs().getCurrentTabIndex(), 1);
    EXPECT_EQ (about.getWidth(), 495);
    EXPECT_EQ (about.getHeight(), 318);
    // The header being disabled shows that the editor is blocked while the about window is open.
    EXPECT_FALSE (f.editor->getHeader().isEnabled()) << "the about window blocks the editor";

    // 5 and 2 lie past the last of the two tabs and -1 before the first, so each falls back to tab
    // 0. Showing tab 1 again after each means the next case starts from a tab other than 0.
    for (int outOfRange : { 5, 2, -1 })
    {
        h.showAboutAndPrefsWindow (true, outOfRange);
        EXPECT_EQ (h.getAboutAndPrefsTabs().getCurrentTabIndex(), 0) << outOfRange;
        h.showAboutAndPrefsWindow (true, 1);
    }

    // Hiding the window enables the editor again.
    h.showAboutAndPrefsWindow (false, 0);
    EXPECT_FALSE (about.isVisible());
    EXPECT_TRUE (f.editor->getHeader().isEnabled());
}

TEST (WindowsHolder, OpeningAboutHidesTheOtherWindowsButNotTheConfirmation)
{
    HolderFixture f;
    auto& h = f.holder();
    h.getPresetsBrowserWindow().showWindow (true);
    h.getFreezerWindow().showWindow (true);
    h.getOverwriteConfirmWindow().showWindow (true);

    // Opening about hides the browser and freezer but leaves the confirmation visible over it.
    h.showAboutAndPrefsWindow (true, 0);
    EXPECT_FALSE (h.getPresetsBrowserWindow().isVisible());
    EXPECT_FALSE (h.getFreezerWindow().isVisible());
    EXPECT_TRUE (h.getOverwriteConfirmWindow().isVisible());
    // With every factor cleared, the about window opens at its minimum of 350 by 250 from the
    // first test's table.
    EXPECT_EQ (h.getAboutAndPrefsTopWindow().getWidth(), 350) << "without the product's factors";
    EXPECT_EQ (h.getAboutAndPrefsTopWindow().getHeight(), 250);
}

TEST (WindowsHolder, WithoutFactorsTheEditorsSizeChangesNoWindow)
{
    HolderFixture f;
    auto& h = f.holder();
    // Opening the freezer with no factors keeps the 300 width it was built with.
    h.showWindowRelativeToEditor();
    EXPECT_TRUE (h.getFreezerWindow().isVisible());
    EXPECT_EQ (h.getFreezerWindow().getWidth(), 300);

    // The sizes the product's factors gave at the editor's first size stay as they are.
    const auto freezer = h.getFreezerWindow().getBounds().withZeroOrigin();
    const auto browser = h.getPresetsBrowserWindow().getBounds().withZeroOrigin();
    const int titleBar = h.getSavePresetWindow().getTitleBarHeight();

    // Only positions may change on this resize, so origins are dropped before comparing sizes; the
    // title-bar height must also stay put.
    f.editor->setSize (1300, 684);
    EXPECT_EQ (h.getFreezerWindow().getBounds().withZeroOrigin(), freezer);
    EXPECT_EQ (h.getPresetsBrowserWindow().getBounds().withZeroOrigin(), browser);
    EXPECT_EQ (h.getSavePresetWindow().getTitleBarHeight(), titleBar);
}

TEST (WindowsHolder, WithTheProductsFactorsWindowsTitleBarsAndTabBarsFollowTheEditor)
{
    HolderFixture f;
    auto& h = f.holder();
    setProductFactors (h);
    auto& browser = h.getPresetsBrowserWindow();
    // Placed away from the origin so that the window's move as it grows can be checked.
    browser.setTopLeftPosition (100, 50);

    // 0.7 x 1000 = 700 wide and 0.6 x 526 = 315.6 high, expected as 315.
    f.editor->setSize (1000, 526);  // a resize applies the factors
    auto before = browser.getBounds();
    EXPECT_EQ (before.getWidth(), 700);
    EXPECT_EQ (before.getHeight(), 315);

    // At 1200 x 632 the browser is 840 by 379.2, expected as 379. The width grows by 140 and the
    // height by 64, so the window moves 70 right and 32 down and keeps its centre.
    f.editor->setSize (1200, 632);
    auto after = browser.getBounds();
    EXPECT_EQ (after.getWidth(), 840);
    EXPECT_EQ (after.getHeight(), 379);
    // Moved right (and down) by half the move of its right (and bottom) edge.
    EXPECT_EQ (after.getX(), before.getX() + (after.getWidth() - before.getWidth()) / 2);
    EXPECT_EQ (after.getY(), before.getY() + (after.getHeight() - before.getHeight()) / 2);

    // Save preset gets 0.4 x 1200 = 480, above its 450 minimum. The confirmation gets 0.45 x 1200
    // = 540 by 0.3 x 632 = 189.6, expected as 189.
    EXPECT_EQ (h.getSavePresetWindow().getWidth(), 480);
    EXPECT_EQ (h.getOverwriteConfirmWindow().getWidth(), 540);
    EXPECT_EQ (h.getOverwriteConfirmWindow().getHeight(), 189);

    // Every window, including the confirmation that has no close button, gets the same 25-pixel
    // title bar from 0.04 x 632.
    for (auto& window : h.getWindows())
        EXPECT_EQ (dynamic_cast<juce::DocumentWindow*> (window.getComponent())->getTitleBarHeight(), 25) << window->getName();

    // All three tabbed components share one depth from 0.06 x 632 = 37.92.
    EXPECT_EQ (h.getAboutAndPrefsTabs().getTabBarDepth(), 38);
    EXPECT_EQ (h.getPresetsBrowser()->getTabBarDepth(), 38);
    EXPECT_EQ (h.getMidiBrowser()->getTabBarDepth(), 38);

    // At the smallest editor the title bars keep 20 pixels and the windows their minimum.
    f.editor->setSize (300, 158);
    // 0.04 x 158 is only 6.32, so 20 is a floor on the title bar. The freezer's 0.25 x 300 = 75
    // rises to its 300 minimum.
    EXPECT_EQ (h.getFreezerWindow().getTitleBarHeight(), 20);
    EXPECT_EQ (h.getFreezerWindow().getWidth(), 300);

    // The freezer opens at its share of the editor.
    f.editor->setSize (1600, 842);
    // Opening the freezer sizes it from the factors at the current editor size: 0.25 x 1600 = 400
    // by 0.55 x 842 = 463.1, expected as 463.
    h.showWindowRelativeToEditor();
    EXPECT_EQ (h.getFreezerWindow().getWidth(), 400);
    EXPECT_EQ (h.getFreezerWindow().getHeight(), 463);
}

TEST (WindowsHolder, TheOverwriteConfirmationOpensCentredInTheEditorWhereverTheEditorSits)
{
    // A Standalone puts the editor below its notice bar, a host anywhere in its own window.
    struct Case
    {
        const char* name;
        juce::Point<int> editorPosition;
        bool productFactors;
    };

    const Case cases[] = {
        { "at the window's origin", { 0, 0 }, false },
        { "30 px down, as in the Standalone", { 0, 30 }, false },
        { "elsewhere, sized by the product's factors", { 17, 45 }, true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HolderFixture f;
        auto& h = f.holder();
        juce::Component hostWindow;
        // The editor is placed inside a 1400 x 900 parent component at the case's position.
        hostWindow.setSize (1400, 900);
        hostWindow.addAndMakeVisible (*f.editor);
        f.editor->setBounds ({ c.editorPosition.x, c.editorPosition.y, 1100, 579 });

        if (c.productFactors)
            setProductFactors (h);

        h.showOverwriteConfirmWindow ("/nowhere/Preset.qzpreset");
        auto& window = h.getOverwriteConfirmWindow();
        EXPECT_EQ (window.getParentComponent(), f.editor.get());
        // The window's parent is the editor, so its coordinates are relative to the editor and the
        // editor's own position never enters. x centres it; y is a fifth of the way down, round
        // (0.2 x 579) = round (115.8) = 116.
        EXPECT_EQ (window.getX(), 1100 / 2 - window.getWidth() / 2);
        EXPECT_EQ (window.getY(), juce::roundToInt (0.2f * 579.0f));

        if (c.productFactors)
        {
            // With the product's factors the confirmation is 0.45 x 1100 = 495 wide.
            EXPECT_EQ (window.getWidth(), 495);
        }

        // Hides the window, then detaches the editor from the local parent before that parent,
        // declared after the fixture, is destroyed at the end of the iteration.
        h.getOverwriteConfirmWindow().showWindow (false);
        hostWindow.removeChildComponent (f.editor.get());
    }
}

TEST (WindowsHolder, TheOverwriteConfirmationSavesThePendingPresetOnlyOnOkAndOnlyWhileItIsInUse)
{
    HolderFixture f;
    auto& h = f.holder();
    auto* presets = f.processor->getPresetManager();
    ASSERT_NE (presets, nullptr);

    // Two presets in the user bank: the pending one, and another that is loaded later so that a
    // different preset is in use.
    const auto file = writePreset (presets->getRoots().user.getChildFile ("bank/Pending.qzpreset"));
    const auto other = writePreset (presets->getRoots().user.getChildFile ("bank/Other.qzpreset"));
    auto& current = presets->getCurrentPreset();
    current.loadPresetFile (file, nullptr);
    ASSERT_EQ (current.getPath(), file.getFullPathName());
    // The path that ok saves over, set here by hand.
    h.pendingPresetPath = file.getFullPathName();
    auto& confirm = h.getOverwriteConfirm();
    // The file's bytes as first written, kept to tell a save from no save.
    const auto written = file.loadFileAsString();

    // Shows the confirmation, presses a button, then pumps messages until the window hides, so
    // whatever the click sets off has run before the checks.
    auto answer = [&] (juce::Button& button)
    {
        h.getOverwriteConfirmWindow().showWindow (true);
        button.triggerClick();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! h.getOverwriteConfirmWindow().isVisible(); }));
    };

    answer (confirm.getFirstButton());
    EXPECT_EQ (file.loadFileAsString(), written) << "cancel writes nothing";

    // ok writes new bytes that still pass the preset checker, and raises no refusal notice.
    answer (confirm.getSecondButton());
    EXPECT_NE (file.loadFileAsString(), written) << "ok saves over the pending preset";
    EXPECT_TRUE (presets->getChecker().isValidPresetFile (file));
    EXPECT_EQ (f.editor->getRefusalNotice(), nullptr);

    // Each refusal must leave the file's bytes as they were and raise a notice carrying the
    // reason. Closing the notice lets the next case raise its own.
    auto refusedWith = [&] (const juce::String& reason)
    {
        const auto kept = file.loadFileAsString();
        answer (confirm.getSecondButton());
        EXPECT_TRUE (file.loadFileAsString() == kept) << reason;
        auto* notice = f.editor->getRefusalNotice();
        ASSERT_NE (notice, nullptr) << reason;
        EXPECT_EQ (notice->getName(), "The preset could not be saved.");
        EXPECT_EQ (notice->getMessage(), reason);
        notice->close();
    };

    // One that would not load again says why and keeps the preset.
    current.setPresetInfo ({}, juce::String::repeatedString ("line\n", 30000));
    refusedWith ("It would not load again: a text in it is too long.");
    current.setPresetInfo ({}, {});

    // Its file replaced by another program since: not the file the sound came from.
    writePreset (file, "dry=\"-31\"");
    refusedWith ("Its file was changed or replaced by another program since: save the sound with Save as, under a new name.");

    // Another preset came in use while the question was open, or none is: nothing is written,
    // neither the one asked for nor the one in use.
    const auto otherBytes = other.loadFileAsString();
    // The preset in use is now Other, not the pending path. The check after the refusal shows that
    // Other is left untouched too.
    current.loadPresetFile (other, nullptr);
    refusedWith ("No preset of yours is in use to update: save the sound with Save as.");
    EXPECT_EQ (other.loadFileAsString(), otherBytes);

    // A path that is not whole is never written.
    h.pendingPresetPath = "Relative.qzpreset";
    refusedWith ("No preset of yours is in use to update: save the sound with Save as.");
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("Relative.qzpreset").exists());
}
