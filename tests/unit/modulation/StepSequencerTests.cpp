#include "unit/support/RealtimeProbe.h"
#include "unit/support/MatrixConnections.h"
#include "unit/support/SourceTestProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace shardex::test;

namespace
{
constexpr const char* seq = "stepSequencer0";

juce::String id (const juce::String& suffix) { return seq + suffix; }

/** Step j (0-based) at level (j + 1) / 20 on both sides, so the output names the step. */
void setDistinctLevels (SourceTestProcessor& p, const char* prefix = seq)
{
    for (int j = 0; j < 16; ++j)
        for (auto side : { "L", "R" })
            p.setReal (juce::String (prefix) + "StepGain" + juce::String (j) + side, (float) (j + 1) * 5.0f);
}

int stepOfLevel (float level) { return juce::roundToInt (level * 20.0f) - 1; }

/**
    The steps a channel played, one entry per step length: runs of one level are split into
    whole steps. The first run (cut by the start) is left out.
*/
juce::String playedSteps (const std::vector<float>& out, int stepLength)
{
    juce::String steps;
    size_t runStart = 0;
    auto first = true;

    for (size_t i = 1; i <= out.size(); ++i)
    {
        const auto ended = i == out.size() || std::abs (out[i] - out[runStart]) > 0.02f;

        if (! ended)
            continue;

        // Runs shorter than a step are the low-pass gliding between two levels.
        const auto length = (int) (i - runStart);

        if (length > stepLength / 2 && i < out.size())
        {
            if (! first)
                for (int k = 0; k < juce::roundToInt ((double) length / stepLength); ++k)
                    steps << juce::String (stepOfLevel (out[runStart + (size_t) length / 2]) + 1) << " ";

            first = false;
        }

        runStart = i;
    }

    return steps.trimEnd();
}

juce::String repeated (const juce::String& cycle, int times)
{
    juce::String s;

    for (int i = 0; i < times; ++i)
        s << cycle << " ";

    return s.trimEnd();
}
}

TEST (StepSequencer, DirectionsPlayTheirOrder)
{
    struct Case { int direction, numSteps; const char* cycle; };
    const Case cases[] = {
        { 0, 4, "1 2 3 4" },
        { 1, 16, "16 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1" },
        { 2, 4, "1 2 3 4 3 2" },
        { 3, 4, "1 2 3 4 4 3 2 1" },
        { 2, 1, "1" },
    };

    for (const auto& c : cases)
    {
        SourceRig rig;
        auto& p = *rig.p;
        setDistinctLevels (p);
        p.setReal (id ("Direction"), (float) c.direction);
        p.setReal (id ("NumSteps"), (float) c.numSteps);
        p.setReal (id ("FreeRate"), 20.0f);  // 2400 samples a step

        const auto out = rig.render (*p.sequencers[0], 2400 * 40);
        const auto played = playedSteps (out[0], 2400);

        if (c.numSteps == 1)
        {
            EXPECT_TRUE (played.isEmpty()) << played;  // one level throughout
        }
        else
        {
            EXPECT_TRUE (repeated (c.cycle, 12).contains (played)) << "direction " << c.direction << ": " << played;
            EXPECT_GE (played.length(), 40);
        }

        EXPECT_EQ (playedSteps (out[1], 2400), played);  // mono: both channels alike
    }
}

TEST (StepSequencer, ForwardStepsLastTheirShareOfTheRate)
{
    SourceRig rig;
    auto& p = *rig.p;
    setDistinctLevels (p);
    p.setReal (id ("NumSteps"), 4.0f);
    rig.render (*p.sequencers[0], 1024);  // lets the rate settle at 2 Hz

    // 2 steps a second: 24000 samples a step, the 4-step cycle every 2 seconds.
    auto out = rig.render (*p.sequencers[0], 48000 * 5)[0];
    std::vector<int> changes;

    for (size_t i = 1; i < out.size(); ++i)
        if (std::abs (out[i] - out[i - 1]) > 0.001f && (changes.empty() || (int) i - changes.back() > 100))
            changes.push_back ((int) i);

    ASSERT_GE (changes.size(), 8u);

    for (size_t i = 1; i < changes.size(); ++i)
        EXPECT_NEAR (changes[i] - changes[i - 1], 24000, 2);

    const auto played = playedSteps (out, 24000);
    EXPECT_TRUE (repeated ("1 2 3 4", 4).contains (played)) << played;
}

