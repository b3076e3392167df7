// The product look on a display: a popup menu opened inside the plug-in's editor becomes a
// child of the editor rather than a window of its own.

#include "gui/DisplaySupport.h"
#include "unit/support/EditorTestSupport.h"

#include "lookandfeel/ShardexLookAndFeel.h"
#include "plugin/ShardexPlugin.h"

#include <gtest/gtest.h>

using namespace shardex::test;

TEST (ProductLookWindow, AMenuOpenedInsideTheEditorWithoutAParentBecomesTheEditorsChild)
{
    ScopedTestFolders folders;
    auto processor = corvel::createPluginInstance<ShardexPlugin>();
    ShardexLookAndFeel look;
    OpenEditor editor (*processor);

    // The editor in a window of its own, as a host shows it.
    editor->addToDesktop (0);
    editor->setTopLeftPosition (60, 60);
    editor->setVisible (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->isShowing(); }));

    juce::Component panel;
    juce::TextButton opener ("Open");
    panel.setLookAndFeel (&look);
    editor->addAndMakeVisible (panel);
    panel.setBounds (100, 100, 200, 100);
    panel.addAndMakeVisible (opener);
    opener.setBounds (10, 10, 80, 24);

    juce::PopupMenu sub;
    sub.addItem (11, "LFO 1 > Rate");
    juce::PopupMenu menu;
    menu.setLookAndFeel (&look);
    menu.addItem (1, "MainOutput > Dry");
    menu.addSubMenu ("LFOs", sub);

    int chosen = -1;
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&opener), [&chosen] (int result) { chosen = result; });

    juce::Component* window = nullptr;
    EXPECT_TRUE (pumpMessagesUntil ([&] { return (window = findVisibleChildNamed (*editor, "menu")) != nullptr; }));
    EXPECT_EQ (findDesktopComponentNamed ("menu"), nullptr) << "no window of its own";

    if (window != nullptr)
    {
        EXPECT_TRUE (editor->getLocalBounds().intersects (window->getBounds()));
    }

    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return findVisibleChildNamed (*editor, "menu") == nullptr && chosen == 0; }));

    editor->removeChildComponent (&panel);
    editor->removeFromDesktop();
}
