/*
 * Builds a modulation destination whose buffer starts empty and cleared.
 */
#include "core/params/ModulationDestination.h"

namespace qz
{
// The buffer is made with two channels and zero samples, so it holds no audio until it is resized.
ModulationDestination::ModulationDestination (const juce::String& parameterID, const juce::String& displayName)
    : paramID (parameterID), destinationName (displayName), modulationBuffer (2, 0)
{
    // Sets the buffer's clear mark, which means no modulation until a connection first writes into
    // it.
    modulationBuffer.clear();
}
}