TEST (StepSequencer, StepThatIsOffHoldsThePreviousStep)
{
    SourceRig rig;
    auto& p = *rig.p;
    setDistinctLevels (p);
    p.setReal (id ("NumSteps"), 4.0f);
    p.setReal (id ("FreeRate"), 20.0f);
    p.setReal (id ("StepActive2L"), 0.0f);

    const auto played = playedSteps (rig.render (*p.sequencers[0], 2400 * 30)[0], 2400);
    EXPECT_TRUE (repeated ("1 2 2 4", 10).contains (played)) << played;
}

TEST (StepSequencer, RandomWalkMovesOneStepAtATime)
{
    SourceRig rig;
    auto& p = *rig.p;
    setDistinctLevels (p);
    p.setReal (id ("NumSteps"), 5.0f);
    p.setReal (id ("FreeRate"), 20.0f);
    p.setReal (id ("Direction"), 5.0f);

    // Record the chosen step at every position.
    auto& s = *p.sequencers[0];
    juce::Array<int> walk;
    int previous = -1;

    for (int i = 0; i < 2400 * 60; i += 240)
    {
        s.processBlock (0, 240);
        const auto step = s.getCurrentStep (0);

        if (step != previous)
            walk.add (step);

        previous = step;
    }

    ASSERT_GT (walk.size(), 30);
    auto wrapped = false;

    for (int i = 1; i < walk.size(); ++i)
    {
        const auto move = (walk[i] - walk[i - 1] + 5) % 5;
        EXPECT_TRUE (move == 1 || move == 4) << walk[i - 1] << " -> " << walk[i];
        wrapped = wrapped || std::abs (walk[i] - walk[i - 1]) == 4;
    }

    EXPECT_TRUE (wrapped);
}

TEST (StepSequencer, SyncedStepsFollowTempoAndHostPosition)
{
    SourceRig rig;
    auto& p = *rig.p;
    auto& s = *p.sequencers[0];
    setDistinctLevels (p);
    p.setReal (id ("SyncOrFree"), 1.0f);
    p.setReal (id ("SyncedPeriod"), 25.0f);  // "1/16": 8 steps a second at 120 bpm
    rig.render (s, 1024);

    // 16 steps of a sixteenth are 4 beats: ppq 2.0 is half-way, step 9.
    rig.head.playing = true;
    rig.head.ppq = 2.0;
    s.processBlock (0, 1);
    EXPECT_EQ (s.getCurrentStep (0), 8);

    // Playing on from there: a new step every 6000 samples, locked to the host.
    rig.head.ppq = 2.0;
    auto out = rig.render (s, 6000 * 8)[0];

    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (stepOfLevel (out[(size_t) (k * 6000 + 3000)]), 8 + k) << k;

    // At 90 bpm a sixteenth lasts 8000 samples.
    rig.head.bpm = 90.0;
    rig.head.ppq = 0.0;
    out = rig.render (s, 8000 * 6)[0];

    for (int k = 0; k < 6; ++k)
        EXPECT_EQ (stepOfLevel (out[(size_t) (k * 8000 + 4000)]), k) << k;

    // Run sample by sample (its gain is modulated), the steps still change where the host's
    // position says, not only at block starts.
    rig.head.ppq = 0.0;
    std::vector<float> perSample;

    for (int block = 0; block < 40; ++block)
    {
        markModulated (*s.gain->gainParam);

        for (int j = 0; j < SourceRig::blockSize; ++j)
            s.processBlock (j, 1);

        perSample.insert (perSample.end(), s.output.getReadPointer (0), s.output.getReadPointer (0) + SourceRig::blockSize);
        rig.head.advance (SourceRig::blockSize, SourceRig::sampleRate);
    }

    for (int k = 1; k <= 2; ++k)
    {
        const auto boundary = (size_t) (k * 8000);
        EXPECT_EQ (stepOfLevel (perSample[boundary - 30]), k - 1);
        EXPECT_EQ (stepOfLevel (perSample[boundary + 30]), k);
    }
}

