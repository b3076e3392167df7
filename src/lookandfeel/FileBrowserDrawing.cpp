/*
 * Draws file-browser rows and builds and lays out the browser's pieces for the Corvel looks.
 * drawFileRow paints the highlight, then an icon, then the name, adding size and date columns on
 * wide rows. Colours come from the display component when there is one, otherwise from the look.
 * drawFolderTreeRow sends trees under a Corvel look to drawFileRow and draws a plain row under any
 * other look. createGoUpButton and layoutFileBrowser supply the up arrow and the fixed pixel
 * layout of the browser's path box, list, preview and file name box.
 */
#include "lookandfeel/FileBrowserDrawing.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/CorvelLookAndFeel.h"

namespace corvel
{
namespace
{
    // Only the three known folder styles get their own icon. Any other value, or a missing
    // display, falls back to the plain folder.
    juce::Image folderIconFor (const CorvelLookAndFeel& look, juce::Component* display)
    {
        const int style = display != nullptr ? ControlStyle::of (*display).folderIconStyle : 0;
        const bool known = style == CorvelLookAndFeel::waveFolder || style == CorvelLookAndFeel::gearFolder
                           || style == CorvelLookAndFeel::midiFolder;
        return look.getFolderIcon (known ? style : CorvelLookAndFeel::plainFolder);
    }
}

void drawFileRow (CorvelLookAndFeel& look, juce::Graphics& g, const FileRow& row, juce::Component* display)
{
    // The display's colours override the look's, so one list can be recoloured without changing
    // the look.
    auto colour = [&] (int id) { return display != nullptr ? display->findColour (id) : look.findColour (id); };
    const int w = row.width, h = row.height;

    if (row.isSelected)
    {
        // Inset like the icon, but never to nothing: bank trees use rows of about 20 pixels.
        g.setColour (colour (juce::DirectoryContentsDisplayComponent::highlightColourId));
        // Rows of 4 pixels or less would leave nothing after the 2-pixel inset, so their whole
        // area is filled instead.
        g.fillRect (h > 4 ? juce::Rectangle<int> (0, 2, w, h - 4) : juce::Rectangle<int> (0, 0, w, h));
    }

    // Icons are drawn fully opaque whatever the row.
    g.setColour (juce::Colours::black);

    // The icon column is one and a half row heights wide and the text starts after it. For
    // example, h=20 gives textX=30, and the icon area is (1,1,28,18) when drawing in high
    // resolution or (1,2,28,16) otherwise.
    const int textX = juce::roundToInt (1.5f * (float) h);
    const auto iconArea = look.hiResDrawing ? juce::Rectangle<int> (1, 1, textX - 2, h - 2)
                                            : juce::Rectangle<int> (1, 2, textX - 2, h - 4);
    // Directories use the styled folder icon. Files use the row's own icon, or an invalid image
    // when there is none, which sends them to the fallback below.
    const auto image = row.isDirectory ? folderIconFor (look, display) : (row.icon != nullptr ? *row.icon : juce::Image());
    const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;

    // Very short rows can give an empty icon area. Nothing is drawn then, rather than drawing into
    // a zero-sized box.
    if (image.isValid())
    {
        if (! iconArea.isEmpty())
            g.drawImage (image, iconArea.toFloat(), placement);
    }
    else if (auto* fallback = row.isDirectory ? look.getDefaultFolderImage() : look.getDefaultDocumentFileImage())
    {
        // The fallback uses the 1-pixel inset on every side whatever the drawing mode.
        const juce::Rectangle<float> area (1.0f, 1.0f, (float) (textX - 2), (float) (h - 2));

        if (! area.isEmpty())
            fallback->drawWithin (g, area, placement, 1.0f);
    }

    g.setColour (colour (juce::DirectoryContentsDisplayComponent::textColourId));
    g.setFont (0.5f * (float) h);

    // Only files on rows at least 451 pixels wide get size and date columns. Directories and
    // narrower rows show the name alone.
    if (w >= 451 && ! row.isDirectory)
    {
        // The columns sit at 70% and 80% of the width. For example, w=500 gives the name 30..350,
        // the size 350..392 and the date 400..492, each number column keeping an 8-pixel right
        // margin.
        const int sizeX = juce::roundToInt (0.7f * (float) w), timeX = juce::roundToInt (0.8f * (float) w);
        g.drawFittedText (row.name, textX, 0, sizeX - textX, h, juce::Justification::centredLeft, 1);

        g.setFont (0.3f * (float) h);
        g.setColour (juce::Colours::darkgrey);
        g.drawFittedText (row.sizeText, sizeX, 0, timeX - sizeX - 8, h, juce::Justification::centredRight, 1);
        g.drawFittedText (row.timeText, timeX, 0, w - timeX - 8, h, juce::Justification::centredRight, 1);
    }
    else
    {
        g.drawFittedText (row.name, textX, 0, w - textX, h, juce::Justification::centredLeft, 1);
    }
}

void drawFolderTreeRow (juce::LookAndFeel& look, juce::Graphics& g, const FileRow& row, juce::Component& tree)
{
    // A look that is a Corvel look gets the full row, with the tree acting as the display that
    // provides its colours.
    if (auto* ours = dynamic_cast<CorvelLookAndFeel*> (&look))
    {
        drawFileRow (*ours, g, row, &tree);
        return;
    }

    if (row.isSelected)
        g.fillAll (tree.findColour (juce::DirectoryContentsDisplayComponent::highlightColourId));

    // Under a foreign look the text column is a fixed 32 pixels, with the default icon inset 2
    // pixels on each side inside it.
    const int textX = 32;

    if (auto* icon = row.isDirectory ? look.getDefaultFolderImage() : look.getDefaultDocumentFileImage())
        icon->drawWithin (g, { 2.0f, 2.0f, (float) textX - 4.0f, (float) row.height - 4.0f },
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);

    g.setColour (tree.findColour (row.isSelected ? juce::DirectoryContentsDisplayComponent::highlightedTextColourId
                                                 : juce::DirectoryContentsDisplayComponent::textColourId));
    g.setFont (0.7f * (float) row.height);
    g.drawFittedText (row.name, textX, 0, row.width - textX, row.height, juce::Justification::centredLeft, 1);
}

std::unique_ptr<juce::Button> createGoUpButton (const juce::LookAndFeel& look)
{
    juce::Path arrow;
    // The arrow runs in 0..100 units from the bottom centre up to the top, with a shaft 40 wide
    // and a head 100 wide and 50 long.
    arrow.addArrow ({ 50.0f, 100.0f, 50.0f, 0.0f }, 40.0f, 100.0f, 50.0f);

    // Returns a new path drawable with the given fill. setImages copies the drawables it is given,
    // so locals are enough.
    auto image = [&arrow] (juce::Colour colour)
    {
        juce::DrawablePath d;
        d.setPath (arrow);
        d.setFill (colour);
        return d;
    };

    auto normal = image (juce::Colours::lightgrey);
    auto over = image (look.findColour (juce::DirectoryContentsDisplayComponent::highlightColourId));
    auto down = image (look.findColour (colourIds::presetArrow));

    // The caller owns the returned button. It uses the three images for normal, mouse over and
    // pressed.
    auto button = std::make_unique<juce::DrawableButton> ("up", juce::DrawableButton::ImageOnButtonBackground);
    button->setImages (&normal, &over, &down);
    return button;
}

void layoutFileBrowser (juce::FileBrowserComponent& browser, juce::Component* list, juce::Component* preview,
                        juce::ComboBox& pathBox, juce::TextEditor& filenameBox, juce::Button& goUpButton)
{
    if (filenameBox.isReadOnly())
    {
        filenameBox.setCaretVisible (false);
        filenameBox.setPopupMenuEnabled (false);
    }

    // Leaves an 8-pixel margin on each side of the browser.
    int w = browser.getWidth() - 16;

    if (preview != nullptr)
    {
        // The preview takes a third of the inner width on the right, and the list shrinks by that
        // width plus a 4-pixel gap. For example, a 600-wide browser gives w=584, a 194-wide
        // preview at x=398, and w=386 for the rest.
        const int previewWidth = w / 3;
        preview->setBounds (browser.getWidth() - previewWidth - 8, 0, previewWidth, browser.getHeight());
        w -= previewWidth + 4;
    }

    // The path box and the up button share the top row. With w=386, the path box runs 8..338 and
    // the button runs 344..394.
    pathBox.setBounds (8, 4, w - 56, 22);
    goUpButton.setBounds (w - 42, 4, 50, 22);

    int y = 30;

    if (list != nullptr)
    {
        // The list starts below the top row and leaves 30 pixels at the bottom. The file name box
        // goes 4 pixels below the list, or at y=30 when there is no list.
        list->setBounds (8, 30, w, browser.getHeight() - 60);
        y = list->getBottom() + 4;
    }

    // The file name box starts at x=38 and ends at half the inner width. For example, w=386 gives
    // a width of 193-38=155.
    filenameBox.setBounds (38, y, juce::roundToInt (0.5f * (float) w) - 38, 22);
}
}
