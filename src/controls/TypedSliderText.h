#pragma once

#include "controls/TypedEntryLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace corvel
{
/**
    What a slider can make of a value the user typed, before it is handed to the slider's own
    value-from-text (JUCE's, an attachment's or a parameter's, which read any text as some
    number, 0 or the first value when nothing fits, and so would take a typing slip silently).

    Read are, around blanks:
    - one of the texts the slider shows for its values, with or without its unit ("-inf",
      "1/4", "tri"), in any case its own reading takes ("-INF dB" reads; "TRI" does not where
      the names are read as written): its own text comes back;
    - a number (a sign, digits, one decimal point or comma) with or without the slider's unit
      in any case ("35", "35hz", "0,5 dB"): it comes back as plain digits with a decimal point,
      which every value-from-text reads alike. A comma followed by exactly three digits could
      be a thousands separator and is not read; nor is a number the slider's own reading does
      not give back (a whole-number field given "2.7", a slider of named values given "2").

    Anything else ("0 35", "abc", "2k", an empty text) cannot be read: no text comes back.

    Message thread (it asks the slider for its texts).
*/
std::optional<juce::String> readTypedSliderText (juce::Slider&, const juce::String& typed);

/** A value box's reader: readTypedSliderText with the slider while it lives, else nothing read. */
TypedEntryLabel::Reader makeTypedSliderTextReader (juce::Slider&);
}
