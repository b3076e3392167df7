/*
 * Renders every built-in path and the look's four folder images into one PNG, four cells to a row.
 * The constructor gathers each entry as a name with either a path or an image. paint draws each
 * entry at 16, 32 and 128 pixels side by side, each outlined one pixel outside the box it was
 * fitted into.
 */
#include "gallery/SheetSupport.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ShapeDrawing.h"

namespace gallery
{
namespace
{
/** Every built-in shape and folder image at 16, 32 and 128 pixels, each in a box showing the
    area it was fitted into. */
class IconSheet : public juce::Component
{
public:
    explicit IconSheet (const corvel::CorvelLookAndFeel& look)
    {
        for (auto which : corvel::getAllBuiltInPaths())
            icons.push_back ({ corvel::getBuiltInPathName (which), corvel::loadBuiltInPath (which), {} });

        const char* folderNames[] = { "folderPlain.png", "folderWave.png", "folderGear.png", "folderMidi.png" };

        // Folder entries leave the path empty and carry the look's image for styles 0 to 3; paint
        // checks that image to choose how to draw the entry.
        for (int style = 0; style < 4; ++style)
            icons.push_back ({ folderNames[style], {}, look.getFolderIcon (style) });

        // The row count rounds up: ten entries give (10 + 3) / 4 = 3 rows of 162 pixels.
        setSize (columns * cellWidth, ((int) icons.size() + columns - 1) / columns * cellHeight);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (sheetBackground);

        for (int i = 0; i < (int) icons.size(); ++i)
        {
            auto& icon = icons[(size_t) i];
            const int x0 = (i % columns) * cellWidth + 10, y0 = (i / columns) * cellHeight + 8;

            g.setColour (sheetDimText);
            g.setFont (fonts->regular.withHeight (13.0f));
            g.drawText (icon.name, x0, y0, cellWidth - 20, 16, juce::Justification::centredLeft);

            int x = x0;

            for (int size : { 16, 32, 128 })
            {
                juce::Rectangle<float> box ((float) x, (float) (y0 + 22), (float) size, (float) size);
                g.setColour (juce::Colour (0xff3a3b40));
                g.drawRect (box.expanded (1.0f), 1.0f);

                // An entry with a valid image is drawn centred in its box; otherwise its path is
                // filled to fit the box.
                if (icon.image.isValid())
                {
                    g.drawImage (icon.image, box, juce::RectanglePlacement::centred);
                }
                else
                {
                    g.setColour (juce::Colour (0xffd3d3d3));
                    corvel::fillPathToFit (g, icon.path, box);
                }

                // The three boxes and their 12-pixel gaps span 16 + 12 + 32 + 12 + 128 = 200
                // pixels, which fits the 226-pixel cell after its 10-pixel left margin.
                x += size + 12;
            }
        }
    }

private:
    struct Icon
    {
        juce::String name;
        juce::Path path;
        juce::Image image;
    };

    static constexpr int columns = 4, cellWidth = 226, cellHeight = 162;
    Fonts fonts;
    std::vector<Icon> icons;
};

const SheetRegistration iconSheetRegistration ("icons", [] (SheetContext& context)
{
    IconSheet sheet (context.look);
    return writePng (sheet, context.folder.getChildFile ("icons.png"));
});
}
}
