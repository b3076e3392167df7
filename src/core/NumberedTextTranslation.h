#pragma once

#include <juce_core/juce_core.h>

namespace corvel
{
/**
    Translates a text built with numbers, such as a parameter's name ("SEQ 2 - Step Gain 13 L"),
    through one entry per shape: each run of digits becomes a numbered placeholder ("%1%",
    "%2%" ... in order of appearance), the shape ("SEQ %1% - Step Gain %2% L") is translated,
    and the numbers go back where the translation puts their placeholders. A shape without a
    translation gives the text unchanged. Only for display: names that hosts, presets or
    IDs use are never passed through it. Message thread (it reads JUCE's current mappings).
*/
struct NumberedTextTranslation
{
    /** The shape of a text: its runs of digits replaced by "%1%", "%2%" ... */
    static juce::String shapeOf (const juce::String& text);

    /** The text in the interface language. */
    static juce::String translate (const juce::String& text);
};
}
