/*
 * Checks the framework look's shared resources and font rules. Every new CorvelLookAndFeel starts
 * from getDefaultColourTable, and a setColour on one look leaves later looks unchanged. Font
 * getters return the embedded regular, bold and mono faces, sized from editorHeight or the
 * component, and fonts built by name or style resolve to those same faces once a look is the
 * default. Faces and folder icons are made once and shared by all looks, and the header factory
 * methods build arrow and undo buttons filled with the header's own colours.
 */
#include "unit/support/LookTestSupport.h"
#include "unit/support/Restyle.h"

#include "editor/PluginHeaderComponent.h"
#include "lookandfeel/AnimatedDrawableButton.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "lookandfeel/DefaultColourTable.h"

#include <gtest/gtest.h>

#include <map>

using corvel::CorvelLookAndFeel;
using shardex::test::ScopedDefaultLook;

TEST (LookAndFeel, EveryLookStartsFromTheDefaultColourTable)
{
    struct Pair { int id; juce::uint32 argb; };
    // Pairs in the table's order: both the id at each position and the colour a fresh look returns
    // for it are checked.
    const Pair expected[] = {
        { 0x01000100, 0xff808080 }, { 0x01000101, 0xff808080 }, { 0x01000102, 0xff9c9c9c }, { 0x01000103, 0xffa56b2a },
        { 0x01000206, 0xff9babda }, { 0x01000283, 0x00000000 }, { 0x01000540, 0xff9babda }, { 0x01000541, 0xff000000 },
        { 0x01000800, 0xffa56b2a }, { 0x01000af0, 0xff000000 }, { 0x01000af1, 0xff808080 }, { 0x01001311, 0xffa56b2a },
        { 0x01001400, 0xff949494 }, { 0x01001500, 0x00000000 }, { 0x01001600, 0xff9babda }, { 0x01001700, 0x00000000 },
        { 0x01001800, 0xffd3d3d3 }, { 0x01001810, 0xff000000 }, { 0x01001900, 0xffdfdfdf }, { 0x01001a00, 0xff555555 },
        { 0x01001b00, 0xff000000 }, { 0x01001c00, 0xffd3d3d3 }, { 0x01001c10, 0xff808080 }, { 0x01004011, 0x00000000 },
        { 0x01004012, 0x00000000 }, { 0x01005700, 0xffd3d3d3 }, { 0x01005800, 0x00000000 }, { 0x01005812, 0xff555555 },
        { 0x01005813, 0xff000000 }, { 0x01005815, 0xff000000 }, { 0x01320100, 0xff555555 }, { 0x01320101, 0xff555555 },
        { 0x01320102, 0xff555555 }, { 0x01320103, 0xffffa500 }, { 0x01320104, 0xffd3d3d3 }, { 0x01320105, 0xffadd8e6 },
        { 0x0ae02310, 0xff808080 }, { 0x0ae0a910, 0xff9c9c9c }, { 0x0cdaa210, 0xffffffff }, { 0x0c323dea, 0xff555555 },
        { 0x0c9a2f31, 0xff000000 }, { 0x0c9a3ef1, 0xff333333 }, { 0x0cfe3380, 0xff8b8b8b }, { 0x0cd123f2, 0xff808080 },
        { 0x0cd12612, 0xffa4a4a4 }, { 0x0cd19812, 0xffa56b2a }, { 0x0cd124e2, 0xff808080 }, { 0x0cd1241a, 0xff969696 },
        { 0x0ced29c2, 0xffa56b2a }, { 0x0c32aada, 0x00000000 }, { 0x0c32aadd, 0xffd3d3d3 }, { 0x0c32aade, 0xffd3d3d3 },
        { 0x0c32aadf, 0xffd3d3d3 }, { 0x0cd70e33, 0xffd3d3d3 }, { 0x00c89320, 0xffd3d3d3 }, { 0x0cbdef31, 0xffcacaca },
        { 0x0cbdef32, 0xff000000 }, { 0x0cef0210, 0xffd3d3d3 }, { 0x0cef14a0, 0xff000000 }, { 0x0c988c21, 0x00000000 },
        { 0x0c9a2eb0, 0x00ffffff }, { 0x0c010101, 0xff000000 }, { 0x0c8efc40, 0xffd3d3d3 }, { 0x0c9147e0, 0xff555555 },
        { 0x0c9a2be0, 0xff000000 }, { 0x0c9acbe0, 0xffd3d3d3 }, { 0x0cd3ead3, 0xffd3d3d3 }, { 0x0cd2efd3, 0xffd3d3d3 },
        { 0x0c9366fe, 0xffd3d3d3 }, { 0x0c9a43fe, 0xff9babda }, { 0x0cd2e3d3, 0xffd5d5d5 }, { 0x0c326600, 0xffdedede },
        { 0x0c326320, 0xff000000 }, { 0x0cddeed3, 0xff000000 }, { 0x0c9bbafe, 0xffb7c3e4 }, { 0x0c326322, 0xff000000 },
        { 0x0cddeed5, 0xff000000 }, { 0x0c72ec21, 0xff111111 }, { 0x0c72ec22, 0xff707070 }, { 0x0c72ec23, 0xff414141 },
        { 0x0c73ac21, 0xff111111 }, { 0x0c729f23, 0xff111111 }, { 0x0c729f24, 0xff4d4d4d }, { 0x0c729f25, 0xff111111 },
        { 0x0c729f26, 0xff4d4d4d },
    };

    const auto& table = corvel::getDefaultColourTable();
    // Checked first, so the index loop reads neither array past its end.
    ASSERT_EQ (table.size(), std::size (expected));

    CorvelLookAndFeel look;
    look.setColour (0x0cdaa210, juce::Colours::red);  // a theme's change stays with its look
    // Made after the red change above, so it shows whether that change reached the shared table.
    CorvelLookAndFeel fresh;

    for (size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_EQ (table[i].first, expected[i].id) << "entry " << i;
        // Shown in hex on failure, as the ids are written above.
        EXPECT_EQ (fresh.findColour (expected[i].id).getARGB(), expected[i].argb) << std::hex << expected[i].id;
    }
}

