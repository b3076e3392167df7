/*
 * Builds the note-value buttons for the synced rate list: three per row (dotted, plain, triplet),
 * with rows running 16/1, 8/1, 4/1, 2/1, then 1/1 halved downward.
 */
#include "modulation_ui/NoteValueButtons.h"
#include "lookandfeel/ControlStyle.h"

#include <iterator>

namespace qz
{
std::unique_ptr<juce::TextButton> createNoteValueButton (int numerator, int denominator, bool dotted, bool triplet)
{
    // The blank gives plain labels the same length as dotted and triplet ones.
    const auto suffix = dotted ? "d" : (triplet ? "t" : " ");
    auto button = std::make_unique<juce::TextButton> (juce::String (numerator) + " / " + juce::String (denominator) + suffix);
    corvel::ControlStyle noteStyle;
    noteStyle.noteValue = true;
    corvel::ControlStyle::set (*button, noteStyle);
    button->setClickingTogglesState (true);
    return button;
}

juce::Array<juce::Button*> createNoteValueButtons()
{
    // Whole-note multiples first, then 1 / 1 and its halvings.
    constexpr int longNumerators[] = { 16, 8, 4, 2 };
    constexpr int numLong = (int) std::size (longNumerators);
    // 33 values make 11 rows.
    constexpr int numRows = numNoteValues / 3;

    juce::Array<juce::Button*> buttons;

    for (int row = 0; row < numRows; ++row)
    {
        const auto numerator = row < numLong ? longNumerators[row] : 1;
        // Example: row 4 gives 1 / 1, and row 10 gives 1 / (1 << 6) = 1 / 64.
        const auto denominator = row < numLong ? 1 : 1 << (row - numLong);

        // Released into the array, so the caller owns the raw pointers.
        buttons.add (createNoteValueButton (numerator, denominator, true, false).release());
        buttons.add (createNoteValueButton (numerator, denominator, false, false).release());
        buttons.add (createNoteValueButton (numerator, denominator, false, true).release());
    }

    return buttons;
}
}