TEST (StepSequencer, MonoPlaysTheLeftPatternOnBothChannels)
{
    SourceRig rig;
    auto& p = *rig.p;
    auto& s = *p.sequencers[0];

    EXPECT_FLOAT_EQ (s.getStepLevel (0, 0), 1.0f);  // the default pattern: step 1 at full level
    EXPECT_FLOAT_EQ (s.getStepLevel (1, 0), 1.0f);
    EXPECT_FLOAT_EQ (s.getStepLevel (0, 1), 0.0f);

    p.setReal (id ("StepGain2L"), 40.0f);
    p.setReal (id ("StepGain2R"), 90.0f);
    p.setReal (id ("StepActive3R"), 0.0f);
    EXPECT_FLOAT_EQ (s.getStepLevel (0, 2), 0.4f);
    EXPECT_FLOAT_EQ (s.getStepLevel (1, 2), 0.4f);
    EXPECT_TRUE (s.isStepActive (1, 3));

    p.setReal (id ("StereoMode"), 1.0f);
    EXPECT_FLOAT_EQ (s.getStepLevel (0, 2), 0.4f);
    EXPECT_FLOAT_EQ (s.getStepLevel (1, 2), 0.9f);
    EXPECT_FALSE (s.isStepActive (1, 3));

    p.setReal (id ("StepGain2R"), 10.0f);
    EXPECT_FLOAT_EQ (s.getStepLevel (1, 2), 0.1f);
    EXPECT_FLOAT_EQ (s.getStepLevel (0, 2), 0.4f);

    p.setReal (id ("StereoMode"), 0.0f);
    EXPECT_FLOAT_EQ (s.getStepLevel (1, 2), 0.4f);
    EXPECT_TRUE (s.isStepActive (1, 3));
}

// Channels found alike are played once; a step changed after that must still reach its channel,
// whichever thread wrote it and however long they were alike.
TEST (StepSequencer, AStepChangedAfterBothChannelsPlayedAlikeIsHeard)
{
    SourceRig rig;
    auto& p = *rig.p;
    auto& s = *p.sequencers[0];
    p.setReal (id ("StereoMode"), 1.0f);
    p.setReal (id ("NumSteps"), 4.0f);
    p.setReal (id ("FreeRate"), 20.0f);  // 2400 samples a step
    auto peakOf = [] (const std::vector<float>& v) { return *std::max_element (v.begin(), v.end()); };

    auto alike = rig.render (s, 48000);  // both patterns the default: one channel played, copied
    EXPECT_EQ (alike[0], alike[1]);

    p.setReal (id ("StepGain0R"), 50.0f);
    auto apart = rig.render (s, 48000);
    EXPECT_NEAR (peakOf (apart[0]), 1.0f, 1.0e-3f);
    EXPECT_NEAR (peakOf (apart[1]), 0.5f, 1.0e-3f);

    p.setReal (id ("StepGain0R"), 100.0f);
    auto again = rig.render (s, 48000);
    EXPECT_NEAR (peakOf (again[1]), 1.0f, 1.0e-3f);

    p.setReal (id ("StepActive0L"), 0.0f);  // the left channel holds the silent last step instead
    auto switched = rig.render (s, 48000);
    EXPECT_LT (peakOf (switched[0]), 0.1f);
    EXPECT_NEAR (peakOf (switched[1]), 1.0f, 1.0e-3f);
}

TEST (StepSequencer, RandomOrderDivergesInStereoAndMatchesInMono)
{
    SourceRig rig;
    auto& p = *rig.p;
    auto& s = *p.sequencers[1];
    setDistinctLevels (p, "stepSequencer1");
    p.setReal ("stepSequencer1FreeRate", 20.0f);
    p.setReal ("stepSequencer1Direction", 4.0f);

    auto playBoth = [&]
    {
        const auto out = rig.render (s, 2400 * 40);
        return std::make_pair (playedSteps (out[0], 2400), playedSteps (out[1], 2400));
    };

    auto mono = playBoth();
    EXPECT_EQ (mono.first, mono.second);

    p.setReal ("stepSequencer1StereoMode", 1.0f);
    auto stereo = playBoth();
    EXPECT_NE (stereo.first, stereo.second);

    p.setReal ("stepSequencer1StereoMode", 0.0f);
    mono = playBoth();
    EXPECT_EQ (mono.first, mono.second);
}

