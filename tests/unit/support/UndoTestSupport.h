#pragma once

#include "unit/support/TestSupport.h"

#include "core/PluginProcessor.h"

namespace shardex::test
{
/** Lets the message loop run (clicks, the header's updates, the instance's tick that tells of
    state changes), then has the parameter tree write its changed values into its state the
    way its own timer does (every 20 to 500 ms, through the undo manager): whatever an undo,
    a redo or a restore left for that write-out shows up in the history here, on a machine of
    any speed. */
inline void letTheTreeWriteOut (corvel::PluginProcessor& processor)
{
    runMessagesPostedSoFar();
    pumpMessages (120);
    processor.getParameterTree().copyState();
    runMessagesPostedSoFar();
}

/** Every parameter's real value, to five significant places: what is heard. */
inline juce::StringPairArray parameterValues (juce::AudioProcessor& processor)
{
    juce::StringPairArray values;

    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            values.set (ranged->getParameterID(), juce::String (ranged->convertFrom0to1 (ranged->getValue()), 5));

    return values;
}

/** The parameters whose values differ, as "id: a / b", one per line; empty when none do. */
inline juce::String differences (const juce::StringPairArray& a, const juce::StringPairArray& b)
{
    juce::StringArray lines;

    for (auto& key : a.getAllKeys())
        if (a[key] != b[key])
            lines.add (key + ": " + a[key] + " / " + b[key]);

    for (auto& key : b.getAllKeys())
        if (! a.containsKey (key))
            lines.add (key + ": - / " + b[key]);

    return lines.joinIntoString ("\n");
}
}
