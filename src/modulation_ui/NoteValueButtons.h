#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace qz
{
/** A toggleable text button for one note value: "1 / 4" followed by "d" when dotted, "t" for
    a triplet, else a blank, so the three kinds line up in the menu. Its style's `noteValue`
    makes the look draw it as a note value. Message thread. */
std::unique_ptr<juce::TextButton> createNoteValueButton (int numerator, int denominator, bool dotted, bool triplet);

/** The note values a synced LFO or step sequencer runs at, from 16 / 1 down to 1 / 64, each
    dotted, plain and triplet: button i stands for the "SyncedPeriod" value i. The caller owns
    the buttons (a ButtonsDropDownList takes them). */
juce::Array<juce::Button*> createNoteValueButtons();

constexpr int numNoteValues = 33;
}