TEST (StepSequencer, ModulatedStepLevelAddsToThatStepOnly)
{
    SourceRig rig;
    auto& p = *rig.p;
    auto& s = *p.sequencers[0];
    setDistinctLevels (p);
    p.setReal (id ("NumSteps"), 4.0f);
    p.setReal (id ("FreeRate"), 20.0f);
    rig.render (s, 2400 * 3);

    // +0.5 on step 2 left, +0.1 right; a connection's buffer as the engine hands it over.
    auto& modulation = s.stepGainsL[1]->modulationBuffer;
    std::vector<float> left, right;

    for (int block = 0; block < 30; ++block)
    {
        modulation.clear();
        juce::FloatVectorOperations::fill (modulation.getWritePointer (0), 0.5f, SourceRig::blockSize);
        juce::FloatVectorOperations::fill (modulation.getWritePointer (1), 0.1f, SourceRig::blockSize);
        modulation.setNotClear();
        ASSERT_TRUE (s.hasModulatedParameters());

        for (int j = 0; j < SourceRig::blockSize; ++j)
            s.processBlock (j, 1);

        left.insert (left.end(), s.output.getReadPointer (0), s.output.getReadPointer (0) + SourceRig::blockSize);
        right.insert (right.end(), s.output.getReadPointer (1), s.output.getReadPointer (1) + SourceRig::blockSize);
    }

    juce::Array<float> levelsL, levelsR;

    // Settled values only, not the low-pass gliding between steps.
    for (size_t i = 100; i < left.size(); i += 50)
    {
        if (std::abs (left[i] - left[i - 100]) < 1e-4f)
            levelsL.addIfNotAlreadyThere (std::round (left[i] * 100.0f) / 100.0f);

        if (std::abs (right[i] - right[i - 100]) < 1e-4f)
            levelsR.addIfNotAlreadyThere (std::round (right[i] * 100.0f) / 100.0f);
    }

    // Steps 1..4 sit at 0.05, 0.10, 0.15, 0.20; step 2 is lifted on each side by its own amount.
    for (float level : { 0.05f, 0.6f, 0.15f, 0.2f })
        EXPECT_TRUE (levelsL.contains (level)) << level;
    for (float level : { 0.05f, 0.2f, 0.15f })
        EXPECT_TRUE (levelsR.contains (level)) << level;
    EXPECT_FALSE (levelsL.contains (0.1f));

    // Clipped to 1.
    p.setReal (id ("StepGain1L"), 80.0f);
    modulation.clear();
    juce::FloatVectorOperations::fill (modulation.getWritePointer (0), 0.5f, SourceRig::blockSize);
    modulation.setNotClear();
    float highest = 0.0f;

    for (int block = 0; block < 10; ++block)
    {
        for (int j = 0; j < SourceRig::blockSize; ++j)
            s.processBlock (j, 1);

        highest = juce::jmax (highest, juce::FloatVectorOperations::findMaximum (s.output.getReadPointer (0), SourceRig::blockSize));
    }

    EXPECT_NEAR (highest, 1.0f, 1e-3f);
}

// Blocks of any size play a pattern alike, to the bit: steps filled a run at a time in long
// blocks, sample by sample near each move in short ones, in every direction.
TEST (StepSequencer, BlocksOfAnySizePlayAlike)
{
    for (int direction = qz::StepSequencerProcessor::forward; direction <= qz::StepSequencerProcessor::randomWalk; ++direction)
    {
        SourceRig whole, pieces;

        for (auto* rig : { &whole, &pieces })
        {
            setDistinctLevels (*rig->p);
            rig->p->setReal (id ("NumSteps"), 5.0f);
            rig->p->setReal (id ("FreeRate"), 13.0f);
            rig->p->setReal (id ("Direction"), (float) direction);
            rig->p->setReal (id ("StepActive3L"), 0.0f);
            rig->render (*rig->p->sequencers[0], 4096);  // lets the rate settle
        }

        constexpr int length = 48000;
        const auto expected = whole.render (*whole.p->sequencers[0], length);
        std::array<std::vector<float>, 2> played;
        auto& source = *pieces.p->sequencers[0];
        juce::Random sizes (direction);

        for (int done = 0; done < length;)
        {
            const auto n = juce::jmin (1 + sizes.nextInt (9), length - done);
            source.processBlock (0, n);

            for (int c = 0; c < 2; ++c)
                played[(size_t) c].insert (played[(size_t) c].end(), source.output.getReadPointer (c), source.output.getReadPointer (c) + n);

            done += n;
        }

        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (0, std::memcmp (played[(size_t) c].data(), expected[(size_t) c].data(), sizeof (float) * length))
                << "direction " << direction << " channel " << c;
    }
}

