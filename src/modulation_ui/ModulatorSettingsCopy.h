#pragma once

#include "modulation/ModulationSource.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qz
{
/**
    Copies every setting of one modulator to another of the same kind (an LFO to an LFO, a
    step sequencer to a step sequencer), as a thumbnail's Alt-drop asks: each parameter takes
    the source's normalised value, the two kinds' ordered ID lists paired by position.

    The copy is one step of the processor's undo history (undone, the old values go back in
    the same order), and every parameter is set inside a change gesture of its own, so hosts
    that record automation only inside gestures get it.
    "SyncOrFree" goes first: switching the mode makes the target write its converted speed into
    its two rates, which must then take the source's rates, not the other way round. The rest
    follows: an LFO's list from first to last, a sequencer's from last to first, an envelope
    follower's attack, gain and release.

    Message thread only; the audio thread sees each value as it sees host automation.
*/
class ModulatorSettingsCopy
{
public:
    /** The source's parameter IDs in the order a copy sets them; empty for a kind that has
        none to copy. */
    static juce::StringArray copyOrderOf (const ModulationSource&);

    /** The parameter tree that holds the source's parameters; null for a kind that has none. */
    static juce::AudioProcessorValueTreeState* parameterTreeOf (const ModulationSource&);

    /** The tree's parameters of copyOrderOf, in that order; empty for a kind that has none. */
    static juce::Array<juce::RangedAudioParameter*> copiedParametersOf (const ModulationSource&);

    /** Copies from one modulator to the other; false, changing nothing, for the same
        modulator, two different kinds, or a modulator without parameters. */
    static bool copy (const ModulationSource& from, ModulationSource& to);
};
}
