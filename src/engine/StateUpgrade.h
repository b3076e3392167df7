#pragma once

#include <juce_core/juce_core.h>

/**
    Rewrites presets and states of earlier versions so they load as they sounded. Both rules
    leave a state in the current layout untouched.
*/
namespace StateUpgrade
{
/** Filters used to keep a frequency and resonance per filter type ("InputFilterLowpassFreq"
    ...): the "PARAMS" element takes those of the stored type as the single "...Freq" and
    "...Res", and connections aimed at per-type parameters are re-aimed. Any other element is
    taken for the modulation piece. */
void upgradeLegacyFilterParams (juce::XmlElement& element);

/** The names upgradeLegacyFilterParams reads beyond today's parameters and connections: the
    per-type ones. */
juce::StringArray legacyFilterParamNames();

/** States written before "LegacyEnvMode" existed keep the old envelope behaviour exactly when
    an active connection uses the envelope follower. It reads only today's names. */
void upgradeLegacyEnvMode (juce::XmlElement& root, const juce::File& file);
}
