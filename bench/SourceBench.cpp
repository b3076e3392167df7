/*
 * Times one modulation source of a test processor over 512-sample blocks at 48 kHz, with a fake
 * play head that plays and moves forward after each block. setUp picks the source for a kind,
 * makes the settings that kind needs and returns one of the source's own parameters. BM_Source
 * hands the source one fixed block of noise before timing, marks that parameter modulated for the
 * per-sample variants, then calls processBlock either once for the whole block or once per sample.
 * Each registration pairs a kind with one of the two ways.
 */
#include "unit/support/SourceTestProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using shardex::test::FakePlayHead;
using shardex::test::SourceTestProcessor;

// Each kind maps in setUp to a source, one of its settings and the parameter to mark.
enum class Kind { lfo, syncedLfo, randomLfo, sequencer, syncedSequencer, envelope, macro };

constexpr int sourceBlockSize = 512;
constexpr double sourceSampleRate = 48000.0;

/** The source of that kind, set up as the benchmark names it, and one of its own parameters
    that a connection would modulate. */
std::pair<qz::ModulationSource*, qz::ModulationDestination*> setUp (SourceTestProcessor& p, Kind kind)
{
    // Every enumerator has a case; the fallback return of two null pointers is reached only by a
    // value outside the enum.
    switch (kind)
    {
        case Kind::lfo:
            return { p.lfos[0], p.lfos[0]->phaseOffset.get() };
        case Kind::syncedLfo:
            // The same LFO as the lfo kind with its sync-or-free setting at 1; the parameter
            // returned is the free rate instead of the phase offset.
            p.setReal ("lfo0SyncOrFree", 1.0f);
            return { p.lfos[0], p.lfos[0]->freeRate.get() };
        case Kind::randomLfo:
            // Waveform setting 3, with the same phase-offset parameter as the lfo kind.
            p.setReal ("lfo0Waveform", 3.0f);
            return { p.lfos[0], p.lfos[0]->phaseOffset.get() };
        case Kind::sequencer:
            p.setReal ("stepSequencer0StereoMode", 1.0f);
            return { p.sequencers[0], p.sequencers[0]->stepGainsL[0].get() };
        case Kind::syncedSequencer:
            p.setReal ("stepSequencer0SyncOrFree", 1.0f);
            return { p.sequencers[0], p.sequencers[0]->stepGainsL[0].get() };
        case Kind::envelope:
            return { p.env, p.env->attackParam.get() };
        case Kind::macro:
            return { p.macros[0], p.macros[0]->valueParam.get() };
    }

    return {};
}

// One source, one 512-sample block per iteration, the host playing at 120 bpm. The per-sample
// variant is the path the engine takes when a connection modulates one of the source's own
// parameters: 512 one-sample calls.
void BM_Source (benchmark::State& state, Kind kind, bool perSample)
{
    juce::ScopedJuceInitialiser_GUI juce;
    FakePlayHead head;
    head.playing = true;
    auto p = corvel::createPluginInstance<SourceTestProcessor>();
    // The head is attached before prepare and setUp, so the source sees a playing host from its
    // first block.
    p->setPlayHead (&head);
    p->prepareToPlay (sourceSampleRate, sourceBlockSize);

    auto [source, ownParameter] = setUp (*p, kind);

    juce::AudioBuffer<float> input (2, sourceBlockSize);
    juce::Random random (42);

    // Filled once: every iteration processes the same noise, and only the source's work is timed.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < sourceBlockSize; ++i)
            input.setSample (c, i, random.nextFloat() - 0.5f);

    juce::MidiBuffer midi;
    // Given once, outside the loop; each processBlock call gives a start and a length within it,
    // so (0, 512) covers it once and (s, 1) reads sample s alone.
    source->setInput (juce::dsp::AudioBlock<float> (input), midi);

    // Marked before the loop, so every one of the 512 one-sample calls takes the modulated path.
    if (perSample)
        shardex::test::markModulated (*ownParameter);

    for (auto _ : state)
    {
        if (perSample)
        {
            for (int s = 0; s < sourceBlockSize; ++s)
                source->processBlock (s, 1);
        }
        else
        {
            source->processBlock (0, sourceBlockSize);
        }

        head.advance (sourceBlockSize, sourceSampleRate);
        benchmark::DoNotOptimize (source->output.getReadPointer (0));
    }

    // 512 / 48000 is about 0.0107 s, the real-time budget to set against the per-iteration time.
    state.counters["blockSeconds"] = sourceBlockSize / sourceSampleRate;
    // One item per sample, so items_per_second reads as samples processed per second.
    state.SetItemsProcessed (state.iterations() * sourceBlockSize);
}
}

BENCHMARK_CAPTURE (BM_Source, lfo_block, Kind::lfo, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_Source, lfo_perSample, Kind::lfo, true)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_Source, syncedLfo_block, Kind::syncedLfo, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_Source, syncedLfo_perSample, Kind::syncedLfo, true)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_Source, randomLfo_block, Kind::randomLfo, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_Source, sequencer_block, Kind::sequencer, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_Source, sequencer_perSample, Kind::sequencer, true)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_Source, syncedSequencer_block, Kind::syncedSequencer, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_Source, envelope_block, Kind::envelope, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_Source, envelope_perSample, Kind::envelope, true)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_Source, macro_block, Kind::macro, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (BM_Source, macro_perSample, Kind::macro, true)->Unit (benchmark::kMicrosecond);
