// The framework editor in real windows on the display (1400 x 900), as a host shows it: its
// size against the screen, the resize corner dragged with the real mouse, the hi-res switch
// on a display of scale 2, the idle editor's repaints, and a popup menu of the Standalone
// closed when its window moves; the resize corner and the windows kept on the screen and
// inside the editor wherever they are dragged.

#include "gui/ApplicationWindowEditor.h"
#include "gui/DisplaySupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/RepaintCounter.h"
#include "unit/support/TestSupport.h"

#include "editor/PluginFooterComponent.h"
#include "editor/PluginHeaderComponent.h"
#include "editor/PluginWindowsHolder.h"
#include "editor/ShardexEditor.h"
#include "modulation_ui/ModulationsComponent.h"
#include "panels/ShardexMainComponent.h"
#include "plugin/ShardexPlugin.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace shardex::test;

namespace
{
/** A window of the host's holding the editor at its origin and following its size. */
struct HostWindow : juce::Component, private juce::ComponentListener
{
    HostWindow (juce::Component& e, juce::Point<int> position) : editor (e)
    {
        addAndMakeVisible (editor);
        editor.setTopLeftPosition (0, 0);
        editor.addComponentListener (this);
        setBounds (editor.getBounds() + position);
        addToDesktop (0);
        setVisible (true);
        pumpMessagesUntil ([this] { return isShowing(); });
    }

    ~HostWindow() override
    {
        editor.removeComponentListener (this);
        removeFromDesktop();
        removeChildComponent (&editor);
    }

    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            setSize (editor.getWidth(), editor.getHeight());
    }

    juce::Component& editor;
};

/** Runs a command line tool while the message loop goes on; its standard output. */
juce::String runTool (const juce::StringArray& arguments, int timeoutMs = 10000)
{
    juce::ChildProcess tool;

    if (! tool.start (arguments))
        return {};

    pumpMessagesUntil ([&tool] { return ! tool.isRunning(); }, timeoutMs);
    return tool.readAllProcessOutput();
}

juce::StringArray visibleWindowsNamed (const juce::String& pattern)
{
    return juce::StringArray::fromLines (runTool ({ "xdotool", "search", "--onlyvisible", "--name", pattern }).trim());
}

/** True while the process runs: not gone, and not a killed one waiting to be reaped, whose
    windows the X server may still list for a moment. */
bool isRunningProcess (const juce::String& pid)
{
    const auto stat = juce::File ("/proc/" + pid + "/stat").loadFileAsString();
    const auto state = stat.fromLastOccurrenceOf (")", false, false).trimStart().substring (0, 1);
    return state.isNotEmpty() && state != "Z" && state != "X";
}

/** The Standalone's main window: a window of the tests' own process may bear the same name, and
    the window of a Standalone an earlier test killed may linger. */
juce::String standaloneWindow()
{
    const auto ownPid = juce::String (static_cast<int> (getpid()));

    for (auto& window : visibleWindowsNamed ("^Shardex$"))
    {
        const auto pid = runTool ({ "xdotool", "getwindowpid", window }).trim();

        if (pid.isNotEmpty() && pid != ownPid && isRunningProcess (pid))
            return window;
    }

    return {};
}

/** A Standalone started for one test, killed when the test ends however it ends, and waited
    for until its window has left the display, so that the next test cannot find it. */
struct StandaloneProcess
{
    StandaloneProcess() { started = process.start (juce::StringArray { SHARDEX_STANDALONE_PATH }, 0); }

    ~StandaloneProcess()
    {
        process.kill();
        const auto ownPid = juce::String (static_cast<int> (getpid()));

        pumpMessagesUntil ([&ownPid]
        {
            for (auto& window : visibleWindowsNamed ("^Shardex$"))
                if (runTool ({ "xdotool", "getwindowpid", window }).trim() != ownPid)
                    return false;

            return true;
        }, 10000);
    }

    juce::ChildProcess process;
    bool started = false;
};