TEST (LookAndFeel, FontGettersUseTheEmbeddedFacesAtTheirHeights)
{
    CorvelLookAndFeel look;
    juce::TextButton button;
    juce::Slider slider;

    auto expectFont = [] (const juce::Font& f, const char* family, const char* style, float height)
    {
        EXPECT_EQ (f.getTypefacePtr()->getName(), family);
        EXPECT_EQ (f.getTypefacePtr()->getStyle(), style);
        EXPECT_FLOAT_EQ (f.getHeight(), height);
    };

    // With the default editorHeight both menu and slider popup fonts are 11 high; at 700 both
    // become 20.
    expectFont (look.getPopupMenuFont(), "Montserrat", "Regular", 11.0f);
    expectFont (look.getSliderPopupFont (slider), "Noto Mono", "Regular", 11.0f);
    look.editorHeight = 700;
    expectFont (look.getPopupMenuFont(), "Montserrat", "Regular", 20.0f);
    expectFont (look.getSliderPopupFont (slider), "Noto Mono", "Regular", 20.0f);
    // Text button fonts follow the button height passed in: 15 at 40, 12 at 20.
    expectFont (look.getTextButtonFont (button, 40), "Montserrat", "Regular", 15.0f);
    expectFont (look.getTextButtonFont (button, 20), "Montserrat", "Regular", 12.0f);

    // A label inside a slider (its text box) is mono whatever its own style says.
    juce::Component panel;
    juce::Label inSlider, bold, plain;
    slider.addChildComponent (inSlider);
    panel.addChildComponent (bold);
    // Both labels ask for bold, but only the one outside a slider gets the bold face; heights come
    // from each label's own font, 17, 13 and 9.
    for (auto* label : { &inSlider, &bold })
        shardex::test::restyle (*label, [] (corvel::ControlStyle& s) { s.bold = true; });
    inSlider.setFont (juce::Font (17.0f));
    bold.setFont (juce::Font (13.0f));
    plain.setFont (juce::Font (9.0f));

    expectFont (look.getLabelFont (inSlider), "Noto Mono", "Regular", 17.0f);
    expectFont (look.getLabelFont (bold), "Montserrat", "Bold", 13.0f);
    expectFont (look.getLabelFont (plain), "Montserrat", "Regular", 9.0f);
}

