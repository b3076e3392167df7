#include "unit/support/RealtimeProbe.h"
#include "unit/support/SourceTestProcessor.h"
#include "modulation/SourceGain.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace shardex::test;

namespace
{
/** Runs the whole engine (sources and connections) for some blocks, host transport moving. */
void runEngine (SourceRig& rig, int blocks)
{
    juce::AudioBuffer<float> audio (2, SourceRig::blockSize);
    juce::MidiBuffer midi;

    for (int b = 0; b < blocks; ++b)
    {
        audio.clear();
        rig.p->processBlock (audio, midi);
        rig.head.advance (SourceRig::blockSize, SourceRig::sampleRate);
    }
}
}

TEST (SourceEngine, MacroDrivesAnotherSourcesParameterThroughTheMatrix)
{
    SourceRig rig;
    auto& p = *rig.p;
    p.matrix.addModulation ("MacroProcessor0", "macro1Value");
    p.setReal ("macro0Value", 30.0f);
    p.setReal ("macro1Value", 10.0f);
    qz::ModulationSource::DisplayUse shown { *p.macros[1] };

    runEngine (rig, 8);

    // The modulated macro runs sample by sample and plays its knob plus the connection.
    EXPECT_TRUE (p.macros[1]->hasModulatedParameters());
    EXPECT_NEAR (p.macros[1]->output.getSample (0, SourceRig::blockSize - 1), 0.4f, 1e-4f);
    EXPECT_NEAR (p.macros[1]->output.getSample (1, 0), 0.4f, 1e-4f);
}

TEST (SourceEngine, SyncedLfoModulatedByAnotherSourceStaysSmooth)
{
    SourceRig rig;
    auto& p = *rig.p;

    for (const auto* id : { "lfo0", "lfo1" })
    {
        p.setReal (juce::String (id) + "SyncOrFree", 1.0f);
        p.setReal (juce::String (id) + "Waveform", 0.0f);
    }

    // A macro at 0 % into LFO 1's phase: no change of the shape, but the LFO now runs one
    // sample at a time while LFO 2 runs in whole blocks. Both are shown, so both run.
    p.matrix.addModulation ("MacroProcessor0", "lfo0PhaseOffset");
    qz::ModulationSource::DisplayUse shown[] { qz::ModulationSource::DisplayUse { *p.lfos[0] },
                                               qz::ModulationSource::DisplayUse { *p.lfos[1] } };
    runEngine (rig, 4);
    rig.head.playing = true;

    for (int block = 0; block < 20; ++block)
    {
        runEngine (rig, 1);
        ASSERT_TRUE (p.lfos[0]->hasModulatedParameters());

        const auto* modulated = p.lfos[0]->output.getReadPointer (0);
        const auto* plain = p.lfos[1]->output.getReadPointer (0);

        for (int j = 0; j < SourceRig::blockSize; ++j)
            ASSERT_NEAR (modulated[j], plain[j], 1e-4f) << "block " << block << " sample " << j;

        // One cycle per 24000 samples: a block moves the sine by up to 0.07.
        const auto range = juce::FloatVectorOperations::findMinAndMax (modulated, SourceRig::blockSize);
        EXPECT_GT (range.getLength(), 0.002f) << "block " << block;
    }
}

TEST (SourceEngine, PlayHeadIsReadOnlyWhileProcessing)
{
    SourceRig rig;
    rig.head.queries = 0;
    rig.p->prepareToPlay (44100.0, SourceRig::blockSize);
    EXPECT_EQ (rig.head.queries, 0);

    std::vector<qz::ModulationSource::DisplayUse> shown;
    shown.reserve (rig.p->owned.size());

    for (auto& source : rig.p->owned)
        shown.emplace_back (*source);

    runEngine (rig, 1);
    EXPECT_EQ (rig.head.queries, 5);  // once per block by each LFO and step sequencer that runs
}