/** Every window on the display with its process and name, for a failure's message. */
juce::String windowsOnTheDisplay()
{
    juce::String listing;

    for (auto& window : juce::StringArray::fromLines (runTool ({ "xdotool", "search", "--onlyvisible", "--name", ".*" }).trim()))
        listing << window << " pid " << runTool ({ "xdotool", "getwindowpid", window }).trim() << " \""
                << runTool ({ "xdotool", "getwindowname", window }).trim() << "\" "
                << runTool ({ "xdotool", "getwindowgeometry", window }).replace ("\n", " ").trim() << "\n";

    return listing;
}
}

TEST (EditorWindow, AStoredSizeLargerThanTheScreenOpensInsideIt)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    p->setEditorSize (1500, 789);

    OpenEditor editor (*p);
    EXPECT_EQ (editor->getWidth(), 1390);
    EXPECT_EQ (editor->getHeight(), 732);
    EXPECT_EQ (editor->getSizeConstrainer().getMaximumWidth(), 1400);
    EXPECT_EQ (editor->getSizeConstrainer().getMaximumHeight(), 810);
    EXPECT_EQ (p->getEditorWidth(), 1390);
    EXPECT_EQ (p->getEditorHeight(), 732);

    HostWindow window (*editor, { 5, 5 });
    pumpMessages (300);
    saveScreenshot ("editor-window", window.getScreenBounds().expanded (5));

    // The release notes as a user sees them over the editor.
    auto& panel = editor->getChangeLogComponent();
    panel.setNotes ("Version 1.2.0\n\n- A wider wave-crusher\n- Presets load faster\n- Fixed: the limiter's release at 96 kHz");
    panel.setVisible (true);
    pumpMessages (300);
    saveScreenshot ("editor-window-release-notes", window.getScreenBounds().expanded (5));
}

TEST (EditorWindow, DraggingTheResizeCornerMakesTheSizeTheDefaultOfNewInstances)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    OpenEditor editor (*p);
    HostWindow window (*editor, { 50, 50 });
    const auto& settings = p->getSettings().getFile();

    const auto corner = window.getScreenBounds().getBottomRight() - juce::Point<int> (6, 6);
    runTool ({ "xdotool", "mousemove", juce::String (corner.x), juce::String (corner.y), "sleep", "0.3", "mousedown", "1",
               "sleep", "0.3", "mousemove", juce::String (corner.x - 200), juce::String (corner.y - 100), "sleep", "0.3",
               "mouseup", "1" });
    pumpMessagesUntil ([&] { return settings.containsKey ("defaultWidth"); });

    EXPECT_LT (editor->getWidth(), 1100);
    EXPECT_EQ (settings.getValue ("defaultWidth"), juce::String (editor->getWidth()));
    EXPECT_EQ (settings.getValue ("defaultHeight"), juce::String (editor->getHeight()));
    EXPECT_EQ (p->getEditorWidth(), editor->getWidth());

    // A size set from code with the mouse elsewhere stays this instance's own.
    ASSERT_TRUE (moveMouse ({ 10, 10 }));
    pumpMessages (200);
    const auto stored = settings.getValue ("defaultWidth");
    editor->setSize (800, 421);
    EXPECT_EQ (p->getEditorWidth(), 800);
    EXPECT_EQ (settings.getValue ("defaultWidth"), stored);
}

TEST (EditorWindow, OnADisplayOfScaleTwoHairlinesOnlyWhereTheSettingsAllow)
{
    for (auto allow : { false, true })
    {
        ScopedTestFolders folders;
        ScopedDisplays retina ({ makeDisplay ({ 0, 0, 1400, 900 }, 2.0) });
        auto p = corvel::createPluginInstance<ShardexPlugin>();
        p->getSettings()->setValue ("allowHiResUI", allow ? "1" : "0");

        OpenEditor editor (*p);
        EXPECT_FALSE (editor->getWindowsLookAndFeel().hiResDrawing);

        // The window's first position is a move: the detector then looks at the display.
        HostWindow window (*editor, { 20, 20 });
        ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getMoveDetector().isEvenScale(); }));

        EXPECT_EQ (editor->getWindowsLookAndFeel().hiResDrawing, allow);
        EXPECT_EQ (editor->getAboutAndPrefsLookAndFeel().hiResDrawing, allow);
        // The bars draw with the product's look, which is also the editor's.
        auto* bars = dynamic_cast<corvel::CorvelLookAndFeel*> (&editor->getHeader().getLookAndFeel());
        ASSERT_NE (bars, nullptr);
        EXPECT_EQ (bars->hiResDrawing, allow);
        auto* own = dynamic_cast<corvel::CorvelLookAndFeel*> (&editor->getLookAndFeel());
        ASSERT_NE (own, nullptr);
        EXPECT_EQ (own->hiResDrawing, allow);
    }
}

