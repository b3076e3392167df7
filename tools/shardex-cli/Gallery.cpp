// The console tool's gallery: sheets of what the interface draws, rendered offscreen so that
// a developer (or CI) can look at them without a display.

#include "Gallery.h"

#include "controls/AnimatedFilledPathButton.h"
#include "engine/ShardexLocalisedStringsManager.h"
#include "lookandfeel/AnimatedDrawableButton.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "lookandfeel/DefaultColourTable.h"

#include <iostream>

namespace gallery
{
namespace
{
using Fonts = juce::SharedResourcePointer<corvel::CorvelLookAndFeel::SharedFonts>;

const juce::Colour sheetBackground (0xff202124), sheetText (0xffe8e8e8), sheetDimText (0xff9a9a9a);

juce::String hex (int value)
{
    return "0x" + juce::String::toHexString (value).paddedLeft ('0', 8);
}

bool writePng (juce::Component& sheet, const juce::File& file)
{
    auto image = sheet.createComponentSnapshot (sheet.getLocalBounds(), true, 1.0f);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;

    if (! out.openedOk() || ! png.writeImageToStream (image, out))
    {
        std::cerr << "shardex-cli: cannot write " << file.getFullPathName() << std::endl;
        return false;
    }

    std::cout << "wrote " << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
    return true;
}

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

        setSize (1200, (int) rows.size() * rowHeight + 20);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (sheetBackground);
        int y = 10;

        for (auto& [caption, font] : rows)
        {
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
                lineY += juce::roundToInt (height * 1.3f) + 2;
            }

            y += rowHeight;
        }
    }

private:
    static constexpr int rowHeight = 176;
    const juce::String sample = juce::String::fromUTF8 ("Shardex 0123456789 iiiii MMMMM \u00e0\u00e7\u00e9\u00ea\u00ed\u00f1\u00f3\u00f5\u00fa \u00c0\u00c9\u00d5");
    Fonts fonts;
    std::vector<std::pair<juce::String, juce::Font>> rows;
};

/** The default colour table: a swatch per id, labelled by id and colour. A colour that is not
    opaque is drawn over nothing (a checkerboard marks its left quarter), so the picture keeps
    its alpha. */
class ColourSheet : public juce::Component
{
public:
    explicit ColourSheet (juce::LookAndFeel& l) : look (l)
    {
        const auto count = (int) corvel::getDefaultColourTable().size();
        setSize (columns * cellWidth, (count + columns - 1) / columns * cellHeight);
    }

    /** Where the swatch of the table's entry i lies. */
    static juce::Rectangle<int> swatchBounds (int i)
    {
        return { (i % columns) * cellWidth + 16, (i / columns) * cellHeight + 8, cellWidth - 32, 44 };
    }

    void paint (juce::Graphics& g) override
    {
        const auto& table = corvel::getDefaultColourTable();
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

            if (! colour.isOpaque())
                g.fillCheckerBoard (swatch.withWidth (swatch.getWidth() / 4).toFloat(), 6.0f, 6.0f,
                                    juce::Colour (0xffb0b0b0), juce::Colour (0xff707070));

            g.setColour (colour);
            g.fillRect (swatch);
            g.setColour (juce::Colour (0xff8a8a8a));
            g.drawRect (swatch.expanded (1));

            g.setColour (juce::Colours::black);
            g.setFont (fonts->mono.withHeight (12.0f));
            g.drawText (hex (id), swatch.getX() - 8, swatch.getBottom() + 4, swatch.getWidth() + 16, 14, juce::Justification::centred);
            g.setColour (juce::Colour (0xff555555));
            g.drawText (hex ((int) look.findColour (id).getARGB()), swatch.getX() - 8, swatch.getBottom() + 18,
                        swatch.getWidth() + 16, 14, juce::Justification::centred);
        }
    }

    static constexpr int columns = 9, cellWidth = 124, cellHeight = 92;

private:
    juce::LookAndFeel& look;
    Fonts fonts;
};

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

        for (int style = 0; style < 4; ++style)
            icons.push_back ({ folderNames[style], {}, look.getFolderIcon (style) });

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

                if (icon.image.isValid())
                {
                    g.drawImage (icon.image, box, juce::RectanglePlacement::centred);
                }
                else
                {
                    g.setColour (juce::Colour (0xffd3d3d3));
                    g.fillPath (icon.path, icon.path.getTransformToScaleToFit (box, true, juce::Justification::centred));
                }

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

juce::MouseEvent makeMouseEvent (juce::Component& c, juce::ModifierKeys mods)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), centre, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &c, &c, now, centre, now, 1, false };
}

/** Icon buttons at rest, under the mouse and pressed, with their animators driven by hand to
    the end of each transition. */
class IconButtonSheet : public juce::Component
{
public:
    enum Column { rest, hover, press, numColumns };