TEST (SourceEngine, SourcesNeitherAllocateNorLockWhileProcessing)
{
    SourceRig rig;
    auto& p = *rig.p;
    p.setReal ("lfo0SyncOrFree", 1.0f);
    p.setReal ("stepSequencer0SyncOrFree", 1.0f);
    p.setReal ("lfo1Waveform", 3.0f);
    p.setReal ("stepSequencer1StereoMode", 1.0f);
    p.setReal ("stepSequencer1Direction", 4.0f);
    rig.head.playing = true;

    juce::AudioBuffer<float> input (2, SourceRig::blockSize);
    input.clear();
    juce::MidiBuffer midi;
    p.env->setInput (juce::dsp::AudioBlock<float> (input), midi);

    std::vector<qz::ModulationSource*> sources { p.lfos[0], p.lfos[1], p.sequencers[0], p.sequencers[1], p.env, p.macros[0] };
    std::vector<qz::ModulationDestination*> ownParameters { p.lfos[0]->freeRate.get(), p.lfos[1]->phaseOffset.get(),
                                                           p.sequencers[0]->stepGainsL[3].get(), p.sequencers[1]->freeRate.get(),
                                                           p.env->attackParam.get(), p.macros[0]->valueParam.get() };

    for (size_t i = 0; i < sources.size(); ++i)
    {
        auto& source = *sources[i];
        source.processBlock (0, SourceRig::blockSize);  // first touch outside the probe

        {
            ScopedRealtimeProbe probe;
            source.processBlock (0, SourceRig::blockSize);
            EXPECT_EQ (probe.allocations(), 0) << source.name;
            EXPECT_EQ (probe.locks(), 0) << source.name;
        }

        markModulated (*ownParameters[i], 0.1f);
        ASSERT_TRUE (source.hasModulatedParameters()) << source.name;

        {
            ScopedRealtimeProbe probe;

            for (int s = 0; s < SourceRig::blockSize; ++s)
                source.processBlock (s, 1);

            EXPECT_EQ (probe.allocations(), 0) << source.name << " per sample";
            EXPECT_EQ (probe.locks(), 0) << source.name << " per sample";
        }
    }
}

// The engine renders its unmodulated sources first and runs their output filters side by side
// afterwards: outputs and display values are those of each source run on its own, to the bit,
// with LFOs in step and apart, a stereo and a mono sequencer, gains below 100 % and moving, a
// macro away from zero. The display values are the absolute peaks of what the outputs hold.
TEST (SourceEngine, DeferredOutputFiltersGiveWhatEachSourceGivesAlone)
{
    SourceRig alone, deferred;

    for (auto* rig : { &alone, &deferred })
    {
        auto& p = *rig->p;
        p.setReal ("lfo0Waveform", 3.0f);
        p.setReal ("lfo1PhaseRight", 25.0f);
        p.setReal ("lfo1Gain", 60.0f);
        p.setReal ("lfo2FreeRate", 7.0f);
        p.setReal ("stepSequencer1StereoMode", 1.0f);
        p.setReal ("stepSequencer1StepGain3R", 70.0f);
        p.setReal ("stepSequencer1StepGain0L", 50.0f);
        p.setReal ("stepSequencer1StepGain0R", 20.0f);
        p.setReal ("stepSequencer0StepGain2L", 40.0f);
        p.setReal ("macro1Value", 40.0f);
        markModulated (*p.lfos[2]->gain->gainParam, -0.3f);
    }

    std::vector<qz::ModulationSource*> sources;

    for (auto& source : deferred.p->owned)
        sources.push_back (source.get());

    for (int block = 0; block < 12; ++block)
    {
        const auto n = block % 3 == 0 ? SourceRig::blockSize : 37 * (block + 1);

        // Sequencer 2 back in mono plays one pattern in step on both channels, their filters
        // settled apart: the right channel, rendered as the left, is copied before both are
        // filtered.
        if (block == 4)
            for (auto* rig : { &alone, &deferred })
                rig->p->setReal ("stepSequencer1StereoMode", 0.0f);

        for (auto& source : alone.p->owned)
            source->processBlock (0, n);

        for (auto* source : sources)
            source->processBlockDeferred (n);

        qz::ModulationSource::finishDeferred (sources.data(), (int) sources.size(), n);

        for (size_t s = 0; s < sources.size(); ++s)
        {
            const auto& expected = *alone.p->owned[s];
            const auto& actual = *sources[s];

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (actual.output.getSample (c, i), expected.output.getSample (c, i))
                        << expected.name << " block " << block << " channel " << c << " sample " << i;

            EXPECT_EQ (actual.displayLeft.load(), expected.displayLeft.load()) << expected.name;
            EXPECT_EQ (actual.displayRight.load(), expected.displayRight.load()) << expected.name;

            std::array<float, 2> peaks {};

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    peaks[(size_t) c] = std::max (peaks[(size_t) c], std::abs (actual.output.getSample (c, i)));

            EXPECT_EQ (actual.displayLeft.load(), peaks[0]) << expected.name << " block " << block;
            EXPECT_EQ (actual.displayRight.load(), peaks[1]) << expected.name << " block " << block;
        }

        alone.head.advance (n, SourceRig::sampleRate);
        deferred.head.advance (n, SourceRig::sampleRate);
    }
}