// Host automation of a step's level or switch reaches the sequencer on the audio thread: taking
// it allocates nothing, in mono and in stereo, on either side, and the step plays the value.
TEST (StepSequencer, AutomatedStepLevelsAndSwitchesAllocateNothing)
{
    SourceRig rig;
    auto& p = *rig.p;
    auto& sequencer = *p.sequencers[0];

    for (auto stereo : { false, true })
    {
        p.setReal (id ("StereoMode"), stereo ? 1.0f : 0.0f);

        for (const auto* suffix : { "StepGain5L", "StepGain5R", "StepActive7L", "StepActive7R", "StepGain15L" })
        {
            auto* parameter = p.getParameterTree().getParameter (id (suffix));
            ASSERT_NE (parameter, nullptr) << suffix;
            const auto isLevel = juce::String (suffix).contains ("Gain");
            const auto value = isLevel ? 0.37f : 0.0f;

            parameter->setValueNotifyingHost (0.9f);  // first touch outside the probe
            ScopedRealtimeProbe probe;
            parameter->setValueNotifyingHost (value);
            EXPECT_EQ (probe.allocations(), 0) << suffix << (stereo ? " in stereo" : " in mono");

            const auto step = juce::String (suffix).retainCharacters ("0123456789").getIntValue();
            const auto channel = juce::String (suffix).endsWithChar ('L') ? 0 : 1;
            const auto heard = stereo || channel == 0;

            if (isLevel && heard)
            {
                EXPECT_FLOAT_EQ (sequencer.getStepLevel (channel, step), 0.37f) << suffix;
            }
            else if (heard)
            {
                EXPECT_FALSE (sequencer.isStepActive (channel, step)) << suffix;
            }
        }
    }
}

