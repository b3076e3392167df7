/*
 * Draws the release-notes overlay and reports its two buttons to listeners. The constructor adds
 * the four children, listens to both buttons, sets the texts and derives the notes colours.
 * getBoxArea turns fixed fractions of the panel into the box, and paint and resized both use it,
 * so the background and the layout always match. resized stacks the title at the top, the button
 * row at the bottom and the notes in between. The notes colours follow releaseNotesBackground and
 * are recomputed whenever the colours or the look change.
 */
#include "editor/UpdateChangeLogComponent.h"
#include "controls/PlatformUi.h"
#include "lookandfeel/ColourIds.h"

namespace corvel
{
UpdateChangeLogComponent::UpdateChangeLogComponent()
{
    // Drawn once per change: the dimmed editor under it does not move while it is shown.
    setBufferedToImage (true);

    for (juce::Component* c : { (juce::Component*) &closeButton, (juce::Component*) &downloadButton,
                                (juce::Component*) &titleLabel, (juce::Component*) &notesDisplay })
        addAndMakeVisible (c);

    closeButton.addListener (this);
    downloadButton.addListener (this);
    retranslate();
    updateDisplayColours();
    // Not opaque: paint fills with translucent black, so the editor underneath stays visible,
    // dimmed.
    setOpaque (false);
}

void UpdateChangeLogComponent::retranslate()
{
    // The title uses the same translated "%label%:" pattern as the other pages.
    titleLabel.setText (juce::translate ("%label%:").replace ("%label%", juce::translate ("A new version is available")),
                        juce::dontSendNotification);
    downloadButton.setButtonText (juce::translate ("proceed to download page"));
    closeButton.setButtonText (juce::translate ("close"));
    // Its buttons are as wide as their texts.
    resized();
}

UpdateChangeLogComponent::~UpdateChangeLogComponent()
{
    closeButton.removeListener (this);
    downloadButton.removeListener (this);
}

void UpdateChangeLogComponent::setNotes (const juce::String& text)
{
    notesDisplay.getEditor().setText (text, juce::dontSendNotification);
}

juce::Rectangle<int> UpdateChangeLogComponent::getBoxArea() const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // Fractions of the panel, truncated. A 1000×600 panel gives a box at (220, 150) of size
    // 560×300.
    return { (int) (boxX * w), (int) (boxY * h), (int) (boxWidth * w), (int) (boxHeight * h) };
}

void UpdateChangeLogComponent::resized()
{
    const auto box = getBoxArea();
    // The margin is 5% of the box's shorter side: for 560×300 it is min(28, 15) = 15, leaving an
    // inner area of 530×270.
    const int margin = juce::jmin ((int) (0.05f * (float) box.getWidth()), (int) (0.05f * (float) box.getHeight()));
    const juce::Rectangle<int> inner (box.getX() + margin, box.getY() + margin, juce::jmax (0, box.getWidth() - 2 * margin),
                                      juce::jmax (0, box.getHeight() - 2 * margin));

    // unit is 12% of the inner height: 270 gives 32, so the title is 32, the gap 10 and the button
    // row 32, sitting at the bottom. The jmin calls keep these parts inside the inner area when it
    // is tiny.
    const int unit = (int) (0.12f * (float) inner.getHeight());
    const int labelHeight = juce::jmin (unit, inner.getHeight());
    const int gap = juce::jmin (unit / 3, inner.getHeight() - labelHeight);
    const int rowHeight = juce::jmin (unit, inner.getHeight() - labelHeight - gap);
    const int rowY = inner.getBottom() - rowHeight;

    titleLabel.setBounds (inner.getX(), inner.getY(), inner.getWidth(), labelHeight);
    titleLabel.setFont (juce::Font (0.6f * (float) unit));

    auto& look = getLookAndFeel();
    // Close is right-aligned, as wide as its text, and never wider than the inner area.
    const int closeWidth = juce::jmin (look.getTextButtonWidthToFitText (closeButton, unit), inner.getWidth());
    closeButton.setBounds (inner.getRight() - closeWidth, rowY, closeWidth, rowHeight);

    // Download ends one unit left of Close and is right-aligned in the space that remains.
    const int available = juce::jmax (0, inner.getWidth() - closeWidth - unit);
    const int downloadWidth = juce::jmin (look.getTextButtonWidthToFitText (downloadButton, unit), available);
    downloadButton.setBounds (inner.getX() + available - downloadWidth, rowY, downloadWidth, rowHeight);

    notesDisplay.getEditor().applyFontToAllText (juce::Font (0.5f * (float) unit, juce::Font::plain));
    const int notesY = inner.getY() + labelHeight + gap;
    // The notes fill what the title, the gap and the button row leave, minus another unit / 3
    // above the buttons.
    notesDisplay.setBounds (inner.getX(), notesY, inner.getWidth(),
                            juce::jmax (0, inner.getHeight() - labelHeight - gap - rowHeight - unit / 3));
}

void UpdateChangeLogComponent::paint (juce::Graphics& g)
{
    // Alpha 0x66 over the whole panel dims the editor behind it.
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x66));

    const auto box = getBoxArea();
    g.setColour (findColour (colourIds::releaseNotesBackground));
    // The corner radius is 2% of the box height, truncated to whole pixels.
    g.fillRoundedRectangle (box.toFloat(), (float) (int) (0.02f * (float) box.getHeight()));
}

void UpdateChangeLogComponent::colourChanged()
{
    updateDisplayColours();
}

void UpdateChangeLogComponent::lookAndFeelChanged()
{
    updateDisplayColours();
}

void UpdateChangeLogComponent::updateDisplayColours()
{
    const auto box = findColour (colourIds::releaseNotesBackground);
    // The notes background is a little darker than the box, and the text colour contrasts with the
    // box colour.
    notesDisplay.setColour (DisplayTextComponent::backgroundColourId, box.darker (0.1f));
    notesDisplay.setColour (DisplayTextComponent::textColourId, box.contrasting (0.8f));
}

void UpdateChangeLogComponent::buttonClicked (juce::Button* button)
{
    // Close tells listeners (false, true); download opens the URL only if one is set, then tells
    // them (true, false).
    if (button == &closeButton)
    {
        listeners.call ([this] (Listener& l) { l.changeLogClosed (*this, false, true); });
        return;
    }

    if (! productPageUrl.isEmpty())
        platform::openUrl (productPageUrl);

    listeners.call ([this] (Listener& l) { l.changeLogClosed (*this, true, false); });
}
}
