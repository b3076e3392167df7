#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace shardex::bench
{
/**
    The built LV2 bundle's plug-in as a plain host runs it: the bundle's binary loaded through
    its descriptor, one instance with the features JUCE's wrapper asks for (URID map, options
    with the largest block, bounded block length), stereo in and out, an empty event input, an
    event output reset before every run, as a host's are. Everything but run() is for the
    host's main thread; run() does what a host's audio thread does and nothing more.
*/
class Lv2Instance
{
public:
    /** Loads bundle/libShardex.so; isValid() tells whether the instance was made. */
    Lv2Instance (const juce::File& bundle, double rate, int maxBlockSize);
    ~Lv2Instance();

    bool isValid() const noexcept { return handle != nullptr; }

    /** Hands the instance a state the plug-in saved (getStateInformation's bytes) through the
        LV2 state interface, as a host restoring a session does. */
    bool restoreState (const juce::MemoryBlock& state);

    /** The audio ports, two channels of the largest block each: the host writes the input
        before run and reads the output after it. */
    juce::AudioBuffer<float>& getInputPorts() noexcept { return inputPorts; }
    const juce::AudioBuffer<float>& getOutputPorts() const noexcept { return outputPorts; }

    /** One host block of numSamples (at most the largest block) through the descriptor's run,
        with the event output's capacity handed again first. Never inlined (the unity build
        would), so that counting tools can take it as the whole of what the plug-in's binary
        does per block. */
    [[gnu::noinline]] void run (int numSamples) noexcept;

    /** What the latency port holds after the last run. */
    float getLatency() const noexcept { return latency; }

private:
    LV2_URID map (const char* uri);
    static LV2_URID mapCallback (LV2_URID_Map_Handle, const char* uri);

    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle handle = nullptr;
    std::vector<std::string> uris;  // urid - 1 -> uri
    LV2_URID_Map uridMap { this, &Lv2Instance::mapCallback };
    std::vector<LV2_Options_Option> options;
    int maxBlock = 0;
    juce::String stateText;  // what restoreState hands the retrieve callback

    juce::AudioBuffer<float> inputPorts, outputPorts;
    LV2_Atom_Sequence eventsIn {};
    std::vector<char> eventsOutStorage;
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (Lv2Instance)
};
}