namespace
{
/** Runs the engine for one block of the given input, transport moving. */
void runEngineOn (SourceRig& rig, juce::AudioBuffer<float>& audio)
{
    juce::MidiBuffer midi;
    rig.p->processBlock (audio, midi);
    rig.head.advance (audio.getNumSamples(), SourceRig::sampleRate);
}

std::vector<float> channelOf (const qz::ModulationSource& source, int channel)
{
    const auto* data = source.output.getReadPointer (channel);
    return { data, data + SourceRig::blockSize };
}
}

// A source no connection reads and no interface shows does nothing: its output, display and
// the host's position stay untouched. A display use, or a connection that contributes (active,
// resolved, with a depth), makes it run; without them it skips again.
TEST (SourceEngine, OnlySourcesThatAreReadOrShownRun)
{
    SourceRig rig;
    auto& p = *rig.p;

    for (auto& source : p.owned)
    {
        juce::FloatVectorOperations::fill (source->output.getWritePointer (0), 7.0f, SourceRig::blockSize);
        source->displayLeft = 7.0f;
    }

    rig.head.queries = 0;
    runEngine (rig, 3);

    EXPECT_EQ (rig.head.queries, 0);

    for (auto& source : p.owned)
    {
        EXPECT_TRUE (source->isSkipping()) << source->name;
        EXPECT_EQ (source->output.getSample (0, 5), 7.0f) << source->name;
        EXPECT_EQ (source->displayLeft.load(), 7.0f) << source->name;
    }

    {
        qz::ModulationSource::DisplayUse shown { *p.lfos[1] };
        auto second = std::move (shown);
        runEngine (rig, 1);
        EXPECT_FALSE (p.lfos[1]->isSkipping());
        EXPECT_NE (p.lfos[1]->displayLeft.load(), 7.0f);
        EXPECT_EQ (rig.head.queries, 1);
        EXPECT_TRUE (p.lfos[0]->isSkipping());
    }

    runEngine (rig, 1);
    EXPECT_TRUE (p.lfos[1]->isSkipping());

    p.matrix.addModulation ("StepSequencerProcessor1", "lfo0Gain");
    runEngine (rig, 1);
    EXPECT_FALSE (p.sequencers[1]->isSkipping());
    EXPECT_TRUE (p.lfos[0]->isSkipping());  // written into, read by nothing

    auto connection = p.matrix.getTree().getChild (p.matrix.getTree().getNumChildren() - 1);

    for (const auto& [property, value] : { std::pair<juce::Identifier, juce::var> { qz::ModulationIds::active, false },
                                           { qz::ModulationIds::depth, 0.0 } })
    {
        p.matrix.setConnectionProperty (connection, property, value, nullptr);
        runEngine (rig, 2);
        EXPECT_TRUE (p.sequencers[1]->isSkipping()) << property.toString();
        p.matrix.setConnectionProperty (connection, property, property == qz::ModulationIds::active ? juce::var (true) : juce::var (1.0), nullptr);
        runEngine (rig, 1);
        EXPECT_FALSE (p.sequencers[1]->isSkipping()) << property.toString();
    }
}