    IconButtonSheet()
    {
        for (auto which : { corvel::BuiltInPath::close, corvel::BuiltInPath::gear, corvel::BuiltInPath::randomise,
                            corvel::BuiltInPath::stereo, corvel::BuiltInPath::sine, corvel::BuiltInPath::lowPass })
        {
            captions.add (juce::String ("filled path: ") + corvel::getBuiltInPathName (which));

            for (int column = 0; column < numColumns; ++column)
            {
                auto button = corvel::makeAnimatedFilledPathButton (corvel::loadBuiltInPath (which), corvel::IconInset { 2 });
                addAndMakeVisible (button.get());
                place (*button, button->animator, column);
                buttons.push_back (std::move (button));
            }
        }

        for (auto which : { corvel::BuiltInPath::headerArrow, corvel::BuiltInPath::undo, corvel::BuiltInPath::stateA,
                            corvel::BuiltInPath::midi, corvel::BuiltInPath::freezer, corvel::BuiltInPath::preferences })
        {
            captions.add (juce::String ("picture: ") + corvel::getBuiltInPathName (which));

            for (int column = 0; column < numColumns; ++column)
            {
                auto button = corvel::createAnimatedDrawableButton (*this, corvel::loadBuiltInPath (which),
                                                                    findColour (corvel::colourIds::barIcon));
                place (*button, button->animator, column);
                buttons.push_back (std::move (button));
            }
        }

        setSize (labelWidth + numColumns * cellWidth, 40 + captions.size() * cellHeight);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (findColour (corvel::colourIds::barBackground));
        g.setFont (fonts->regular.withHeight (14.0f));
        g.setColour (sheetText);

        const char* headings[] = { "rest", "hover", "press" };

        for (int column = 0; column < numColumns; ++column)
            g.drawText (headings[column], labelWidth + column * cellWidth, 8, cellWidth, 20, juce::Justification::centred);

        for (int row = 0; row < captions.size(); ++row)
        {
            g.setColour (sheetText);
            g.setFont (fonts->regular.withHeight (13.0f));
            g.drawText (captions[row], 10, 40 + row * cellHeight, labelWidth - 20, buttonSize, juce::Justification::centredLeft);

            g.setColour (sheetDimText);
            g.setFont (fonts->mono.withHeight (11.0f));

            for (int column = 0; column < numColumns; ++column)
            {
                auto& state = readings[(size_t) (row * numColumns + column)];
                g.drawText (state, labelWidth + column * cellWidth, 40 + row * cellHeight + buttonSize + 2, cellWidth, 14,
                            juce::Justification::centred);
            }
        }
    }

private:
    void place (juce::Button& button, corvel::ComponentMouseAnimator& animator, int column)
    {
        const int row = captions.size() - 1;
        button.setBounds (labelWidth + column * cellWidth + (cellWidth - buttonSize) / 2, 40 + row * cellHeight, buttonSize,
                          buttonSize);

        // Runs every transition out as the 40 ms timer would.
        auto settle = [&animator]
        {
            for (int tick = 0; tick < 10; ++tick)
                animator.timerCallback();
        };

        settle();

        if (column != rest)
        {
            animator.mouseEnter (makeMouseEvent (button, {}));
            settle();
        }

        if (column == press)
        {
            animator.mouseDown (makeMouseEvent (button, juce::ModifierKeys::leftButtonModifier));
            settle();
        }

        button.setState (column == rest ? juce::Button::buttonNormal
                                        : (column == hover ? juce::Button::buttonOver : juce::Button::buttonDown));

        readings.push_back (juce::String::formatted ("hover %.2f down %.2f", animator.getHoverProgress (true),
                                                     animator.getDownProgress (true)));
    }

    static constexpr int labelWidth = 240, cellWidth = 150, cellHeight = 84, buttonSize = 48;
    Fonts fonts;
    juce::StringArray captions;
    std::vector<juce::String> readings;
    std::vector<std::unique_ptr<juce::Button>> buttons;
};
}

int renderGallery (const juce::File& folder, const juce::String& language)
{
    ShardexLocalisedStringsManager localisation (nullptr);

    if (! localisation.setLanguage (language))
    {
        std::cerr << "shardex-cli: --language takes en, fr, es or pt" << std::endl;
        return 2;
    }

    if (! folder.createDirectory())
    {
        std::cerr << "shardex-cli: cannot create " << folder.getFullPathName() << std::endl;
        return 2;
    }

    // JUCE asks only its default look for the typefaces of fonts made by name, and caches the
    // answers for the whole process.
    corvel::CorvelLookAndFeel look;
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    juce::Typeface::clearTypefaceCache();

    bool ok = true;
    {
        FontSheet fonts;
        ColourSheet colours (look);
        IconSheet icons (look);
        IconButtonSheet iconButtons;
        ok = writePng (fonts, folder.getChildFile ("fonts.png")) && writePng (colours, folder.getChildFile ("colours.png"))
             && writePng (icons, folder.getChildFile ("icons.png"))
             && writePng (iconButtons, folder.getChildFile ("icon-buttons.png"));

        // Where each colour's swatch lies, for checks of the picture.
        juce::StringArray swatches;
        const auto& table = corvel::getDefaultColourTable();

        for (int i = 0; i < (int) table.size(); ++i)
        {
            auto centre = ColourSheet::swatchBounds (i).getCentre();
            swatches.add (hex (table[(size_t) i].first) + "\t" + hex ((int) look.findColour (table[(size_t) i].first).getARGB())
                          + "\t" + juce::String (centre.x) + "\t" + juce::String (centre.y));
        }

        ok = ok && folder.getChildFile ("colours.tsv").replaceWithText (swatches.joinIntoString ("\n") + "\n");
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
    return ok ? 0 : 1;
}
}
