#include "unit/support/MatrixConnections.h"
#include "unit/support/StubProcessor.h"

#include "core/params/ParamsUtils.h"
#include "modulation/ModulationMatrix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
namespace planIds = qz::ModulationIds;

/** Writes a given run of values into both channels, from a settable offset. */
class PlanTestSource : public qz::ModulationSource
{
public:
    explicit PlanTestSource (const juce::String& sourceName) : qz::ModulationSource (sourceName, sourceName) {}

    /** Modulated when a connection wrote into its own parameter this block (it then runs
        sample by sample, and so do the connections it feeds). */
    bool hasModulatedParameters() override
    {
        return ownParameter != nullptr && ! ownParameter->modulationBuffer.hasBeenCleared();
    }

    void reset() override {}
    void prepare (int, float) override {}
    void setInput (const juce::dsp::AudioBlock<float>&, juce::MidiBuffer&) override { ++inputsTaken; }

    void process (float* const* channels, int start, int n, int) override
    {
        for (int i = 0; i < n; ++i)
        {
            const auto v = values[(size_t) ((start + i + offset) % (int) values.size())];
            channels[0][start + i] = v;
            channels[1][start + i] = v;
        }
    }

    std::vector<float> values;
    int offset = 0;
    int inputsTaken = 0;
    qz::ExtendedParamWithIDModulatable* ownParameter = nullptr;
};

constexpr int planBlockSize = 128;
}

namespace
{
/** A matrix with two sources (the first with a parameter of its own) and three parameters that
    take a latency of up to 64 samples. */
struct MatrixRig
{
    MatrixRig()
    {
        for (auto id : { "cutoff", "drive", "lfoRate" })
        {
            auto* p = qz::ParamsUtils::createAndAddFloatParam (proc.tree, id, id, { 0.0f, 1.0f }, "", 2, 0.0f,
                                                                false, true, false, 1);
            params.push_back (std::make_unique<qz::ExtendedParamWithIDModulatable> (proc.tree, p, juce::String ("Group > ") + id));
            params.back()->maxLatency = 64;
            matrix->addDestination (params.back().get());
        }

        proc.tree.state = juce::ValueTree ("Stub");
        lfo.ownParameter = params[2].get();
        env.needsAudioInput = true;
        matrix->addSource (&lfo);
        matrix->addSource (&env);
        matrix->prepareToPlay (planBlockSize, 48000.0);
    }

    ~MatrixRig() { matrix.reset(); }

    juce::ValueTree connect (const juce::String& from, const juce::String& to, double d, double p)
    {
        return shardex::test::connectThroughMatrix (*matrix, from, to, d, p);
    }

    shardex::test::StubProcessor proc;
    juce::ValueTree tree { qz::ModulationIds::matrix };
    std::vector<std::unique_ptr<qz::ExtendedParamWithIDModulatable>> params;
    std::unique_ptr<qz::ModulationMatrix> matrix = std::make_unique<qz::ModulationMatrix> (tree, nullptr);
    PlanTestSource lfo { "LfoProcessor0" }, env { "EnvProcessor0" };
    std::unique_ptr<qz::ModulationSource::DisplayUse> lfoShown;
    juce::AudioBuffer<float> audio { 2, planBlockSize };
    juce::MidiBuffer midi;
};
}

