#include "controls/PlatformUi.h"
#include "editor/PluginFooterComponent.h"
#include "editor/PluginHeaderComponent.h"
#include "editor/ShardexEditor.h"
#include "engine/ShardexProcessor.h"
#include "gallery/SamplePresetFolders.h"
#include "gallery/SheetSupport.h"

namespace gallery
{
namespace
{
void runMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** The header and footer bars of the product's window in both themes, at the width it opens
    with and at its smallest size (its proportions are fixed, so no other shape is reachable),
    with a dirty user preset, the preset arrows shown and the tooltip line showing the preset's
    tooltip; the preset menu and the clipboard menu open under the name at the first size. */
class HeaderFooterSheet : public juce::Component
{
public:
    explicit HeaderFooterSheet (ShardexProcessor& processor)
    {
        struct Shape { int width, height; const char* name; };

        for (auto dark : { true, false })
        {
            for (auto shape : { Shape { 1100, 579, "as it opens" }, Shape { 300, 158, "smallest" } })
            {
                ShardexEditor editor (processor);
                editor.setTheme (dark);
                editor.setSize (shape.width, shape.height);
                runMessages (60);

                auto& header = editor.getHeader();
                auto& footer = editor.getFooter();
                header.setArrowsVisible (true);

                // The tooltip line as the mouse over the name shows it: the name in bold.
                auto& line = footer.getTooltipLine();
                auto* name = header.getPresetNameButton();
                line.setComponentUnderMouseFinder ([name] { return name; });
                line.checkUnderMouse();
                line.setComponentUnderMouseFinder ({});

                Shot shot;
                shot.caption = juce::String (dark ? "dark" : "light") + ", " + shape.name + " " + juce::String (shape.width)
                               + " x " + juce::String (shape.height);
                shot.header = editor.createComponentSnapshot (header.getBounds(), true, 1.0f);
                shot.footer = editor.createComponentSnapshot (footer.getBounds(), true, 1.0f);

                if (shape.width == 1100)
                {
                    const auto itemHeight = juce::jmax ((int) (0.8f * (float) name->getHeight()), 10);
                    auto& look = header.getLookAndFeel();
                    shot.menuX = name->getX();
                    const auto& presetMenu = header.getPresetMenu().menu;
                    shot.menus.add (drawMenu (look, presetMenu, name->getWidth(), itemHeight, "Pads"));

                    // The bank's submenu beside it, opened on the current preset.
                    for (juce::PopupMenu::MenuItemIterator it (presetMenu); it.next();)
                        if (it.getItem().text == "Pads" && it.getItem().subMenu != nullptr)
                            shot.menus.add (drawMenu (look, *it.getItem().subMenu, 0, itemHeight, "Glass Pad"));

                    shot.menus.add (drawMenu (look, header.getClipboardMenu(), name->getWidth(), itemHeight,
                                              juce::translate ("Paste from clipboard")));
                }

                shots.push_back (std::move (shot));
            }
        }

        int width = 1100, height = margin;

        for (auto& shot : shots)
        {
            height += shot.getHeight() + margin;
            int menusRight = shot.menuX;

            for (auto& menu : shot.menus)
                menusRight += menu.getWidth() + margin;

            width = juce::jmax (width, menusRight);
        }

        setSize (width + 2 * margin, height);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (sheetBackground);
        int y = margin;

        for (auto& shot : shots)
        {
            g.setColour (sheetText);
            g.setFont (fonts->regular.withHeight (15.0f));
            g.drawText (shot.caption, margin, y, getWidth() - 2 * margin, captionHeight, juce::Justification::centredLeft);
            int top = y + captionHeight;

            for (auto* image : { &shot.header, &shot.footer })
            {
                g.setColour (sheetDimText);
                g.drawRect (juce::Rectangle<int> (margin, top, image->getWidth(), image->getHeight()).expanded (1));
                g.drawImageAt (*image, margin, top);
                top += image->getHeight() + gap;
            }

            // The menus open below the name, the clipboard menu beside the preset menu.
            int x = margin + shot.menuX;

            for (auto& menu : shot.menus)
            {
                g.drawImageAt (menu, x, top);
                x += menu.getWidth() + margin;
            }

            y += shot.getHeight() + margin;
        }
    }

private:
    static constexpr int margin = 20, captionHeight = 26, gap = 8;

    struct Shot
    {
        juce::String caption;
        juce::Image header, footer;
        juce::Array<juce::Image> menus;
        int menuX = 0;

        int getHeight() const
        {
            int menusHeight = 0;

            for (auto& m : menus)
                menusHeight = juce::jmax (menusHeight, m.getHeight());

            return captionHeight + header.getHeight() + footer.getHeight() + 2 * gap + menusHeight;
        }
    };

    Fonts fonts;
    std::vector<Shot> shots;
};

/** A few user presets, one in a bank, the current one with a description and edited since it
    was loaded, in the sheet's own folders. Returns the files written, for removing them
    afterwards. */
juce::Array<juce::File> loadDirtyUserPreset (ShardexProcessor& processor)
{
    auto& presets = *processor.getPresetManager();
    auto& current = presets.getCurrentPreset();
    juce::Array<juce::File> written;

    for (auto [bank, name] : { std::pair ("", "Bass Grit"), std::pair ("Pads", "Warm Pad"), std::pair ("Pads", "Glass Pad") })
    {
        current.setPresetInfo (current.getPresetAuthor(),
                               juce::String (name) == "Glass Pad" ? "Bright glassy pad\r\nwith a slow waveset morph" : "");
        const auto file = presets.getRoots().getUserPresetFile (bank, name);
        file.getParentDirectory().createDirectory();

        if (presets.getFileOperations().savePreset (file))
            written.add (file);
    }

    if (auto* wet = processor.getParameterTree().getParameter ("wet"))
        wet->setValueNotifyingHost (wet->getValue() * 0.5f + 0.1f);

    runMessages (200);
    return written;
}

const SheetRegistration headerFooterSheetRegistration ("header-footer", [] (SheetContext& context)
{
    // Folders of the sheet's own: the user's presets of those names are neither shown, nor
    // overwritten and removed, and galleries run side by side leave each other's alone.
    const SamplePresetFolders folders (SamplePresetFolders::Contents::empty);
    auto processor = makeSheetProcessor (context);

    const auto written = loadDirtyUserPreset (*processor);
    corvel::platform::setHostActiveForTests (true);
    auto ok = false;

    {
        HeaderFooterSheet sheet (*processor);
        ok = writePng (sheet, context.folder.getChildFile ("header-footer.png"));
    }

    corvel::platform::setHostActiveForTests (std::nullopt);

    for (auto& file : written)
        file.deleteFile();

    return ok;
});
}
}
