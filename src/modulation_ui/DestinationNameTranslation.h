#pragma once

#include <juce_core/juce_core.h>

namespace qz
{
/**
    A modulation destination's name as the connection rows draw it: each step of its path
    ("SEQs > SEQ 1 - Steps > Step 3") in the interface language, through the numbered shapes
    of the translation ("SEQ %1% - Steps", "Step %1%"); a step that has no translation (a name
    that stays as it is, such as "Bitcrush") is kept. Only for what is drawn: the matrix, the
    stored connections and the menus' grouping keep the names the processor gives. Message
    thread (it reads JUCE's current mappings).
*/
struct DestinationNameTranslation
{
    /** What separates the steps of a destination's or a group's path. */
    static constexpr const char* separator = " > ";

    static juce::String translate (const juce::String& name);
    static juce::StringArray translate (const juce::StringArray& names);
};
}