// A connection keeps the settled pass its last whole block took and runs it again, and the
// matrix keeps its reading of the connections, while nothing they depend on moved: every block
// must leave exactly what the general path leaves, through connections coming and going, depth
// and balance moving (a depth ramping to 0 stops contributing as it lands), latencies changing,
// a connection switched off and on, sample-by-sample blocks, odd lengths and a new preparation.
TEST (ModulationSettledPlan, EveryBlockLeavesWhatTheGeneralPathLeaves)
{
    MatrixRig planned, general;
    MatrixRig* const rigs[] = { &planned, &general };
    std::vector<juce::ValueTree> connections[2];

    for (auto* rig : rigs)
    {
        for (int i = 0; i < 67; ++i)
            rig->lfo.values.push_back (i % 9 == 0 ? 0.0f : i % 9 == 4 ? -0.0f : (float) i * 0.017f - 0.5f);

        for (int i = 0; i < 23; ++i)
            rig->env.values.push_back ((float) i * 0.031f);
    }

    const auto forBoth = [&] (auto&& change)
    {
        for (int r = 0; r < 2; ++r)
            change (*rigs[r], connections[r]);
    };
    const auto setAll = [&] (int index, const juce::Identifier& property, const juce::var& value)
    {
        forBoth ([&] (MatrixRig& rig, std::vector<juce::ValueTree>& made)
                 { rig.matrix->setConnectionProperty (made[(size_t) index], property, value, nullptr); });
    };
    const auto latency = [&] (int destination, int samples)
    {
        forBoth ([&] (MatrixRig& rig, auto&) { rig.params[(size_t) destination]->latency = samples; });
    };
    const auto add = [&] (const char* from, const char* to, double depth, double balance)
    {
        forBoth ([&] (MatrixRig& rig, std::vector<juce::ValueTree>& made) { made.push_back (rig.connect (from, to, depth, balance)); });
    };

    struct Step
    {
        const char* what;
        std::function<void()> change;
        std::vector<int> ranges;
    };

    const std::vector<int> settledRun (12, 16);
    const Step steps[] = {
        { "two connections, latency 0 until the line lets go", [&] { add ("LfoProcessor0", "cutoff", 0.6, 0.3);
                                                                      add ("EnvProcessor0", "drive", -0.4, -0.7); },
          std::vector<int> (20, 16) },
        { "delayed, wrapping in the line", [&] { latency (0, 40); latency (1, 16); }, std::vector<int> (30, 16) },
        { "a latency shorter than the block", [&] { latency (0, 7); }, settledRun },
        { "back to a long latency, other lengths", [&] { latency (0, 64); }, { 16, 16, 37, 37, 5, 5, 128, 16, 16, 1, 1, 16 } },
        { "depth moving", [&] { setAll (0, planIds::depth, -0.9); }, settledRun },
        { "balance moving", [&] { setAll (1, planIds::panning, 0.2); }, settledRun },
        { "a step too small to ramp", [&] { setAll (0, planIds::depth, -0.895); }, settledRun },
        { "a second writer into the same parameter", [&] { add ("EnvProcessor0", "cutoff", 0.5, 0.0); }, settledRun },
        { "the first writer switched off", [&] { setAll (0, planIds::active, false); }, settledRun },
        { "the other's depth at 0 at once", [&] { setAll (2, planIds::depth, 0.0); }, { 16, 16 } },
        { "its depth back", [&] { setAll (2, planIds::depth, 0.25); }, settledRun },
        { "its depth moving", [&] { setAll (2, planIds::depth, 0.9); }, { 16 } },
        { "and to 0 as it moves, which it stops at", [&] { setAll (2, planIds::depth, 0.0); }, settledRun },
        { "its depth back", [&] { setAll (2, planIds::depth, 0.25); }, settledRun },
        { "the first writer on again", [&] { setAll (0, planIds::active, true); }, settledRun },
        { "latency 0 again", [&] { latency (0, 0); latency (1, 0); }, std::vector<int> (30, 16) },
        { "moved to another parameter", [&] { setAll (1, planIds::destination, "cutoff"); }, settledRun },
        { "and back", [&] { setAll (1, planIds::destination, "drive"); latency (1, 33); }, settledRun },
        // A connection into the LFO's own parameter, listed before one the LFO feeds, which then
        // runs sample by sample while it contributes.
        { "a source's own parameter and a connection after it", [&] { add ("EnvProcessor0", "lfoRate", 0.0, 0.0);
                                                                      add ("LfoProcessor0", "drive", 0.7, -0.2);
                                                                      latency (1, 0); },
          std::vector<int> (30, 16) },
        { "sample by sample", [&] { setAll (3, planIds::depth, 0.5); }, { 16, 16, 16 } },
        { "sample by sample, delayed", [&] { latency (1, 40); }, { 16, 37, 16 } },
        { "whole blocks again, latency 0", [&] { setAll (3, planIds::active, false); latency (1, 0); }, { 16, 16, 16 } },
        { "a latency soon after", [&] { latency (1, 40); }, settledRun },
        { "a connection removed", [&] { forBoth ([] (MatrixRig& rig, std::vector<juce::ValueTree>& made)
                                                 { rig.matrix->removeConnection (made[2]); }); },
          settledRun },
        { "the LFO's connections removed", [&] { forBoth ([] (MatrixRig& rig, std::vector<juce::ValueTree>& made)
                                                         { rig.matrix->removeConnection (made[0]);
                                                           rig.matrix->removeConnection (made[4]); }); },
          { 16, 16 } },
        // The sources' lists are kept between blocks: a source an interface begins or stops
        // showing must run or skip from the next block on.
        { "the unread LFO shown", [&] { forBoth ([] (MatrixRig& rig, auto&)
                                                 { rig.lfoShown = std::make_unique<qz::ModulationSource::DisplayUse> (rig.lfo); }); },
          { 16, 16, 16 } },
        { "no longer shown", [&] { forBoth ([] (MatrixRig& rig, auto&) { rig.lfoShown.reset(); }); }, { 16, 16, 16 } },
        { "shown again", [&] { forBoth ([] (MatrixRig& rig, auto&)
                                        { rig.lfoShown = std::make_unique<qz::ModulationSource::DisplayUse> (rig.lfo); }); },
          { 16, 16 } },
        { "prepared again for shorter blocks", [&] { forBoth ([] (MatrixRig& rig, auto&) { rig.matrix->prepareToPlay (37, 48000.0); }); },
          { 37, 37, 37, 16, 16, 37, 37 } },
    };

    const auto bitsOf = [] (float value)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        return bits;
    };
    int t = 0;

    for (const auto& step : steps)
    {
        step.change();

        // The general rig never keeps a plan nor the last block's reading of the connections;
        // its connections are asked again after each change.
        general.matrix->setConnectionWalkKept (false);

        for (auto* connection : general.matrix->getConnections())
            connection->setSettledPlanAllowed (false);

        for (const auto n : step.ranges)
        {
            SCOPED_TRACE (juce::String (step.what) + ", block of " + juce::String (n) + " at " + juce::String (t));

            for (auto* rig : rigs)
            {
                rig->lfo.offset = t;
                rig->env.offset = t;
                rig->matrix->processBlock (rig->audio, 2, rig->midi, n);
            }

            t += n;

            // A source no connection reads any more skips its blocks.
            ASSERT_EQ (planned.lfo.isSkipping(), general.lfo.isSkipping());
            ASSERT_EQ (planned.env.isSkipping(), general.env.isSkipping());
            // A source that takes the input is handed it every block it runs.
            ASSERT_EQ (planned.env.inputsTaken, general.env.inputsTaken);

            for (size_t d = 0; d < planned.params.size(); ++d)
            {
                const auto& a = planned.params[d]->modulationBuffer;
                const auto& b = general.params[d]->modulationBuffer;
                ASSERT_EQ (a.hasBeenCleared(), b.hasBeenCleared()) << "parameter " << d;
                ASSERT_EQ (planned.params[d]->wasModulatedInLastBlock(), general.params[d]->wasModulatedInLastBlock());

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < a.getNumSamples(); ++i)
                        ASSERT_EQ (bitsOf (a.getSample (ch, i)), bitsOf (b.getSample (ch, i)))
                            << "parameter " << d << ", channel " << ch << ", sample " << i << ": " << a.getSample (ch, i)
                            << " against " << b.getSample (ch, i);
            }
        }
    }
}