TEST (LookAndFeel, FontsMadeByNameResolveToTheEmbeddedFacesNeverToSystemOnes)
{
    CorvelLookAndFeel look;
    // Installed as default, since JUCE resolves fonts made by name through the default look's
    // getTypefaceForFont.
    ScopedDefaultLook installed (look);
    juce::Slider slider;

    const auto regular = look.getPopupMenuFont();
    const auto mono = look.getSliderPopupFont (slider);
    juce::Label boldLabel;
    shardex::test::restyle (boldLabel, [] (corvel::ControlStyle& s) { s.bold = true; });
    const auto bold = look.getLabelFont (boldLabel);

    // Each case pairs a font built without calling the look with the embedded face it must land
    // on, compared by pointer.
    struct Case { const char* what; juce::Font font; juce::Typeface* face; };
    const Case cases[] = {
        { "monospaced placeholder", juce::Font (juce::Font::getDefaultMonospacedFontName(), 14.0f, juce::Font::plain), mono.getTypefacePtr().get() },
        { "bold monospaced placeholder", juce::Font (juce::Font::getDefaultMonospacedFontName(), 14.0f, juce::Font::bold), mono.getTypefacePtr().get() },
        { "mono family by name", juce::Font ("Noto Mono", 14.0f, juce::Font::plain), mono.getTypefacePtr().get() },
        { "regular boldened", regular.boldened(), bold.getTypefacePtr().get() },
        { "regular with bold style", regular.withStyle (juce::Font::bold), bold.getTypefacePtr().get() },
        { "regular made italic", regular.withStyle (juce::Font::italic), regular.getTypefacePtr().get() },
        { "bold made plain", bold.withStyle (juce::Font::plain), regular.getTypefacePtr().get() },
        { "default sans-serif", juce::Font (14.0f), regular.getTypefacePtr().get() },
        { "default sans-serif, bold", juce::Font (14.0f, juce::Font::bold), bold.getTypefacePtr().get() },
        { "section-header menu font", look.getPopupMenuFont().boldened(), bold.getTypefacePtr().get() },
    };

    // On failure the message names the face the font went to instead.
    for (auto& c : cases)
        EXPECT_EQ (c.font.getTypefacePtr().get(), c.face) << c.what << " became " << c.font.getTypefacePtr()->getName();

    // Measured with the fonts themselves: the mono face is monospaced, the regular one is not.
    const juce::Font placeholder (juce::Font::getDefaultMonospacedFontName(), 20.0f, juce::Font::plain);
    // The placeholder monospaced name resolves to the mono face, so thin and wide letters measure
    // alike.
    EXPECT_FLOAT_EQ (placeholder.getStringWidthFloat ("iiiii"), placeholder.getStringWidthFloat ("MMMMM"));
    EXPECT_LT (regular.withHeight (20.0f).getStringWidthFloat ("iiiii"), regular.withHeight (20.0f).getStringWidthFloat ("MMMMM"));
    // At the same text and height, bold measures wider than regular.
    EXPECT_LT (regular.withHeight (20.0f).getStringWidthFloat ("Hello"), bold.withHeight (20.0f).getStringWidthFloat ("Hello"));
}

TEST (LookAndFeel, EveryLookOfTheProcessSharesOneSetOfTypefacesHoweverOftenLooksComeAndGo)
{
    // Each opening of an editor makes its looks and drops them all when it closes. Faces made
    // anew for each opening lived on in JUCE's glyph cache, a copy of the font files each.
    juce::Slider slider;
    juce::Label boldLabel;
    shardex::test::restyle (boldLabel, [] (corvel::ControlStyle& s) { s.bold = true; });
    // Held, so that no later face can take a dropped one's address.
    std::map<juce::Typeface*, juce::Typeface::Ptr> faces;

    for (int opening = 0; opening < 20; ++opening)
    {
        // On the heap so it can be dropped before the cache is cleared, while second still holds
        // its faces.
        auto first = std::make_unique<CorvelLookAndFeel>();
        CorvelLookAndFeel second;
        // Two looks alive at once already share the regular face.
        EXPECT_EQ (second.getPopupMenuFont().getTypefacePtr(), first->getPopupMenuFont().getTypefacePtr());

        // Each opening adds the regular, bold and mono faces of both looks to the map.
        for (auto* look : { first.get(), &second })
            for (auto face : { look->getPopupMenuFont().getTypefacePtr(), look->getLabelFont (boldLabel).getTypefacePtr(),
                               look->getSliderPopupFont (slider).getTypefacePtr() })
                faces[face.get()] = face;

        // JUCE's typeface cache keeps references of its own until it is cleared.
        first.reset();
        juce::Typeface::clearTypefaceCache();
    }

    // Twenty openings of two looks each must still leave exactly three keys.
    EXPECT_EQ (faces.size(), 3u) << "regular, bold and mono, each made once";
}

