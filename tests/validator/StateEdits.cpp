/*
 * Helpers for state tests. pluginParameters drops the host-added bypass and MIDI CC entries. The
 * value helpers snap random values onto a parameter's steps. The XML editors fill or replace
 * children of a plug-in state element: modulation connections, frozen parameters, an embedded
 * wavetable, block order, macro names and MIDI mappings.
 */
#include "StateEdits.h"

#include <cmath>

namespace shardex::validator
{
juce::Array<juce::AudioProcessorParameter*> pluginParameters (juce::AudioPluginInstance& p)
{
    juce::Array<juce::AudioProcessorParameter*> result;

    for (auto* parameter : p.getParameters())
    {
        const auto name = parameter->getName (100);

        // Parameters named exactly "Bypass" or starting "MIDI CC " are left out of every list
        // built here.
        if (name != "Bypass" && ! name.startsWith ("MIDI CC "))
            result.add (parameter);
    }

    return result;
}

namespace
{
int stepsOf (juce::AudioProcessorParameter& parameter)
{
    const auto steps = parameter.getNumSteps();
    // Counts of 100000 or more, and 0 or 1, mean continuous and give 0.
    return steps > 1 && steps < 100000 ? steps : 0;
}

float onStep (juce::AudioProcessorParameter& parameter, float value)
{
    const auto steps = stepsOf (parameter);
    // Example: 5 steps and 0.6 gives round(0.6 × 4) = 2, then 2 / 4 = 0.5.
    return steps > 0 ? std::round (value * (float) (steps - 1)) / (float) (steps - 1) : value;
}
}

float randomValue (juce::AudioProcessorParameter& parameter, juce::Random& random)
{
    return onStep (parameter, random.nextFloat());
}

float nonDefaultValue (juce::AudioProcessorParameter& parameter, juce::Random& random)
{
    const auto fallback = parameter.getDefaultValue();

    // Up to 50 draws for a value more than 0.02 from the default; a parameter with few steps may
    // keep landing on it.
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        const auto value = randomValue (parameter, random);

        if (std::abs (value - fallback) > 0.02f)
            return value;
    }

    // After that, the end of the range farther from the default.
    return fallback < 0.5f ? 1.0f : 0.0f;
}

const juce::StringArray& modulationDestinations()
{
    static const juce::StringArray ids {
        "InputFilterFreq", "InputFilterRes", "OutputFilterFreq", "OutputFilterRes",
        "bitCrusherDrive", "bitCrusherCrush", "bitCrusherDownsamp", "bitCrusherDryWet",
        "waveCrusherMorph", "waveCrusherPulseWidth", "waveCrusherSync", "waveCrusherDryWet",
        "freqProcessorRingModFreq", "freqProcessorFreqShiftFreq", "freqProcessorFreqChanOffset",
        "freqProcessorHarmonic0", "freqProcessorHarmonic1", "freqProcessorHarmonic2", "freqProcessorHarmonic3",
        "freqProcessorInharmonicity", "freqProcessorDryWet", "dry", "wet"
    };
    return ids;
}

const juce::StringArray& modulationSources()
{
    static const juce::StringArray ids { "LfoProcessor0", "LfoProcessor1", "LfoProcessor2",
                                         "StepSequencerProcessor0", "StepSequencerProcessor1",
                                         "EnvProcessor0", "MacroProcessor0", "MacroProcessor1", "MacroProcessor2" };
    return ids;
}

// Creates the child when missing, so callers can fill a state that lacks it.
juce::XmlElement& childOf (juce::XmlElement& state, const juce::String& tag)
{
    if (auto* child = state.getChildByName (tag))
        return *child;

    return *state.createNewChildElement (tag);
}

void setRandomConnections (juce::XmlElement& state, juce::Random& random, int count)
{
    auto& modulations = childOf (state, "MODULATIONS");
    modulations.setAttribute ("type", "MODULATIONS");
    auto& matrix = childOf (modulations, "matrix");
    // Existing connections are deleted, so the matrix holds exactly count afterwards.
    matrix.deleteAllChildElements();

    for (int i = 0; i < count; ++i)
    {
        auto* connection = matrix.createNewChildElement ("connection");
        // The random hex is padded to 16 digits and the index is appended, so uuids within one
        // call differ even if two draws match.
        connection->setAttribute ("uuid", juce::String::toHexString (random.nextInt64()).paddedLeft ('0', 16) + juce::String (i));
        connection->setAttribute ("source", modulationSources()[random.nextInt (modulationSources().size())]);
        connection->setAttribute ("destination", modulationDestinations()[random.nextInt (modulationDestinations().size())]);
        // Depth and panning lie in [−1, 1), written with three decimals.
        connection->setAttribute ("depth", juce::String (random.nextFloat() * 2.0f - 1.0f, 3));
        connection->setAttribute ("panning", juce::String (random.nextFloat() * 2.0f - 1.0f, 3));
    }
}

void changeEverythingButParameters (juce::XmlElement& state, juce::Random& random)
{
    auto& frozen = childOf (state, "FROZENPARAMS");
    for (auto* id : { "wet", "bitCrusherDrive", "lfo1Waveform" })
        frozen.setAttribute (id, "1");

    // A ramp under a name no file has: the plug-in rebuilds it from the embedded samples.
    juce::HeapBlock<float> samples (2048);
    // A ramp: i = 0 gives −1, i = 1024 gives 0, i = 2047 gives about 0.999.
    for (int i = 0; i < 2048; ++i)
        samples[i] = (float) i / 1024.0f - 1.0f;

    auto& wavetable = childOf (state, "MORPHWAVETABLE");
    wavetable.setAttribute ("path", "validator/ramp.wav");
    wavetable.setAttribute ("size", 2048);
    wavetable.setAttribute ("data", juce::MemoryBlock (samples.get(), 2048 * sizeof (float)).toBase64Encoding());

    auto& order = childOf (state, "PROCESSBLOCKS");
    // item0 and item1 are swapped relative to 0, 1, 2, so the order differs from the identity.
    order.setAttribute ("item0", 1);
    order.setAttribute ("item1", 0);
    order.setAttribute ("item2", 2);

    auto& macros = childOf (state, "MACRONAMES");
    macros.setAttribute ("item0", "wobble");
    macros.setAttribute ("item1", "grit & \"air\"");
    macros.setAttribute ("item2", juce::CharPointer_UTF8 ("f\xc3\xbc\x6e\x66"));

    // Replaces any connections already in the state.
    setRandomConnections (state, random, 8);

    auto& midi = childOf (state, "MIDIMAPPING");
    midi.setAttribute ("dry", 7);
    midi.setAttribute ("bitCrusherCrush", 21);
    midi.setAttribute ("macro0Value", 74);
}
}