// A source that skipped blocks takes up where running all along would have left it: a free
// LFO's phase moved on by the skipped samples, a synced one from the host's position, a
// sequencer in the step it would play, the envelope follower from silence. Its output filter
// starts settled, so after a few samples the two agree to a float rounding or so.
TEST (SourceEngine, ASkippedSourceTakesUpWhereItWouldHaveBeen)
{
    struct Case
    {
        const char* name;
        std::function<void (SourceTestProcessor&)> setUp;
        std::function<qz::ModulationSource& (SourceTestProcessor&)> source;
    };

    const Case cases[] = {
        { "free LFO", [] (auto& p) { p.setReal ("lfo0FreeRate", 3.1f); p.setReal ("lfo0PhaseRight", 20.0f); },
          [] (auto& p) -> qz::ModulationSource& { return *p.lfos[0]; } },
        { "free LFO, falling ramp", [] (auto& p) { p.setReal ("lfo2FreeRate", 0.7f); p.setReal ("lfo2Waveform", 5.0f); },
          [] (auto& p) -> qz::ModulationSource& { return *p.lfos[2]; } },
        { "synced LFO", [] (auto& p) { p.setReal ("lfo1SyncOrFree", 1.0f); p.setReal ("lfo1SyncedPeriod", 16.0f); },
          [] (auto& p) -> qz::ModulationSource& { return *p.lfos[1]; } },
        { "free sequencer", [] (auto& p)
          {
              p.setReal ("stepSequencer0FreeRate", 1.0f);
              p.setReal ("stepSequencer0NumSteps", 4.0f);
              for (int j = 0; j < 4; ++j)
                  p.setReal ("stepSequencer0StepGain" + juce::String (j) + "L", 20.0f * (float) (j + 1));
          },
          [] (auto& p) -> qz::ModulationSource& { return *p.sequencers[0]; } },
    };

    constexpr int shownFirst = 4, skipped = 100;  // blocks: then about a second unneeded

    for (const auto& c : cases)
    {
        SourceRig always, woken;
        always.head.playing = woken.head.playing = true;
        c.setUp (*always.p);
        c.setUp (*woken.p);
        juce::AudioBuffer<float> audio (2, SourceRig::blockSize);
        audio.clear();

        qz::ModulationSource::DisplayUse shownAlways { c.source (*always.p) };

        for (int b = 0; b < shownFirst + skipped + 1; ++b)
        {
            std::optional<qz::ModulationSource::DisplayUse> shown;

            if (b < shownFirst || b == shownFirst + skipped)
                shown.emplace (c.source (*woken.p));

            runEngineOn (always, audio);
            runEngineOn (woken, audio);
        }

        ASSERT_FALSE (c.source (*woken.p).isSkipping()) << c.name;

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto expected = channelOf (c.source (*always.p), channel);
            const auto actual = channelOf (c.source (*woken.p), channel);

            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_NEAR (actual[i], expected[i], i < 64 ? 2.0e-3f : 2.0e-5f) << c.name << ", channel " << channel << ", sample " << i;
        }
    }
}

// The envelope follower nothing needed starts from silence: what a follower just reset gives.
TEST (SourceEngine, ASkippedEnvelopeFollowerStartsFromSilence)
{
    SourceRig woken, fresh;
    juce::AudioBuffer<float> loud (2, SourceRig::blockSize);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < SourceRig::blockSize; ++i)
            loud.setSample (c, i, 0.8f * (float) std::sin (0.05 * i + c));

    juce::AudioBuffer<float> silence (2, SourceRig::blockSize);
    silence.clear();

    // Both run on silence first, their parameters' smoothing settled.
    for (auto* rig : { &woken, &fresh })
    {
        qz::ModulationSource::DisplayUse shown { *rig->p->env };

        for (int b = 0; b < 4; ++b)
            runEngineOn (*rig, silence);
    }

    for (int b = 0; b < 20; ++b)
        runEngineOn (woken, loud);

    for (auto* rig : { &woken, &fresh })
    {
        qz::ModulationSource::DisplayUse shown { *rig->p->env };
        runEngineOn (*rig, loud);
    }

    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (channelOf (*woken.p->env, channel), channelOf (*fresh.p->env, channel));
}
