#pragma once

#include <juce_core/juce_core.h>

namespace corvel
{
class PluginProcessor;
class XmlNamesRead;

/** What a converted Splint preset becomes: this product's root tag and version, and the range
    of its "wet" level, which the resonance compensation stays inside. */
struct SplintConversionTarget
{
    juce::String rootTag, version;
    /** Wide unless the processor has a "wet" parameter, whose range forProcessor takes. */
    juce::Range<double> wetRange { -100.0, 100.0 };

    /** The processor's root tag, version and "wet" range. Message thread. */
    static SplintConversionTarget forProcessor (PluginProcessor& processor);
};

namespace splint
{
/** The tag of a Splint preset's root element, compared exactly (case included). */
inline constexpr const char* rootTag = "Splint";

/** True when the element is the root of a Splint preset. */
bool isSplintPreset (const juce::XmlElement& root);

/** The names convertPreset looks up or writes: the root's tag and "PARAMS", the root's maker
    and version, and Splint's parameters and ours that it reads, renames or sets. Everything
    else it keeps as it is, for the readers of our presets. */
void addNamesRead (XmlNamesRead& names);

/**
    Turns a parsed Splint preset into a preset of this product, in place: Splint's parameters
    renamed and rescaled, the modules Splint did not have switched off (the bit-crusher on),
    its fixed LFO depths made connections from the first LFO, the output level lowered by the
    gain the filter's resonance adds, a fixed process order, and the root tagged and versioned
    as ours. Everything else in the tree stays.

    Splint files come from outside: a value that is missing or no finite number is never
    written on (the product's default stays) and makes no connection; the resonance and the
    level are kept inside their ranges before the level is compensated.

    Pure computation on the tree, callable from any thread.
*/
void convertPreset (juce::XmlElement& root, const SplintConversionTarget& target);
}
}
