/*
 * Builds and paints the round minimise, maximise and close buttons of a document window's title
 * bar. create draws each symbol as a path and hands it to the constructor twice, as the normal and
 * the toggled shape. Only maximise gets a different toggled shape, the restore symbol. paintButton
 * fills a circle sized from the button's bounds and then fills the shape chosen by the toggle
 * state inside it. The colour given to the constructor is stored, but paintButton never reads it.
 */
#include "lookandfeel/CorvelLookAndFeel_DocumentWindowButton.h"
#include "lookandfeel/ShapeDrawing.h"

namespace corvel
{
CorvelLookAndFeel_DocumentWindowButton::CorvelLookAndFeel_DocumentWindowButton (const juce::String& name,
                                                                                juce::Colour c,
                                                                                const juce::Path& normal,
                                                                                const juce::Path& toggled)
    : juce::Button (name), colour (c), normalShape (normal), toggledShape (toggled)
{
}

std::unique_ptr<juce::Button> CorvelLookAndFeel_DocumentWindowButton::create (int buttonType)
{
    // Stroke width in the same 0..1 units as the segments below, so it is a fifth of the symbol's
    // span.
    constexpr float thickness = 0.2f;
    juce::Path shape;

    switch (buttonType)
    {
        case juce::DocumentWindow::minimiseButton:
            shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, thickness);
            return std::make_unique<CorvelLookAndFeel_DocumentWindowButton> ("minimise", juce::Colour (0xffaa8811), shape, shape);

        case juce::DocumentWindow::maximiseButton:
        {
            shape.addLineSegment ({ 0.5f, 0.0f, 0.5f, 1.0f }, thickness);
            shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, thickness);

            // Restore: an open square behind a closed one.
            juce::Path restore;
            // Drawn in its own 0..145 units: an L from (45,100) round the corner (0,0) to
            // (100,45), then a closed square from 45 to 145 in front of it.
            restore.startNewSubPath (45.0f, 100.0f);
            restore.lineTo (0.0f, 100.0f);
            restore.lineTo (0.0f, 0.0f);
            restore.lineTo (100.0f, 0.0f);
            restore.lineTo (100.0f, 45.0f);
            restore.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);
            // Replaces the thin outline with its stroked outline at width 30, so the shape can be
            // filled like the other symbols.
            juce::PathStrokeType (30.0f).createStrokedPath (restore, restore);

            return std::make_unique<CorvelLookAndFeel_DocumentWindowButton> ("maximise", juce::Colour (0xff119911), shape, restore);
        }

        case juce::DocumentWindow::closeButton:
            shape.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, thickness);
            shape.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, thickness);
            return std::make_unique<CorvelLookAndFeel_DocumentWindowButton> ("close", juce::Colour (0xffdd11ee), shape, shape);

        default:
            // Any other button type gets no custom button.
            return nullptr;
    }
}

void CorvelLookAndFeel_DocumentWindowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto background = juce::Colours::grey;

    // Outside a ResizableWindow the circle keeps the grey fallback.
    if (auto* window = findParentComponentOfClass<juce::ResizableWindow>())
        background = window->getBackgroundColour();

    // The radius is 65% of half the shorter side, using integer halves. For example, a 40x24
    // button gives min(20,12)=12, and 0.65*12=7.8 rounds to 8, so the circle is 16x16 with its
    // corner at (12,4).
    const int radius = juce::roundToInt (0.65f * (float) juce::jmin (getWidth() / 2, getHeight() / 2));
    const auto circle = juce::Rectangle<int> (getWidth() / 2 - radius, getHeight() / 2 - radius, 2 * radius, 2 * radius).toFloat();

    const auto indianRed = juce::Colour (0xffcd5c5c);
    // Plain buttons show a slightly brighter window background. Under the mouse the circle is
    // indian red, and darker while pressed.
    g.setColour (highlighted ? (down ? indianRed.darker (0.2f) : indianRed) : background.brighter (0.2f));
    g.fillEllipse (circle);

    auto symbol = highlighted ? juce::Colours::white : juce::Colours::darkgrey.darker (0.4f);

    // Disabled buttons draw their symbol at alpha 0x99, unless the mouse is over them.
    if (! isEnabled() && ! highlighted)
        symbol = symbol.withAlpha ((juce::uint8) 0x99);

    g.setColour (symbol);
    // The symbol fills a centred box 55% the size of the circle. A toggled-on maximise button
    // shows the restore shape.
    fillPathToFit (g, getToggleState() ? toggledShape : normalShape, circle.withSizeKeepingCentre (0.55f * circle.getWidth(),
                                                                                                     0.55f * circle.getHeight()));
}
}
