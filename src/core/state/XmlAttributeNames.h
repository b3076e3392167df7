#pragma once

#include <juce_core/juce_core.h>

namespace corvel
{
/**
    True when the XML text's start tags name at most maxNames different attributes.

    JUCE's parser makes each attribute's name an Identifier, which goes into one sorted,
    process-wide pool of strings: every new name is inserted by moving all those after it, so
    a megabyte of different names keeps the parser busy for seconds. Our states and presets
    use a few hundred (one per parameter). A cheap scan of the text's bytes, before parsing;
    comments, CDATA, processing instructions and quoted values are stepped over.
*/
bool hasAtMostDistinctAttributeNames (const juce::String& xmlText, int maxNames);

/** Far more than any state or preset of ours uses, and few enough that the parser's pool
    takes them in a few milliseconds. */
constexpr int maxDistinctXmlAttributeNames = 8192;
}
