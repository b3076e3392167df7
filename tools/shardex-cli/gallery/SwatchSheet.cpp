/*
 * Renders a colour table as a grid of swatches nine columns wide. It writes the grid as NAME.png
 * and, next to it, a tab-separated file giving each entry's id, its resolved colour and its swatch
 * centre. The sheet holds references to the table and the look, so both must outlive it, and it
 * resolves each colour through the look at paint time. Both the painter and the TSV writer place
 * swatches through swatchBounds, so the centres in the TSV match the picture.
 */
#include "gallery/SwatchSheet.h"

namespace gallery
{
namespace
{
class SwatchSheet : public juce::Component
{
public:
    SwatchSheet (const std::vector<std::pair<int, juce::Colour>>& t, const juce::LookAndFeel& l) : table (t), look (l)
    {
        const auto count = (int) table.size();
        // The row count is the entry count divided by columns, rounded up. For example, 20 entries
        // give 3 rows and a height of 276; an empty table gives a height of 0.
        setSize (columns * cellWidth, (count + columns - 1) / columns * cellHeight);
    }

    /** Where the swatch of the table's entry i lies. */
    static juce::Rectangle<int> swatchBounds (int i)
    {
        // Each 124 x 92 cell holds a swatch inset 16 pixels at the sides and 8 at the top, 92 wide
        // and 44 high. The space below the swatch holds the two labels. Entry 10 falls in column
        // 1, row 1, so its swatch is at (140, 100).
        return { (i % columns) * cellWidth + 16, (i / columns) * cellHeight + 8, cellWidth - 32, 44 };
    }

    void paint (juce::Graphics& g) override
    {
        // The swatch rectangles are cut out of the background, so only the swatch's own colour
        // reaches those pixels.
        juce::RectangleList<int> background (getLocalBounds());

        for (int i = 0; i < (int) table.size(); ++i)
            background.subtract (swatchBounds (i));

        g.setColour (juce::Colour (0xfff2f2f2));
        g.fillRectList (background);

        for (int i = 0; i < (int) table.size(); ++i)
        {
            auto id = table[(size_t) i].first;
            auto swatch = swatchBounds (i);
            auto colour = look.findColour (id);

            // The checkerboard covers only the left quarter of a translucent swatch, and the
            // colour is then painted over it.
            if (! colour.isOpaque())
                g.fillCheckerBoard (swatch.withWidth (swatch.getWidth() / 4).toFloat(), 6.0f, 6.0f,
                                    juce::Colour (0xffb0b0b0), juce::Colour (0xff707070));

            g.setColour (colour);
            g.fillRect (swatch);
            g.setColour (juce::Colour (0xff8a8a8a));
            g.drawRect (swatch.expanded (1));

            g.setColour (juce::Colours::black);
            g.setFont (fonts->mono.withHeight (12.0f));
            // The id label sits 4 pixels below the swatch and is 8 pixels wider on each side, so
            // longer hex strings still fit.
            g.drawText (hex (id), swatch.getX() - 8, swatch.getBottom() + 4, swatch.getWidth() + 16, 14, juce::Justification::centred);
            g.setColour (juce::Colour (0xff555555));
            // The colour's ARGB value is cast to int for hex, and it is printed in a lighter grey
            // under the id.
            g.drawText (hex ((int) colour.getARGB()), swatch.getX() - 8, swatch.getBottom() + 18, swatch.getWidth() + 16, 14,
                        juce::Justification::centred);
        }
    }

    static constexpr int columns = 9, cellWidth = 124, cellHeight = 92;

private:
    const std::vector<std::pair<int, juce::Colour>>& table;
    const juce::LookAndFeel& look;
    Fonts fonts;
};
}

bool writeSwatchSheet (const juce::File& folder, const juce::String& name,
                       const std::vector<std::pair<int, juce::Colour>>& table, const juce::LookAndFeel& look)
{
    SwatchSheet sheet (table, look);

    // When the PNG fails, no TSV is written and the function returns false.
    if (! writePng (sheet, folder.getChildFile (name + ".png")))
        return false;

    juce::StringArray swatches;

    for (int i = 0; i < (int) table.size(); ++i)
    {
        auto centre = SwatchSheet::swatchBounds (i).getCentre();
        // Each line is id, colour, centre x and centre y, separated by tabs. The colour is looked
        // up again through the look, as paint does.
        swatches.add (hex (table[(size_t) i].first) + "\t" + hex ((int) look.findColour (table[(size_t) i].first).getARGB())
                      + "\t" + juce::String (centre.x) + "\t" + juce::String (centre.y));
    }

    // The file ends with a newline, so an empty table yields a file that holds just one newline.
    return folder.getChildFile (name + ".tsv").replaceWithText (swatches.joinIntoString ("\n") + "\n");
}
}