TEST (EditorWindow, AnIdleEditorRepaintsNothing)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    OpenEditor editor (*p);
    HostWindow window (*editor, { 30, 30 });
    ASSERT_TRUE (moveMouse ({ 5, 5 }));  // not over the editor
    pumpMessages (1000);
    // Whatever the opening started (fades, notices) has run its course, however slow the
    // machine: the tick only watches the window.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return p->getTick().getIntervalMs() == corvel::InstanceTick::watchIntervalMs; }, 20000));

    // The modulation area shows the gallery, whose thumbnails poll their LEDs on every tick
    // and took their pictures once.
    auto& gallery = dynamic_cast<ShardexEditor&> (*editor).getMainPanel().getModulationsPanel().getGallery();
    ASSERT_EQ (gallery.getShownModulator(), nullptr);

    for (int i = 0; i < gallery.getNumModulators(); ++i)
    {
        ASSERT_TRUE (gallery.getThumbnail (i)->isPolling());
        ASSERT_TRUE (gallery.getThumbnail (i)->getPicture().getImage().isValid());
    }

    auto& header = RepaintCounter::install (editor->getHeader());
    auto& footer = RepaintCounter::install (editor->getFooter());
    auto& whole = RepaintCounter::install (*editor);
    const auto ticksBefore = corvel::InstanceTick::getNumTicksRun();
    pumpMessages (1000);

    EXPECT_EQ (header.repaints, 0);
    EXPECT_EQ (footer.repaints, 0);
    EXPECT_EQ (whole.repaints, 0);  // children's repaints reach it too

    // Nothing is pending, so the instance's tick only watches the window, at its slow rate.
    EXPECT_EQ (p->getTick().getIntervalMs(), corvel::InstanceTick::watchIntervalMs);
    EXPECT_LE (corvel::InstanceTick::getNumTicksRun() - ticksBefore, 1000 / corvel::InstanceTick::watchIntervalMs + 2);
}

// An editor taken apart while on screen makes JUCE ask the window system, for every child
// removed, moved or restyled, whether the window is minimised (a round trip each): closing
// the Standalone took a second or more. Its parts go once it is off the screen.
TEST (EditorWindow, AClosedEditorComesApartOffTheScreen)
{
    struct ShowingWhenDeleted : juce::ComponentListener
    {
        void componentBeingDeleted (juce::Component& c) override { showing = c.isShowing() ? 1 : 0; }
        int showing = -1;
    };

    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    OpenEditor editor (*p);
    juce::Component window;
    window.addAndMakeVisible (*editor);
    window.setBounds (editor->getBounds() + juce::Point<int> (30, 30));
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->isShowing(); }));

    ShowingWhenDeleted footer, header;
    editor->getFooter().addComponentListener (&footer);
    editor->getHeader().addComponentListener (&header);
    editor.close();

    EXPECT_EQ (footer.showing, 0);
    EXPECT_EQ (header.showing, 0);
}

