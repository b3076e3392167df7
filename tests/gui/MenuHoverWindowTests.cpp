// The buttons of the editor's bars that open a menu on a press, used with the real pointer in
// an application's window: after a pick from the menu, with the pointer elsewhere, the button
// fades back to rest (JUCE tells it nothing of the pointer leaving while the menu is up).

#include "gui/ApplicationWindowEditor.h"
#include "gui/DisplaySupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/TestSupport.h"

#include "core/presets/PresetFileManager.h"
#include "editor/PluginFooterComponent.h"
#include "editor/PluginHeaderComponent.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/ColourRules.h"
#include "lookandfeel/GenericComponentAnimator.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
/** The item of that text on a menu's window: the window's children below its scroll arrows
    are the menu's items in order (headers and separators included). Also gives its submenu. */
juce::Component* findItem (juce::Component& window, const juce::PopupMenu& menu, const juce::String& text,
                           const juce::PopupMenu** subMenu)
{
    std::vector<juce::Component*> items;

    for (auto* child : window.getChildren())
        if (child->isVisible() && child->getHeight() > 0)
            items.push_back (child);

    size_t index = 0;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++index)
    {
        if (it.getItem().text == text && index < items.size())
        {
            *subMenu = it.getItem().subMenu.get();
            return items[index];
        }
    }

    return nullptr;
}

/** The screen's colour of the text of a button: of the pixels of its area, the one that
    contrasts most with the area's most frequent colour (what is behind the text). */
juce::Colour textColourOnScreen (juce::Rectangle<int> screenArea)
{
    const auto screen = captureScreen().getClippedImage (screenArea);
    std::map<juce::uint32, int> counts;

    for (int y = 0; y < screen.getHeight(); ++y)
        for (int x = 0; x < screen.getWidth(); ++x)
            ++counts[screen.getPixelAt (x, y).getARGB()];

    const juce::Colour behind (std::max_element (counts.begin(), counts.end(), [] (auto& a, auto& b) { return a.second < b.second; })->first);
    juce::Colour text = behind;

    for (auto& [argb, count] : counts)
        if (corvel::getContrastRatio (juce::Colour (argb), behind) > corvel::getContrastRatio (text, behind))
            text = juce::Colour (argb);

    return text;
}

}

TEST (MenuHoverWindow, AButtonWhoseMenuPickedAnItemFadesBackToRestWithThePointerElsewhere)
{
    // A host's state that switches MIDI on shows the footer's map button.
    ScopedHostActive hostActive (true);
    ApplicationWindowEditor shown;
    auto& editor = *shown.editor;
    shown.processor->setMidiEnabled (true);
    ASSERT_TRUE (editor.getFooter().getMidiMapButton()->isVisible());
    auto* presets = shown.processor->getPresetManager();
    ASSERT_TRUE (presets->getFileOperations().savePreset (presets->getRoots().user.getChildFile ("Warm.qzpreset")));
    ASSERT_TRUE (presets->getFileOperations().savePreset (presets->getRoots().user.getChildFile ("Pads/Glass Pad.qzpreset")));
    pumpMessages (500);  // the window settles; a move closes the editor's menus

    auto& name = *editor.getHeader().getPresetNameButton();
    auto& map = *editor.getFooter().getMidiMapButton();
    ASSERT_TRUE (map.isVisible());
    const auto away = editor.getScreenBounds().getBottomRight().translated (60, 60);

    struct Case
    {
        const char* name;
        juce::Button& button;
        std::function<const juce::PopupMenu&()> menu;
        juce::String item;  // the item to pick, "Submenu > item" for one in a submenu
    };

    auto presetMenu = [&]() -> const juce::PopupMenu& { return editor.getHeader().getPresetMenu().menu; };
    auto mapMenu = [&]() -> const juce::PopupMenu& { return editor.getFooter().getMidiMenu(); };
    const Case cases[] = { { "a preset from the name's menu", name, presetMenu, "Warm" },
                           { "a preset from a bank's submenu", name, presetMenu, "Pads > Glass Pad" },
                           { "a channel from the MIDI map's submenu", map, mapMenu, "Input > Channel 2" } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Hovered: the button's state, and the fade of its animator when it has one.
        auto* animated = dynamic_cast<corvel::GenericComponentAnimator*> (&c.button);
        auto hover = [&]
        {
            const auto over = c.button.getState() != juce::Button::buttonNormal ? 1.0f : 0.0f;
            return animated != nullptr ? juce::jmax (over, animated->animator.getHoverProgress (true)) : over;
        };

        ASSERT_TRUE (moveMouse (away));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return hover() == 0.0f; }));
        const auto restingText = textColourOnScreen (c.button.getScreenBounds());

        ASSERT_TRUE (clickMouse (c.button.getScreenBounds().getCentre()));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return openMenus (editor).size() == 1; }));

        // An animated button keeps its hover while its menu is up (a plain JUCE button rests
        // while anything modal blocks it).
        if (animated != nullptr)
        {
            EXPECT_TRUE (pumpMessagesUntil ([&] { return hover() == 1.0f; })) << "hovered while its menu is open";
        }

        // Each level's item after JUCE's guard against the opening click picking it (250 ms).
        const auto path = juce::StringArray::fromTokens (c.item, ">", {});
        const juce::PopupMenu* menu = &c.menu();

        for (int level = 0; level < path.size(); ++level)
        {
            pumpMessages (400);
            const juce::PopupMenu* subMenu = nullptr;
            auto* item = findItem (*openMenus (editor)[(size_t) level], *menu, path[level].trim(), &subMenu);
            ASSERT_NE (item, nullptr) << path[level];
            menu = subMenu;

            if (level + 1 < path.size())
            {
                ASSERT_TRUE (moveMouse (item->getScreenBounds().getCentre()));
                ASSERT_TRUE (pumpMessagesUntil ([&] { return (int) openMenus (editor).size() == level + 2; }));
            }
            else
            {
                ASSERT_TRUE (clickMouse (item->getScreenBounds().getCentre()));
            }
        }

        ASSERT_TRUE (pumpMessagesUntil ([&] { return openMenus (editor).empty(); }));
        ASSERT_TRUE (moveMouse (away));
        EXPECT_TRUE (pumpMessagesUntil ([&] { return hover() == 0.0f; })) << "hover " << hover();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return textColourOnScreen (c.button.getScreenBounds()) == restingText; }))
            << textColourOnScreen (c.button.getScreenBounds()).toDisplayString (true) << ", resting "
            << restingText.toDisplayString (true);
        saveScreenshot (juce::String ("after-a-pick-") + juce::String (&c - cases), editor.getScreenBounds());
    }
}
