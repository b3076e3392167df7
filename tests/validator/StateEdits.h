#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace shardex::validator
{
/** The plug-in's own parameters in the host's list: without what JUCE's VST3 wrapper adds
    (its "Bypass" and the "MIDI CC" parameters that carry controllers). */
juce::Array<juce::AudioProcessorParameter*> pluginParameters (juce::AudioPluginInstance& p);

/** A normalised value away from the parameter's default, on one of its steps. */
float nonDefaultValue (juce::AudioProcessorParameter& parameter, juce::Random& random);

/** A random normalised value on one of the parameter's steps. */
float randomValue (juce::AudioProcessorParameter& parameter, juce::Random& random);

/** IDs of the parameters modulation can reach, and of the modulation sources. */
const juce::StringArray& modulationDestinations();
const juce::StringArray& modulationSources();

/** Replaces the connections in the state (MODULATIONS/matrix) with count random ones. */
void setRandomConnections (juce::XmlElement& state, juce::Random& random, int count);

/**
    Changes in the state what host parameters cannot reach: the frozen set, the wavetable
    (samples embedded, under a name no file has, so the plug-in restores it from the data),
    the process order, the macro names, eight connections and MIDI controller mappings.
*/
void changeEverythingButParameters (juce::XmlElement& state, juce::Random& random);

/** The state's child of this tag, created when missing. */
juce::XmlElement& childOf (juce::XmlElement& state, const juce::String& tag);
}
