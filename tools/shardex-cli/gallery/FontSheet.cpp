/*
 * Draws seven fonts, one per row: first a caption in the mono font naming the typeface and style
 * the font resolves to, then a sample line at five heights. The rows compare the three embedded
 * fonts and a boldened regular against fonts made by height or by the default monospaced name, so
 * the captions show whether those resolve to the embedded faces. The "fonts" registration renders
 * the sheet to fonts.png.
 */
#include "gallery/SheetSupport.h"

namespace gallery
{
namespace
{
/** The three embedded fonts and fonts made by name, which must resolve to them. */
class FontSheet : public juce::Component
{
public:
    FontSheet()
    {
        rows = {
            { "regular", fonts->regular },
            { "bold", fonts->bold },
            { "mono", fonts->mono },
            { "regular, boldened()", fonts->regular.boldened() },
            { "Font (height): default sans-serif", juce::Font (14.0f) },
            { "Font (height, bold): default sans-serif", juce::Font (14.0f, juce::Font::bold) },
            { "<Monospaced> placeholder", juce::Font (juce::Font::getDefaultMonospacedFontName(), 14.0f, juce::Font::plain) },
        };

        // Seven rows give a height of 7 × 176 + 20 = 1252.
        setSize (1200, (int) rows.size() * rowHeight + 20);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (sheetBackground);
        int y = 10;

        for (auto& [caption, font] : rows)
        {
            // A font whose typeface pointer is null would crash here, as it is dereferenced
            // without a check.
            auto* typeface = font.getTypefacePtr().get();
            g.setColour (sheetDimText);
            g.setFont (fonts->mono.withHeight (12.0f));
            g.drawText (caption + "  ->  " + typeface->getName() + " " + typeface->getStyle(), 10, y, 1180, 16,
                        juce::Justification::centredLeft);

            int x = 10, lineY = y + 20;
            g.setColour (sheetText);

            for (float height : { 11.0f, 14.0f, 18.0f, 24.0f, 32.0f })
            {
                g.setFont (font.withHeight (height));
                g.drawText (juce::String (height, 0) + " px  " + sample, x, lineY, 1180, juce::roundToInt (height * 1.3f),
                            juce::Justification::centredLeft);
                // Each line takes 1.3 times its height, rounded, plus 2: 11 px gives 14 + 2.
                lineY += juce::roundToInt (height * 1.3f) + 2;
            }

            y += rowHeight;
        }
    }

private:
    // The five lines take 14 + 18 + 23 + 31 + 42 + 5 × 2 = 138 pixels; with the 20 below the
    // caption that is 158, which fits in 176.
    static constexpr int rowHeight = 176;
    const juce::String sample = juce::String::fromUTF8 ("Shardex 0123456789 iiiii MMMMM \u00e0\u00e7\u00e9\u00ea\u00ed\u00f1\u00f3\u00f5\u00fa \u00c0\u00c9\u00d5");
    Fonts fonts;
    std::vector<std::pair<juce::String, juce::Font>> rows;
};

const SheetRegistration fontSheetRegistration ("fonts", [] (SheetContext& context)
{
    FontSheet sheet;
    return writePng (sheet, context.folder.getChildFile ("fonts.png"));
});
}
}