TEST (EditorWindow, AnOpenPopupMenuOfTheStandaloneClosesWhenItsWindowMoves)
{
    StandaloneProcess standalone;
    ASSERT_TRUE (standalone.started);

    juce::String window;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return (window = standaloneWindow()).isNotEmpty(); }, 20000));

    int x = 0, y = 0;
    const auto readPosition = [&]
    {
        juce::StringPairArray geometry;
        for (auto& line : juce::StringArray::fromLines (runTool ({ "xdotool", "getwindowgeometry", "--shell", window })))
            geometry.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));

        x = geometry["X"].getIntValue();
        y = geometry["Y"].getIntValue();
    };

    // Only the Standalone's own menus count, not one the tests' own process may still show.
    const auto standalonePid = runTool ({ "xdotool", "getwindowpid", window }).trim();
    const auto standaloneMenu = [standalonePid]
    {
        return juce::StringArray::fromLines (
                   runTool ({ "xdotool", "search", "--all", "--onlyvisible", "--pid", standalonePid, "--name", "^menu$" }).trim())[0];
    };
    const auto menuShows = [&] { return standaloneMenu().isNotEmpty(); };

    // The Standalone's "Options" button in its title bar opens a popup menu. The program may
    // place its window again once it is mapped, so the click waits for a position that holds.
    // A slow program takes the click late but takes it: clicking again while it catches up
    // would close the menu the first click opened, so a second click goes only where the
    // window has moved since, or once the first has long been lost.
    const auto settledPosition = [&]
    {
        juce::Point<int> previous { -1, -1 };

        for (int look = 0; look < 40; ++look)
        {
            readPosition();

            if (juce::Point<int> (x, y) == previous)
                break;

            previous = { x, y };
            pumpMessages (250);
        }

        return juce::Point<int> (x, y);
    };

    for (int attempt = 0; attempt < 3 && ! menuShows(); ++attempt)
    {
        settledPosition();

        // A window manager gives the focus to the window a user clicks; a bare X server gives
        // it to none, and JUCE closes the menus of a program that is not in front at once.
        runTool ({ "xdotool", "windowfocus", "--sync", window });
        runTool ({ "xdotool", "mousemove", juce::String (x + 30), juce::String (y + 12), "click", "1" });
        pumpMessagesUntil (menuShows, 20000);
    }

    if (! menuShows())
        saveScreenshot ("standalone-options-menu-missing");

    ASSERT_TRUE (menuShows()) << "clicked at " << x + 30 << ", " << y + 12 << " for window " << window << " of process "
                              << standalonePid << "\n" << windowsOnTheDisplay();
    saveScreenshot ("standalone-options-menu");

    // A small move, so the pointer stays over the window and the program keeps the focus:
    // only the editor's move detector closes the menu.
    runTool ({ "xdotool", "windowmove", window, juce::String (x + 15), juce::String (y + 10) });
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! menuShows(); }, 10000));
}

namespace
{
/** A window's place and size as the X server has them (xdotool). */
juce::Rectangle<int> windowGeometry (const juce::String& window)
{
    juce::StringPairArray geometry;

    for (auto& line : juce::StringArray::fromLines (runTool ({ "xdotool", "getwindowgeometry", "--shell", window })))
        geometry.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));

    return { geometry["X"].getIntValue(), geometry["Y"].getIntValue(), geometry["WIDTH"].getIntValue(),
             geometry["HEIGHT"].getIntValue() };
}

/** The geometry once two readings a quarter of a second apart agree. */
juce::Rectangle<int> settledGeometry (const juce::String& window)
{
    juce::Rectangle<int> previous;

    for (int look = 0; look < 80; ++look)
    {
        const auto now = windowGeometry (window);

        if (now == previous && ! now.isEmpty())
            return now;

        previous = now;
        pumpMessages (250);
    }

    return previous;
}

/** Drags with the left button from a point to another in small steps, as a hand does. */
void dragThePointer (juce::Point<int> from, juce::Point<int> to)
{
    ASSERT_TRUE (moveMouse (from));
    pumpMessages (150);
    ASSERT_TRUE (pressMouse());
    pumpMessages (150);

    for (int step = 1; step <= 10; ++step)
    {
        ASSERT_TRUE (moveMouse (from + (to - from) * step / 10));
        pumpMessages (60);
    }

    pumpMessages (150);
    ASSERT_TRUE (releaseMouse());
    pumpMessages (300);
}

const juce::Rectangle<int> screen (0, 0, 1400, 900);
}

