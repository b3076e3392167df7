/*
 * Loads the built plug-in in a format and drives it as a host would. render feeds input through
 * one reused buffer, a block at a time, and can watch processBlock for allocations and locks.
 * settle runs blocks of silence. The state helpers move the plug-in's own XML state out of and
 * back into the format's host state through StateCodec.
 */
#include "HostedPlugin.h"
#include "StateCodec.h"

#include <cmath>

namespace shardex::validator
{
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const Format& f, double sampleRate, int blockSize)
{
    juce::String error;
    auto instance = hosting::createInstance (f, sampleRate, blockSize, error);

    if (instance == nullptr)
        return {};

    // Sets the rate and size the instance reports, then prepares it with the same values.
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}

juce::AudioBuffer<float> makeNoise (int numSamples, int seed, float amplitude)
{
    juce::AudioBuffer<float> noise (2, numSamples);
    juce::Random random (seed);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            noise.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * amplitude);

    return noise;
}

juce::AudioBuffer<float> render (juce::AudioPluginInstance& p, const juce::AudioBuffer<float>& input,
                                 const std::function<int()>& nextBlockSize, const BeforeBlock& beforeBlock,
                                 RealtimeCounts* counts)
{
    const auto total = input.getNumSamples();
    juce::AudioBuffer<float> output (2, total);
    output.clear();

    // One buffer per block length, made before processing so the host side allocates nothing.
    juce::AudioBuffer<float> block (2, 8192);
    juce::MidiBuffer midi;
    midi.ensureSize (256);

    for (int start = 0; start < total;)
    {
        // Clamps to what is left: with a total of 12000 and sizes of 8192, the blocks are 8192
        // then 3808. A 0 still reaches beforeBlock and processBlock without advancing start.
        const auto length = juce::jmin (nextBlockSize(), total - start);

        if (beforeBlock)
            beforeBlock (start, length);

        // Wraps the preallocated block's channels at this length, so each host block gets a buffer
        // of exactly its size and nothing is allocated.
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, 0, length);

        for (int c = 0; c < 2; ++c)
            view.copyFrom (c, 0, input, c, start, length);

        if (counts != nullptr)
        {
            // The watch covers only processBlock, so the copies and beforeBlock's parameter
            // changes are not counted.
            ScopedProcessingWatch watch (*counts);
            p.processBlock (view, midi);
        }
        else
            p.processBlock (view, midi);

        // Empties the MIDI buffer so nothing from one call carries into the next.
        midi.clear();

        for (int c = 0; c < 2; ++c)
            output.copyFrom (c, start, view, c, 0, length);

        start += length;
    }

    return output;
}

void settle (juce::AudioPluginInstance& p, int blocks, int blockSize)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int b = 0; b < blocks; ++b)
    {
        // processBlock writes in place, so each block starts from silence again.
        buffer.clear();
        p.processBlock (buffer, midi);
    }
}

juce::MemoryBlock saveState (juce::AudioPluginInstance& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

juce::MemoryBlock savePluginBytes (juce::AudioPluginInstance& p) { return StateCodec::pluginBytes (saveState (p)); }

std::unique_ptr<juce::XmlElement> stateXml (juce::AudioPluginInstance& p)
{
    const auto block = savePluginBytes (p);
    // getXmlFromBinary returns null when the bytes are not JUCE's binary XML form.
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

void restorePluginBytes (juce::AudioPluginInstance& p, const juce::MemoryBlock& bytes)
{
    // Puts the new bytes into the instance's current host state, so the format's wrapper stays as
    // it is and only the plug-in's part changes.
    const auto hostState = StateCodec::withPluginBytes (saveState (p), bytes);
    p.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

juce::MemoryBlock toStateBlock (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

void restoreState (juce::AudioPluginInstance& p, const juce::XmlElement& xml)
{
    restorePluginBytes (p, toStateBlock (xml));
}

juce::File dataFolder() { return juce::File (SHARDEX_VALIDATOR_DATA_DIR); }
}