TEST (LookAndFeel, FolderIconsAreFour64PixelImagesWithTransparentCorners)
{
    CorvelLookAndFeel look;

    // Each style from plainFolder to midiFolder must give a 64 by 64 ARGB image.
    for (int style = CorvelLookAndFeel::plainFolder; style <= CorvelLookAndFeel::midiFolder; ++style)
    {
        auto icon = look.getFolderIcon (style);
        ASSERT_TRUE (icon.isValid()) << style;
        EXPECT_EQ (icon.getWidth(), 64);
        EXPECT_EQ (icon.getHeight(), 64);
        EXPECT_EQ (icon.getFormat(), juce::Image::ARGB);
        // Pixel (1, 1) is a transparent corner; (50, 30) lies on the opaque folder body.
        EXPECT_EQ (icon.getPixelAt (1, 1).getAlpha(), 0) << style;
        EXPECT_EQ (icon.getPixelAt (50, 30).getAlpha(), 255) << "folder body of style " << style;
    }

    // Styles outside that range, 4 and -1 here, give an invalid image.
    EXPECT_FALSE (look.getFolderIcon (4).isValid());
    EXPECT_FALSE (look.getFolderIcon (-1).isValid());

    // Decoded once for all looks.
    CorvelLookAndFeel other;
    // Same pixel data pointer: the two looks hold one decoded image.
    EXPECT_EQ (other.getFolderIcon (2).getPixelData(), look.getFolderIcon (2).getPixelData());
}

TEST (LookAndFeel, HeaderInterfaceMakesItsArrowAndUndoButtonsInTheHeadersColours)
{
    CorvelLookAndFeel look;
    corvel::PluginHeaderComponent header;
    header.setLookAndFeel (&look);
    // Colours are set on the header, not the look, so matching fills show the buttons read them
    // from the header.
    header.setColour (0x0cd124e2, juce::Colours::blue);
    header.setColour (0x0cd123f2, juce::Colours::green);

    auto next = look.createNextPresetButton (header);
    auto previous = look.createPreviousPresetButton (header);
    auto undo = look.createUndoButton (header);
    auto redo = look.createRedoButton (header);

    // A reference dynamic_cast throws std::bad_cast if a button's normal image is not a
    // DrawablePath.
    auto pathOf = [] (corvel::AnimatedDrawableButton& b) { return dynamic_cast<const juce::DrawablePath&> (*b.getNormalImage()); };
    // Each factory call also adds its button to the header.
    EXPECT_EQ (header.getNumChildComponents(), 4);
    EXPECT_EQ (pathOf (*next).getFill().colour, juce::Colours::blue);
    EXPECT_EQ (pathOf (*previous).getFill().colour, juce::Colours::blue);
    EXPECT_EQ (pathOf (*undo).getFill().colour, juce::Colours::green);
    EXPECT_EQ (pathOf (*redo).getFill().colour, juce::Colours::green);

    // The previous arrow is the next one turned half a turn: its tip points left.
    auto tipSide = [&pathOf] (corvel::AnimatedDrawableButton& b)
    {
        auto path = pathOf (b).getPath();
        auto bounds = path.getBounds();
        return path.contains (bounds.getRight() - 0.3f, bounds.getCentreY()) ? 1 : (path.contains (bounds.getX() + 0.3f, bounds.getCentreY()) ? -1 : 0);
    };
    EXPECT_EQ (tipSide (*next), 1);
    EXPECT_EQ (tipSide (*previous), -1);

    // The buttons are destroyed before the header drops its look.
    next.reset();
    previous.reset();
    undo.reset();
    redo.reset();
    header.setLookAndFeel (nullptr);
}
