/*
 * Tests of the about box: where its four labels sit at two editor sizes, what they say and in
 * which colours, and what a click does on the link and beside it. The fixture gives the box the
 * product's look-and-feel, shows it, and replaces the platform launcher with one that records each
 * argument list and reports success, restoring the default on destruction. clickAt sends a
 * mouse-down to whatever component lies under the point and, when that is a child, to the box too,
 * as its mouse listener would be. The box is built from the processor, so the processor member
 * must be declared, and so initialised, before it.
 */
#include "unit/support/ControlTestSupport.h"
#include "unit/support/ProductProcessor.h"
#include "unit/support/TestSupport.h"

#include "controls/PlatformUi.h"
#include "editor/AboutComponent.h"
#include "lookandfeel/ShardexLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace shardex::test;
using qz::Shardex::AboutComponent;

namespace
{
struct AboutFixture
{
    AboutFixture()
    {
        about.setLookAndFeel (&look);
        about.setVisible (true);
        // Nothing is opened: each launch is recorded and reported as a success.
        corvel::platform::setLauncherForTests ([this] (const juce::StringArray& args) { launched.add (args); return true; });
    }

    ~AboutFixture()
    {
        // An empty function restores the normal launcher, so later tests do not record into a
        // destroyed fixture.
        corvel::platform::setLauncherForTests ({});
        about.setLookAndFeel (nullptr);
    }

    /** A click where the box's hit test puts it: on the link label or on the box itself. */
    void clickAt (juce::Point<int> point)
    {
        // Returns the deepest child under the point, or the box itself where no label lies.
        auto* target = about.getComponentAt (point);
        ASSERT_NE (target, nullptr);
        // The event is placed in the target's own coordinates, converted from the box's.
        auto event = mouseEventAt (*target, target->getLocalPoint (&about, point).toFloat());
        target->mouseDown (event);

        if (target != &about)
            about.mouseDown (event);  // the box hears the link as its mouse listener
    }

    ScopedTestFolders folders;
    std::unique_ptr<ShardexProcessor> processor = corvel::createPluginInstance<ProductProcessor>();
    ShardexLookAndFeel look;
    AboutComponent about { *processor };
    juce::Array<juce::StringArray> launched;
};
}

TEST (AboutBox, LaysOutItsLinesAtTheLargeAndTheSmallestEditorSize)
{
    AboutFixture f;
    struct Case { int w, h; int noticeY, noticeH, nameY, nameH, versionY, versionH, linkY, linkH; };

    // Each case holds the expected y and height per label; x and width follow from the margin. At
    // 1100 x 579 the margin is (int) 17.37 = 17 and the inner width 1100 - 34 = 1066; at 300 x 150
    // they are 4 and 292.
    for (auto c : { Case { 1100, 579, 535, 27, 108, 162, 252, 43, 313, 43 }, Case { 300, 150, 139, 7, 27, 42, 65, 11, 80, 11 } })
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        f.about.setSize (c.w, c.h);
        const int margin = (int) (0.03f * (float) c.h), inner = c.w - 2 * margin;

        EXPECT_EQ (f.about.getNoticeLabel().getBounds(), juce::Rectangle<int> (margin, c.noticeY, inner, c.noticeH));
        EXPECT_EQ (f.about.getNameLabel().getBounds(), juce::Rectangle<int> (margin, c.nameY, inner, c.nameH));
        EXPECT_EQ (f.about.getVersionLabel().getBounds(), juce::Rectangle<int> (margin, c.versionY, inner, c.versionH));

        // The link is narrowed to its text, centred.
        auto& link = f.about.getLinkLabel();
        // The text width is rounded up before the 1.2 factor, so the link is never narrower than
        // its text.
        const auto textWidth = (int) std::ceil (f.look.getLabelFont (link).getStringWidthFloat (link.getText()));
        const int width = juce::roundToInt (1.2f * (float) textWidth);
        // Centring uses integer division, so an odd leftover of inner minus width loses its half
        // pixel on the right.
        EXPECT_EQ (link.getBounds(), juce::Rectangle<int> (margin + (inner - width) / 2, c.linkY, width, c.linkH));
    }
}

TEST (AboutBox, ShowsTheProductItsVersionTheMakerAndTheSiteInItsColours)
{
    AboutFixture f;
    EXPECT_EQ (f.about.getNameLabel().getText(), "Shardex");
    EXPECT_EQ (f.about.getVersionLabel().getText(), f.processor->getVersionText());
    EXPECT_TRUE (f.about.getNoticeLabel().getText().contains ("Quenby"));
    EXPECT_EQ (f.about.getLinkLabel().getText(), JucePlugin_ManufacturerWebsite);
    EXPECT_EQ (f.about.getNoticeLabel().getJustificationType(), juce::Justification::bottomRight);
    EXPECT_EQ (f.about.getNameLabel().findColour (juce::Label::textColourId), juce::Colour (0xffff3636));
    EXPECT_EQ (f.about.getLinkLabel().findColour (juce::Label::textColourId), juce::Colour (0xffff3636));
    // The version text takes the background colour contrasted by 0.75 rather than the accent
    // colour of name and link.
    EXPECT_EQ (f.about.getVersionLabel().findColour (juce::Label::textColourId), juce::Colour (0xff121212).contrasting (0.75f));
    EXPECT_EQ (f.about.getLinkLabel().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    f.about.setSize (300, 150);
    const auto image = f.about.createComponentSnapshot (f.about.getLocalBounds());
    // At 300 x 150 the margin is 4, so pixel (2, 2) lies outside every label and shows the bare
    // background.
    EXPECT_EQ (image.getPixelAt (2, 2), juce::Colour (0xff121212));
}

TEST (AboutBox, AClickOnTheLinkTextOpensTheSiteOnceAndHidesTheBoxBesideItOnlyHides)
{
    AboutFixture f;
    f.about.setSize (1100, 579);
    const auto link = f.about.getLinkLabel().getBounds();

    f.clickAt (link.getCentre());
    ASSERT_EQ (f.launched.size(), 1);
    // The launcher receives xdg-open followed by the site, as one argument list.
    EXPECT_EQ (f.launched[0], juce::StringArray ({ "xdg-open", JucePlugin_ManufacturerWebsite }));
    EXPECT_FALSE (f.about.isVisible());

    // Points beside the link: 5 pixels left of it, the centres of the name and version labels, and
    // a corner of the box itself.
    for (auto point : { link.getTopLeft().translated (-5, 5), f.about.getNameLabel().getBounds().getCentre(),
                        f.about.getVersionLabel().getBounds().getCentre(), juce::Point<int> (3, 3) })
    {
        f.about.setVisible (true);
        f.clickAt (point);
        EXPECT_FALSE (f.about.isVisible());
    }

    EXPECT_EQ (f.launched.size(), 1) << "a click beside the link only hides the box";

    // A site that does not open leaves the box hiding all the same.
    corvel::platform::setLauncherForTests ([] (const juce::StringArray&) { return false; });
    f.about.setVisible (true);
    f.clickAt (link.getCentre());
    EXPECT_FALSE (f.about.isVisible());
}
