/*
 * Renders a sheet of icon buttons into a PNG registered as "icon-buttons", with one row per icon
 * and one column per interaction state. The constructor adds each row's caption first and then
 * builds that row's three buttons. For each button, place reads the row from the caption count,
 * sets its bounds, drives its animator to the column's state through showInteraction and records
 * the animator's hover and down progress as text. paint then draws the headings, captions and
 * those readings on the same grid that place uses.
 */
#include "gallery/SheetSupport.h"
#include "controls/AnimatedFilledPathButton.h"
#include "lookandfeel/AnimatedDrawableButton.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"

namespace gallery
{
namespace
{
/** Icon buttons at rest, under the mouse and pressed, with their animators driven by hand to
    the end of each transition. */
class IconButtonSheet : public juce::Component
{
public:
    // numColumns counts the three states and bounds every column loop; the order matches the
    // headings in paint and the states array in place.
    enum Column { rest, hover, press, numColumns };

    IconButtonSheet()
    {
        for (auto which : { corvel::BuiltInPath::close, corvel::BuiltInPath::gear, corvel::BuiltInPath::randomise,
                            corvel::BuiltInPath::stereo, corvel::BuiltInPath::sine, corvel::BuiltInPath::lowPass })
        {
            // The caption must be added before the row's buttons, because place takes the row
            // index from captions.size() - 1.
            captions.add (juce::String ("filled path: ") + corvel::getBuiltInPathName (which));

            for (int column = 0; column < numColumns; ++column)
            {
                auto button = corvel::makeAnimatedFilledPathButton (corvel::loadBuiltInPath (which), corvel::IconInset { 2 });
                addAndMakeVisible (button.get());
                place (*button, button->animator, column);
                // buttons keeps each button alive for the sheet's lifetime, while place has
                // already appended its reading, so both grow in row-major order.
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

        // With twelve rows this gives 240 + 3 * 150 = 690 by 40 + 12 * 84 = 1048 pixels, the top
        // 40 holding the column headings.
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
                // readings was filled row by row, three entries per row, so row 2, column 1 reads
                // entry 2 * 3 + 1 = 7.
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
        // Each button is centred in its column: (150 - 48) / 2 = 51 pixels in from the column's
        // left edge.
        button.setBounds (labelWidth + column * cellWidth + (cellWidth - buttonSize) / 2, 40 + row * cellHeight, buttonSize,
                          buttonSize);

        const Interaction states[] = { Interaction::rest, Interaction::hover, Interaction::press };
        showInteraction (button, &animator, states[column]);

        // The reading is taken after showInteraction, so it records the progress the animator
        // reached for that column's state.
        readings.push_back (juce::String::formatted ("hover %.2f down %.2f", animator.getHoverProgress (true),
                                                     animator.getDownProgress (true)));
    }

    static constexpr int labelWidth = 240, cellWidth = 150, cellHeight = 84, buttonSize = 48;
    Fonts fonts;
    juce::StringArray captions;
    std::vector<juce::String> readings;
    std::vector<std::unique_ptr<juce::Button>> buttons;
};

const SheetRegistration iconButtonSheetRegistration ("icon-buttons", [] (SheetContext& context)
{
    IconButtonSheet sheet;
    return writePng (sheet, context.folder.getChildFile ("icon-buttons.png"));
});
}
}
