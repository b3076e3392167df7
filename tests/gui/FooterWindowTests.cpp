// The footer in a real window: its MIDI menu opened and used with the real mouse, and the
// stop button ending MIDI learn.

#include "gui/DisplaySupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/TestSupport.h"

#include "core/params/Param.h"
#include "editor/PluginFooterComponent.h"
#include "plugin/ShardexPlugin.h"

#include <gtest/gtest.h>

using namespace shardex::test;

TEST (FooterWindow, TheMidiMenuOpensUnderTheMapButtonAndItsLearnItemStartsMidiLearn)
{
    ScopedTestFolders folders;
    ScopedHostActive hostActive (true);
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    p->getParamSet().addParam (std::make_unique<corvel::Param> ("depth", "Depth", "", 0.0, 10.0, 0.0, 0.0));
    p->setMidiEnabled (true);
    OpenEditor editor (*p);
    auto& footer = editor->getFooter();

    // In a focused window of the host's, or JUCE dismisses the menu at once.
    FocusedOwnerWindow window ({ 40, 40, editor->getWidth(), editor->getHeight() });
    window.addAndMakeVisible (*editor);
    editor->setTopLeftPosition (0, 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->isShowing(); }));
    pumpMessages (500);  // the window settles; a move closes the editor's menus

    auto& mapButton = *footer.getMidiMapButton();
    ASSERT_TRUE (mapButton.isVisible());
    ASSERT_TRUE (clickMouse (mapButton.getScreenBounds().getCentre()));

    // A child of the editor, at least as wide as the button.
    juce::Component* menu = nullptr;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return (menu = findVisibleChildNamed (*editor, "menu")) != nullptr; }));
    EXPECT_GE (menu->getWidth(), mapButton.getWidth());

    // Its items in order: "Input", a separator, "MIDI Learn...".
    pumpMessages (300);
    menu = findVisibleChildNamed (*editor, "menu");
    ASSERT_NE (menu, nullptr);
    saveScreenshot ("footer-midi-menu");
    ASSERT_GT (menu->getNumChildComponents(), 2);
    ASSERT_TRUE (clickMouse (menu->getChildComponent (2)->getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return footer.isMidiLearnActive(); }));
    EXPECT_EQ (findVisibleChildNamed (*editor, "menu"), nullptr);

    auto& stop = *footer.getStopLearnButton();
    ASSERT_TRUE (stop.isVisible());
    ASSERT_TRUE (clickMouse (stop.getScreenBounds().getCentre()));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! footer.isMidiLearnActive(); }));
    EXPECT_TRUE (mapButton.isVisible());

    window.removeChildComponent (editor.get());
}