TEST (EditorWindow, TheStandalonesResizeCornerDraggedFromMidScreenStaysOnTheScreen)
{
    StandaloneProcess standalone;
    ASSERT_TRUE (standalone.started);

    juce::String window;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return (window = standaloneWindow()).isNotEmpty(); }, 20000));
    const auto opened = settledGeometry (window);
    ASSERT_FALSE (opened.isEmpty());

    // Mid-screen, then the corner (at the editor's bottom-right, inside the window's border)
    // pulled to the screen's bottom-right: the fixed proportions want more width than is left.
    runTool ({ "xdotool", "windowmove", window, "150", "140" });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return windowGeometry (window).getPosition() == juce::Point<int> (150, 140); }, 10000));
    const auto before = settledGeometry (window);
    const auto border = (before.getWidth() - 1100) / 2;
    ASSERT_TRUE (border >= 0 && border <= 10) << before.toString();
    const auto corner = before.getBottomRight() - juce::Point<int> (border + 4, border + 4);

    dragThePointer (corner, { 1396, 896 });
    const auto after = settledGeometry (window);
    saveScreenshot ("standalone-corner-dragged");

    EXPECT_GT (after.getWidth(), before.getWidth()) << "the drag did not resize";
    EXPECT_TRUE (screen.contains (after)) << after.toString();
    EXPECT_TRUE (screen.contains (after.getBottomRight() - juce::Point<int> (border + 1, border + 1))) << "the corner left the screen";
    EXPECT_EQ (after.getPosition(), before.getPosition()) << "the window moved under the hand";
}

TEST (EditorWindow, AHostedEditorsResizeCornerStopsAtTheScreensEdge)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    OpenEditor editor (*p);
    HostWindow window (*editor, { 200, 150 });
    pumpMessages (300);

    const auto corner = window.getScreenBounds().getBottomRight() - juce::Point<int> (4, 4);
    dragThePointer (corner, { 1396, 896 });

    EXPECT_GT (editor->getWidth(), 1100);
    EXPECT_TRUE (screen.contains (window.getScreenBounds())) << window.getScreenBounds().toString();
}

TEST (EditorWindow, TheApplicationsWindowMovesToKeepAGrowingEditorOnTheScreen)
{
    ApplicationWindowEditor app ([] (ShardexProcessor&) {});
    auto& editor = dynamic_cast<ShardexEditor&> (*app.editor);
    editor.setShowingModulations (false);
    pumpMessages (200);

    // Its bottom on the screen's, then the modulations shown with the real pointer: the
    // editor grows downwards.
    app.window.setTopLeftPosition (200, screen.getBottom() - app.window.getHeight());
    pumpMessages (300);
    const auto heightBefore = editor.getHeight();
    ASSERT_TRUE (clickMouse (editor.getShowModulationsButton().getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor.getHeight() > heightBefore; }));

    EXPECT_TRUE (pumpMessagesUntil ([&] { return screen.contains (app.window.getScreenBounds()); }))
        << app.window.getScreenBounds().toString();
    EXPECT_EQ (app.window.getX(), 200) << "only as far up as needed";
    pumpMessages (1500);  // the moved window drawn again, for the picture
    saveScreenshot ("application-window-grown");
}

TEST (EditorWindow, ThePresetsBrowserDraggedPastTheEditorsEdgesStaysInsideIt)
{
    ApplicationWindowEditor app ([] (ShardexProcessor&) {});
    auto& editor = *app.editor;
    auto& holder = editor.getWindowsHolder();
    auto& browser = holder.getPresetsBrowserWindow();
    holder.showBrowserWindow (browser);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return browser.isShowing(); }));
    pumpMessages (300);

    const auto inside = [&] { return editor.getLocalBounds().contains (browser.getBounds()); };
    ASSERT_TRUE (inside()) << browser.getBounds().toString();

    // By its title bar, far past each corner of the editor.
    for (auto towards : { juce::Point<int> (1395, 895), juce::Point<int> (2, 2), juce::Point<int> (1395, 2), juce::Point<int> (2, 895) })
    {
        SCOPED_TRACE (towards.toString());
        const auto title = browser.getScreenBounds().getPosition() + juce::Point<int> (browser.getWidth() / 2, 8);
        dragThePointer (title, towards);
        EXPECT_TRUE (inside()) << browser.getBounds().toString() << " in " << editor.getLocalBounds().toString();
    }

    saveScreenshot ("browser-dragged");
}
