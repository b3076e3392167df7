/*
 * Times two paths of the modulation matrix on a MatrixRig of 32 destination parameters and 9
 * RampSource sources, prepared for the block size at 48 kHz. The block benchmark connects range(0)
 * sources to distinct parameters, runs four untimed blocks so ramps settle, then times
 * processBlock on a silent stereo buffer. The load benchmark builds an XML connection list once
 * and times loadState on it repeatedly. Both call collectRetiredLists after matrix work, the load
 * benchmark inside each iteration.
 */
#include "core/params/ParamsUtils.h"
#include "modulation/ModulationMatrix.h"
#include "unit/support/StubProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
/** A source with a cheap sine-ish output, so the benchmark measures the matrix. */
class RampSource : public qz::ModulationSource
{
public:
    // The one name serves as both constructor arguments, which is what connections refer to as
    // their source.
    explicit RampSource (const juce::String& sourceName) : qz::ModulationSource (sourceName, sourceName) {}
    bool hasModulatedParameters() override { return false; }
    void reset() override {}
    void prepare (int, float) override {}

    // Both channels get the same ramp from start onward; the phase grows 0.001 per sample and
    // drops to 0 once the next step would pass 1, so a cycle lasts about a thousand samples,
    // roughly 21 ms at 48 kHz.
    void process (float* const* channels, int start, int n, int) override
    {
        for (int i = 0; i < n; ++i)
        {
            phase = phase + 0.001f > 1.0f ? 0.0f : phase + 0.001f;
            channels[0][start + i] = channels[1][start + i] = phase;
        }
    }

    // Kept across blocks, so the ramp continues rather than restarting.
    float phase = 0.0f;
};

/** A matrix with 32 parameters ("p0"...) and 9 sources ("Source0"...), prepared. */
struct MatrixRig
{
    explicit MatrixRig (int blockSize)
    {
        for (int i = 0; i < 32; ++i)
        {
            // Each parameter ranges from 0 to 1 with 0.5 as default.
            auto* p = qz::ParamsUtils::createAndAddFloatParam (proc.tree, "p" + juce::String (i), "P", { 0.0f, 1.0f }, "", 2,
                                                                0.5f, false, true, false, 1);
            params.push_back (std::make_unique<qz::ExtendedParamWithIDModulatable> (proc.tree, p, "P"));
            matrix.addDestination (params.back().get());
        }

        for (int i = 0; i < 9; ++i)
        {
            sources.push_back (std::make_unique<RampSource> ("Source" + juce::String (i)));
            matrix.addSource (sources.back().get());
        }

        matrix.prepareToPlay (blockSize, 48000.0);
    }

    // Members are declared in dependency order: params use proc.tree, and params and sources come
    // after matrix, so they are destroyed before it.
    shardex::test::StubProcessor proc;
    juce::ValueTree tree { "matrix" };
    qz::ModulationMatrix matrix { tree, nullptr };
    std::vector<std::unique_ptr<qz::ExtendedParamWithIDModulatable>> params;
    std::vector<std::unique_ptr<RampSource>> sources;
};

// One block of the matrix: clearing 32 destinations, running 9 sources and range(0) active
// connections with settled depth and balance, 512 samples at 48 kHz.
void BM_ModulationMatrixBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto numConnections = (int) state.range (0);
    constexpr int blockSize = 512;

    MatrixRig rig (blockSize);
    auto& matrix = rig.matrix;
    auto& params = rig.params;

    // Connection i goes to parameter pi, so at most 32 connections find a distinct destination;
    // sources cycle, with i = 9 taking Source0 again.
    for (int i = 0; i < numConnections; ++i)
    {
        auto c = matrix.addEmptyConnection();
        matrix.setConnectionProperty (c, qz::ModulationIds::source, "Source" + juce::String (i % 9), nullptr);
        matrix.setConnectionProperty (c, qz::ModulationIds::destination, "p" + juce::String (i), nullptr);
        matrix.setConnectionProperty (c, qz::ModulationIds::depth, 0.5, nullptr);
        matrix.setConnectionProperty (c, qz::ModulationIds::panning, 0.25, nullptr);
    }

    juce::AudioBuffer<float> audio (2, blockSize);
    audio.clear();
    juce::MidiBuffer midi;

    // Depth and balance ramp at first; four blocks of 512 let them settle before timing.
    for (int i = 0; i < 4; ++i)  // settle the ramps
        matrix.processBlock (audio, 2, midi, blockSize);

    for (auto _ : state)
    {
        matrix.processBlock (audio, 2, midi, blockSize);
        // Reading the first destination's modulation keeps the block's work from being discarded.
        benchmark::DoNotOptimize (params.front()->modulationBuffer.getReadPointer (0));
    }

    // Done once after timing, so it stays out of the measured blocks.
    matrix.collectRetiredLists();
}
BENCHMARK (BM_ModulationMatrixBlock)->Arg (0)->Arg (8)->Arg (32);

// Applying a loaded list of range(0) connections (9 sources, 32 parameters: at most 288 are
// kept), as a preset or state load does on the message thread.
void BM_ModulationMatrixLoad (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    MatrixRig rig (512);
    auto& matrix = rig.matrix;

    juce::XmlElement element ("MODULATIONS");
    auto* list = element.createNewChildElement ("matrix");

    // Pairs repeat every 288 entries, the least common multiple of 9 and 32: entry 288 names
    // Source0 and p0 again, as entry 0 does.
    for (int i = 0; i < (int) state.range (0); ++i)
    {
        auto* c = list->createNewChildElement ("connection");
        c->setAttribute ("source", "Source" + juce::String (i % 9));
        c->setAttribute ("destination", "p" + juce::String (i % 32));
        c->setAttribute ("depth", 0.5);
    }

    for (auto _ : state)
    {
        // The same element is loaded each iteration, so every load replaces the previous list.
        matrix.loadState (element);
        matrix.collectRetiredLists();
    }
}
BENCHMARK (BM_ModulationMatrixLoad)->Arg (32)->Arg (288)->Arg (2000)->Unit (benchmark::kMillisecond);
}
