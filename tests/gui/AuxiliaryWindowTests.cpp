// The auxiliary windows, the about box and the preferences page's combo box in a real window
// on the display, driven with the real pointer and keyboard (xdotool), as a user drives them.

#include "gui/DisplaySupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/RepaintCounter.h"
#include "unit/support/TestSupport.h"

#include "controls/ExtendedComboBox.h"
#include "controls/ButtonListBoxComponent.h"
#include "editor/AboutComponent.h"
#include "editor/PluginFooterComponent.h"
#include "editor/PluginWindowsHolder.h"
#include "editor/ShardexPrefsComp.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/ShardexLookAndFeel.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
/** The processor's editor in a focused window of the program, as a host shows it. */
struct ShownEditor
{
    ShownEditor() : window ({ 60, 60, 1100, 579 })
    {
        window.addAndMakeVisible (editor.get());
        editor->setTopLeftPosition (0, 0);
        pumpMessagesUntil ([this] { return editor->isShowing(); });
    }

    ~ShownEditor() { window.removeChildComponent (editor.get()); }

    ScopedTestFolders folders;
    std::unique_ptr<ShardexProcessor> processor = corvel::createPluginInstance<ShardexProcessor>();
    OpenEditor editor { *processor };
    FocusedOwnerWindow window;
};

/** The launcher's calls, for the lifetime of the object. */
struct RecordingLauncher
{
    RecordingLauncher()
    {
        corvel::platform::setLauncherForTests ([this] (const juce::StringArray& args) { calls.add (args); return true; });
    }

    ~RecordingLauncher() { corvel::platform::setLauncherForTests ({}); }

    juce::Array<juce::StringArray> calls;
};

/** Lets the pointer's last move reach JUCE. */
void settle()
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

    holder.showAboutAndPrefsWindow (true, 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isShowing(); }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.hasKeyboardFocus (true); }));
    pumpMessages (300);
    saveScreenshot ("preferences-window", shown.editor->getScreenBounds());

    ASSERT_TRUE (runXdotool ({ "key", "Escape" }));
    settle();
    EXPECT_TRUE (window.isVisible()) << "escape does not close the window";

    auto* close = window.getCloseButton();
    ASSERT_NE (close, nullptr);
    ASSERT_TRUE (clickMouse (close->getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! window.isVisible(); }));
    EXPECT_TRUE (shown.editor->getHeader().isEnabled());
}

TEST (AuxiliaryWindow, AFloatingWindowHidesWhileTheHostIsInactiveAndComesBack)
{
    ShownEditor shown;
    ScopedHostActive host (true);
    auto& freezer = shown.editor->getWindowsHolder().getFreezerWindow();

    shown.editor->getWindowsHolder().showWindowRelativeToEditor();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return freezer.isShowing(); }));
    pumpMessages (200);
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

    RecordingLauncher launcher;
    const auto link = about.getLinkLabel().getScreenBounds();
    ASSERT_TRUE (clickMouse (link.getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! about.isVisible(); }));
    settle();
    EXPECT_EQ (launcher.calls.size(), 1);

    about.setVisible (true);
    ASSERT_TRUE (clickMouse (link.getTopLeft().translated (-8, link.getHeight() / 2)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! about.isVisible(); }));
    settle();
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
    ASSERT_LT (label->getRight(), box.getWidth() - 10) << "the arrow part lies beside the label";

    ASSERT_TRUE (moveMouse (window.getScreenPosition() + juce::Point<int> (5, 5)));
    settle();
    auto& counter = RepaintCounter::install (box);

    const juce::Point<int> places[] = { label->getScreenBounds().getCentre(),
                                        box.getScreenPosition() + juce::Point<int> (box.getWidth() - 5, box.getHeight() / 2),
                                        window.getScreenPosition() + juce::Point<int> (5, 5) };

    for (auto place : places)
    {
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
    settle();
    EXPECT_EQ (freezer.getParameterList().getListBox().isRowSelected (2), frozen.isFrozen (ids[2]));

    // "Clear all", then the window's own "Close".
    ASSERT_TRUE (clickMouse (freezer.getClearAllButton().getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! frozen.isFrozen (ids[1]); }));
    EXPECT_FALSE (freezer.getParameterList().getListBox().isRowSelected (1));

    ASSERT_TRUE (freezer.getCloseButton().isShowing());
    ASSERT_TRUE (clickMouse (freezer.getCloseButton().getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! window.isVisible(); }));
    EXPECT_FALSE (window.isShown());
}