// Blocks that find nothing to set up take a shorter path; it must give, block by block and
// to the bit, what the general path gives, through every change that ends or interrupts it.
TEST (StepSequencer, SettledBlocksGiveWhatTheGeneralPathGives)
{
    struct Case
    {
        const char* name;
        std::vector<BlockChange> changes;
    };

    // At the fastest rate a step lasts 2400 samples, 150 blocks of 16: 640 blocks play four.
    const Case cases[] = {
        { "steady", { { 0, "FreeRate", 20.0f } } },
        { "rate", { { 0, "FreeRate", 20.0f }, { 100, "FreeRate", 13.0f }, { 300, "FreeRate", 0.0f }, { 400, "FreeRate", 20.0f } } },
        // Within the smoothing's smallest step: lands at once, in a block found constant.
        { "rate nudged", { { 0, "FreeRate", 20.0f }, { 200, "FreeRate", 19.995f } } },
        { "steps", { { 0, "FreeRate", 20.0f }, { 90, "NumSteps", 3.0f }, { 300, "NumSteps", 16.0f } } },
        { "direction", { { 0, "FreeRate", 20.0f }, { 80, "Direction", 2.0f }, { 200, "Direction", 4.0f }, { 400, "Direction", 5.0f } } },
        // In order: stereo draws a seed of its own per instance for the random directions.
        { "stereo and back", { { 0, "FreeRate", 20.0f }, { 100, "StereoMode", 1.0f }, { 150, "StepGain2R", 70.0f },
                               { 300, "StereoMode", 0.0f } } },
        { "levels and switches", { { 0, "FreeRate", 20.0f }, { 60, "StepGain1L", 80.0f }, { 120, "StepActive2L", 0.0f }, { 200, "StepGain0R", 30.0f } } },
        { "sync", { { 0, "play", 1.0f }, { 0, "SyncedPeriod", 28.0f }, { 100, "SyncOrFree", 1.0f }, { 300, "SyncOrFree", 0.0f } } },
        { "skipped", { { 0, "FreeRate", 20.0f }, { 100, "skip", 0.0f }, { 101, "skip", 0.0f }, { 102, "FreeRate", 17.0f }, { 103, "skip", 0.0f } } },
        { "gain", { { 0, "FreeRate", 20.0f }, { 70, "Gain", 40.0f }, { 250, "Gain", 100.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectSettledPathGivesTheGeneralPaths (c.changes, seq, [] (SourceTestProcessor& p) -> qz::StepSequencerProcessor& { return *p.sequencers[0]; },
                                               16, 640);
    }
}

// Run by the engine, a sequencer none of whose parameters a connection wrote does not look at
// its sixteen step levels; one whose step level or rate a connection writes runs sample by
// sample. Through connections into its levels and rate coming and going, it must play what a
// sequencer that always looks plays, to the bit.
TEST (StepSequencer, StepLevelsTheEngineKnowsUnmodulatedPlayAsLookingAtThemPlays)
{
    SourceRig knowing, looking;
    looking.p->sequencers[0]->setSettledPathAllowed (false);
    std::vector<juce::ValueTree> made[2];

    auto change = [&] (auto&& fn)
    {
        fn (knowing, made[0]);
        fn (looking, made[1]);
    };

    change ([] (SourceRig& rig, auto& connections)
    {
        setDistinctLevels (*rig.p);
        rig.p->setReal (id ("FreeRate"), 20.0f);
        rig.p->setReal (id ("NumSteps"), 4.0f);
        // Read by a connection, so the engine runs it.
        connections.push_back (connectThroughMatrix (rig.p->matrix, "StepSequencerProcessor0", "lfo2PhaseOffset", 0.5, 0.0));
    });

    struct At
    {
        int block;
        std::function<void (SourceRig&, std::vector<juce::ValueTree>&)> change;
    };

    // A step lasts 150 blocks: each connection into a level comes while that step plays.
    const At changes[] = {
        { 40, [] (SourceRig& rig, auto& c) { c.push_back (connectThroughMatrix (rig.p->matrix, "LfoProcessor0", id ("StepGain0L"), 0.6, 0.3)); } },
        { 130, [] (SourceRig& rig, auto& c) { rig.p->matrix.removeConnection (c[1]); } },
        { 200, [] (SourceRig& rig, auto& c) { c.push_back (connectThroughMatrix (rig.p->matrix, "MacroProcessor0", id ("StepGain1L"), 0.4, 0.0)); } },
        { 260, [] (SourceRig& rig, auto&) { rig.p->setReal ("macro0Value", 70.0f); } },
        { 340, [] (SourceRig& rig, auto& c) { c.push_back (connectThroughMatrix (rig.p->matrix, "MacroProcessor0", id ("FreeRate"), -0.2, 0.0)); } },
        { 420, [] (SourceRig& rig, auto& c) { rig.p->matrix.removeConnection (c[2]); rig.p->matrix.removeConnection (c[3]); } },
    };

    constexpr int length = 16;
    juce::AudioBuffer<float> audio (2, length);
    juce::MidiBuffer midi;

    for (auto* rig : { &knowing, &looking })
        rig->p->prepareToPlay (SourceRig::sampleRate, length);

    for (int b = 0; b < 560; ++b)
    {
        for (const auto& at : changes)
            if (at.block == b)
                change (at.change);

        for (auto* rig : { &knowing, &looking })
        {
            audio.clear();
            rig->p->processBlock (audio, midi);
            rig->head.advance (length, SourceRig::sampleRate);
        }

        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (knowing.p->sequencers[0]->output.getReadPointer (ch),
                                    looking.p->sequencers[0]->output.getReadPointer (ch), sizeof (float) * length), 0)
                << "block " << b << ", channel " << ch;
    }
}

// Rate modulation that differs per channel leaves the two channels at different phases; blocks
// skipped after it move each channel on from its own phase. Rig a modulates its two channels
// apart, rig b both channels as a's right one: after the skipped blocks the right channels play
// alike, to the bit.
TEST (StepSequencer, SkippedBlocksMoveEachChannelOnFromItsOwnPhase)
{
    SourceRig a, b;
    constexpr int block = 512;

    for (auto* rig : { &a, &b })
    {
        setDistinctLevels (*rig->p);
        rig->p->setReal (id ("StereoMode"), 1.0f);
        rig->p->setReal (id ("FreeRate"), 20.0f);
    }

    for (int n = 0; n < 12; ++n)
    {
        for (auto* rig : { &a, &b })
        {
            auto& sequencer = *rig->p->sequencers[0];
            auto& modulation = sequencer.freeRate->modulationBuffer;
            markModulated (*sequencer.freeRate, -0.6f);
            juce::FloatVectorOperations::fill (modulation.getWritePointer (0), rig == &a ? 0.0f : -0.6f, modulation.getNumSamples());

            for (int s = 0; s < block; ++s)
                sequencer.processBlock (s, 1);

            rig->head.advance (block, SourceRig::sampleRate);
        }
    }

    for (auto* rig : { &a, &b })
    {
        auto& sequencer = *rig->p->sequencers[0];
        sequencer.freeRate->modulationBuffer.clear();

        for (int n = 0; n < 7; ++n)
            sequencer.skipBlock (block);
    }

    const auto outA = a.render (*a.p->sequencers[0], 4 * block);
    const auto outB = b.render (*b.p->sequencers[0], 4 * block);
    ASSERT_NE (outA[0], outA[1]) << "the channels should have parted";
    EXPECT_EQ (std::memcmp (outA[1].data(), outB[1].data(), sizeof (float) * outA[1].size()), 0);
}
