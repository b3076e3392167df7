/*
 * Exercises the whole processor through its public interface. The tests cover the order of the
 * three blocks and its saved state, splitting long host blocks into prepared-size pieces, and
 * latency: how it is reported and how it reaches the dry path and every modulation destination.
 * They also cover transport handling, independence from the host's block size, and keeping
 * non-finite or huge samples from the input or a wavetable out of the output. Most tests build an
 * instance with makePrepared, set parameters in their own units with setParam, and drive audio
 * through process, which slices one buffer into views so the output lands in place. Allocations
 * and locks are counted by a ScopedRealtimeProbe held only around processBlock.
 */
#include "unit/support/ProductProcessor.h"
#include "unit/support/RealtimeProbe.h"
#include "unit/support/SourceTestProcessor.h"
#include "unit/support/TestSupport.h"
#include "unit/support/WavetableFiles.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

using namespace shardex::test;

namespace
{
// Rate and block size are given to the processor before prepareToPlay. The rate defaults to 48
// kHz, at which the wave-crusher's latency is 2400 samples.
std::unique_ptr<ShardexProcessor> makePrepared (int samplesPerBlock, double rateHz = 48000.0)
{
    auto p = corvel::createPluginInstance<ProductProcessor>();
    p->setRateAndBufferSizeDetails (rateHz, samplesPerBlock);
    p->prepareToPlay (rateHz, samplesPerBlock);
    return p;
}

// The noise is reproducible per seed and uniform in [-1, 1), because nextFloat is in [0, 1).
void fillNoise (juce::AudioBuffer<float>& buffer, int seed)
{
    juce::Random random (seed);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
}
}

TEST (ShardexProcessor, NewInstanceOrderMacroNamesAndPieces)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductProcessor>();

    // A new instance runs the blocks in the order 0, 2, 1.
    EXPECT_EQ (p->getProcessOrder().get(), juce::Array<int> ({ 0, 2, 1 }));
    EXPECT_EQ (p->getMacroNames().joinIntoString ("|"), "macro 1|macro 2|macro 3");
    EXPECT_EQ (p->getProcessOrder().getState().getId(), "PROCESSBLOCKS");
    EXPECT_EQ (p->getMacroNamesState().getId(), "MACRONAMES");
    EXPECT_EQ (p->getModulationMatrix().getId(), "MODULATIONS");

    // A loaded order replaces the current one whole, and reaches the audio thread's copy.
    auto load = [&] (const char* items)
    {
        // The items become attributes of an INTARRAY PROCESSBLOCKS element under an S root, as
        // saved state holds them. The lambda returns the order as read back after the restore.
        auto xml = juce::parseXML (juce::String ("<S><PROCESSBLOCKS type=\"INTARRAY\" ") + items + "/></S>");
        p->getProcessOrder().getState().restoreStateFrom (*xml);
        return p->getProcessOrder().get();
    };

    EXPECT_EQ (load (R"(item0="2" item1="1" item2="0")"), juce::Array<int> ({ 2, 1, 0 }));

    // Anything but each block exactly once keeps the order as it was, loaded or set; ids that
    // name no block are dropped before that test.
    struct Bad { const char* items; juce::Array<int> ids; };
    // After ids that name no block are dropped, each case lacks a block or repeats one. For
    // example, {7, -3, 2, 2} becomes {2, 2}, which misses 0 and 1 and repeats 2, and {2, 3, 0}
    // becomes {2, 0}, which misses 1. The empty list lacks all three.
    const Bad bad[] = { { R"(item0="2" item1="0")", { 2, 0 } }, { R"(item0="2" item1="3" item2="0")", { 2, 3, 0 } },
                        { R"(item0="1" item1="1" item2="0")", { 1, 1, 0 } },
                        { R"(item0="0" item1="1" item2="2" item3="0")", { 0, 1, 2, 0 } },
                        { R"(item0="7" item1="-3" item2="2" item3="2")", { 7, -3, 2, 2 } },
                        { R"(item0="-1" item1="1" item2="2")", { -1, 1, 2 } }, { "", {} } };

    for (const auto& b : bad)
    {
        EXPECT_EQ (load (b.items), juce::Array<int> ({ 2, 1, 0 })) << b.items;
        // set reports a refused order by returning false.
        EXPECT_FALSE (p->getProcessOrder().set (b.ids)) << b.items;
        EXPECT_EQ (p->getProcessOrder().get(), juce::Array<int> ({ 2, 1, 0 })) << b.items;
    }

    // item3 names no block and is dropped, leaving 0, 1, 2, which is complete and so accepted.
    EXPECT_EQ (load (R"(item0="0" item1="1" item2="2" item3="3")"), juce::Array<int> ({ 0, 1, 2 }));
    // 3 is dropped, leaving {1, 0, 2}, so set accepts it and returns true.
    EXPECT_TRUE (p->getProcessOrder().set ({ 3, 1, 0, 2 }));
    EXPECT_EQ (p->getProcessOrder().get(), juce::Array<int> ({ 1, 0, 2 }));
    EXPECT_EQ (load (R"(item0="2" item1="1" item2="0")"), juce::Array<int> ({ 2, 1, 0 }));

    // The snapshot holds a size and a plain array of ids, which the audio thread can read without
    // going through get().
    const auto snapshot = p->getProcessOrder().snapshot();
    ASSERT_EQ (snapshot.size, 3);
    EXPECT_EQ (snapshot.ids[0], 2);
    EXPECT_EQ (snapshot.ids[2], 0);

    juce::XmlElement saved ("S");
    // Saving writes one attribute per kept id: three items, with no item3, so a dropped id never
    // reaches saved state.
    p->getProcessOrder().getState().appendStateTo (saved);
    EXPECT_EQ (saved.getChildElement (0)->getStringAttribute ("item0"), "2");
    EXPECT_FALSE (saved.getChildElement (0)->hasAttribute ("item3"));

    EXPECT_TRUE (p->getProcessOrder().set ({ 1, 2, 0 }));
    // A successful set refreshes the snapshot as well as get().
    EXPECT_EQ (p->getProcessOrder().snapshot().ids[0], 1);
}

TEST (ShardexProcessor, HostBlocksLongerThanPreparedRunInPiecesWithoutAllocating)
{
    ScopedTestFolders folders;
    auto p = makePrepared (64);
    // A modulated destination is added so the per-piece modulation work is also run under the
    // probe.
    p->getModulationMatrix().addModulation ("LfoProcessor0", "dry");

    // 453 samples: seven prepared-size pieces and a remainder of five, so the last piece is
    // shorter than any before it.
    juce::AudioBuffer<float> block (2, 64 * 7 + 5);
    juce::MidiBuffer midi;

    // Three rounds show that later calls, not only the first, neither allocate nor lock.
    for (int round = 0; round < 3; ++round)
    {
        fillNoise (block, round);
        // The probe is opened after fillNoise, so only the work inside processBlock is counted.
        ScopedRealtimeProbe probe;
        p->processBlock (block, midi);
        EXPECT_EQ (probe.allocations(), 0);
        EXPECT_EQ (probe.locks(), 0);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (block.getSample (ch, i)));
    }
}

TEST (ShardexProcessor, UnpreparedOrChannelLessBlocksAreSafe)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductProcessor>();
    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    fillNoise (block, 1);
    const juce::AudioBuffer<float> input (block);

    p->processBlock (block, midi);  // before prepareToPlay: passes through
    // Only the right channel is checked, sample by sample against the copy taken before
    // processing.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (block.getSample (1, i), input.getSample (1, i));

    // A two-channel buffer of zero samples; both the processing and the bypassed path must return
    // on it without touching audio.
    juce::AudioBuffer<float> empty (2, 0);
    p->prepareToPlay (48000.0, 256);
    p->processBlock (empty, midi);
    p->processBlockBypassed (empty, midi);
}

namespace
{
// Same as setReal: the value is in the parameter's own units, and an unknown id fails the test and
// returns from this helper only.
void setParam (ShardexProcessor& p, const char* id, float realValue)
{
    auto* param = p.getParameterTree().getParameter (id);
    ASSERT_NE (param, nullptr) << id;
    param->setValueNotifyingHost (param->convertTo0to1 (realValue));
}

// The buffer is cut into views over its own first two channels, so it must have at least two. The
// last view is shorter when the length is not a multiple of samplesPerBlock. Each call gets its
// own empty MidiBuffer.
void process (ShardexProcessor& p, juce::AudioBuffer<float>& buffer, int samplesPerBlock)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < buffer.getNumSamples(); start += samplesPerBlock)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start,
                                        juce::jmin (samplesPerBlock, buffer.getNumSamples() - start));
        p.processBlock (block, midi);
    }
}
}

TEST (ShardexProcessor, WithEveryBlockOffAndOnlyTheWetSignalTheChainIsAPureDelay)
{
    ScopedTestFolders folders;
    auto p = makePrepared (128);

    // Normalised 0 switches each enable parameter off; ids with no parameter are skipped.
    for (auto& id : p->getEnableParameterIds())
        if (auto* param = p->getParameterTree().getParameter (id))
            param->setValueNotifyingHost (0.0f);

    // The dry level goes to -48 and the wet to 0 dB, so nearly all that is heard is the chain's
    // wet path.
    setParam (*p, "dry", -48.0f);
    setParam (*p, "wet", 0.0f);

    juce::AudioBuffer<float> buffer (2, 12000);
    fillNoise (buffer, 4);
    buffer.applyGain (0.5f);
    const juce::AudioBuffer<float> input (buffer);
    process (*p, buffer, 128);

    // Once smoothing and fades have settled, the output is the input, late by the latency.
    const auto latency = p->getLatencySamples();
    // 2400 samples is 50 ms at 48 kHz, the wave-crusher's latency, which is reported even with
    // every block off.
    EXPECT_EQ (latency, 2400);

    // Comparison starts at sample 6000, well past 2400, so the delayed input is already arriving
    // and the smoothing and fades have ended.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 6000; i < buffer.getNumSamples(); ++i)
            ASSERT_NEAR (buffer.getSample (ch, i), input.getSample (ch, i - latency), 1.0e-6f) << ch << ":" << i;
}

TEST (ShardexProcessor, LatencyFollowsTheWaveCrusherOptionAndSwitchWithinABlock)
{
    ScopedTestFolders folders;
    struct Case { double rateHz; float option; bool on; int latency; };
    // Option 0 keeps 2400 samples (2205 at 44.1 kHz, 50 ms either way) whether the block is on or
    // off. Option 1 gives none. Option 2 gives the latency only while the block is on.
    const Case cases[] = { { 48000.0, 0.0f, true, 2400 }, { 48000.0, 0.0f, false, 2400 }, { 44100.0, 0.0f, true, 2205 },
                           { 48000.0, 1.0f, true, 0 }, { 48000.0, 2.0f, true, 2400 }, { 48000.0, 2.0f, false, 0 } };

    for (const auto& c : cases)
    {
        auto p = makePrepared (256, c.rateHz);
        setParam (*p, "waveCrusherLatencyOption", c.option);
        setParam (*p, "waveCrusherActive", c.on ? 1.0f : 0.0f);

        juce::AudioBuffer<float> block (2, 256);
        block.clear();
        juce::MidiBuffer midi;
        // One processed block after the changes is enough for the reported latency to follow them.
        p->processBlock (block, midi);
        EXPECT_EQ (p->getLatencySamples(), c.latency) << c.rateHz << " option " << c.option << " on " << c.on;
    }
}

TEST (ShardexProcessor, LatencyRaisedAfterPrepareDelaysDryAndModulationAlikeWithoutAllocating)
{
    // Prepared at no latency, the wave-crusher's latency then rises: the dry signal and the
    // modulation of what follows the blocks ("dry") must both come late by the new latency,
    // and nothing may grow on the audio thread.
    ScopedTestFolders folders;
    constexpr int block = 256;
    struct Case { const char* how; float optionAtPrepare; bool onAtPrepare; float optionLater; bool onLater; };
    const Case cases[] = { { "option switched from never to always", 1.0f, true, 0.0f, true },
                           { "block switched on under 'only while active'", 2.0f, false, 2.0f, true },
                           { "state restored with 'always'", 1.0f, true, -1.0f, true } };

    // Taken from a separate, unprepared instance with option 0, so the third case changes the
    // option by restoring state rather than by a parameter.
    juce::MemoryBlock alwaysState;
    {
        auto source = corvel::createPluginInstance<ProductProcessor>();
        setParam (*source, "waveCrusherLatencyOption", 0.0f);
        source->getStateInformation (alwaysState);
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        auto p = corvel::createPluginInstance<ProductProcessor>();
        setParam (*p, "waveCrusherLatencyOption", c.optionAtPrepare);
        setParam (*p, "waveCrusherActive", c.onAtPrepare ? 1.0f : 0.0f);
        p->prepareToPlay (48000.0, block);
        // Every case starts prepared at no latency, so the later rise has to be absorbed without a
        // new prepareToPlay.
        ASSERT_EQ (p->getLatencySamples(), 0);

        if (c.optionLater < 0.0f)
            p->setStateInformation (alwaysState.getData(), (int) alwaysState.getSize());
        else
            setParam (*p, "waveCrusherLatencyOption", c.optionLater);

        setParam (*p, "waveCrusherActive", c.onLater ? 1.0f : 0.0f);
        setParam (*p, "dry", 0.0f);
        // With the wet path at its minimum, the output is only the dry signal, so the impulse's
        // arrival shows the dry delay alone.
        setParam (*p, "wet", qz::DryWetProcessor::minimumLevel);
        // Any matrix state still pending, as after setStateInformation, is applied before the
        // connection is added.
        p->getModulationMatrix().applyPendingState();
        p->getModulationMatrix().addModulation ("MacroProcessor0", "dry");

        // An impulse at block 20, the macro's step at block 40.
        constexpr int blocks = 60, impulseAt = 20 * block, stepAt = 40 * block;
        juce::AudioBuffer<float> output (2, blocks * block);
        std::vector<float> dryModulation;
        // The dry level's modulation buffer is read after each block to see when the macro's step
        // reaches it.
        auto& dryDestination = p->getOutputStage().getParameters().dryLevel;
        juce::MidiBuffer midi;
        int allocations = 0;

        for (int b = 0; b < blocks; ++b)
        {
            // Raising the macro before processing block 40 makes its step start at sample 10240
            // (40 * 256).
            if (b * block == stepAt)
                setParam (*p, "macro0Value", 100.0f);

            juce::AudioBuffer<float> chunk (output.getArrayOfWritePointers(), 2, b * block, block);
            chunk.clear();

            if (b * block == impulseAt)
                chunk.setSample (0, 0, 0.5f);

            {
                ScopedRealtimeProbe probe;
                p->processBlock (chunk, midi);
                allocations += probe.allocations();
            }

            // A cleared modulation buffer counts as no modulation. Only its first channel is
            // recorded.
            for (int i = 0; i < block; ++i)
                dryModulation.push_back (dryDestination.modulationBuffer.hasBeenCleared()
                                             ? 0.0f : dryDestination.modulationBuffer.getSample (0, i));
        }

        const auto latency = p->getLatencySamples();
        ASSERT_EQ (latency, 2400);
        EXPECT_EQ (allocations, 0);

        // Returns the first index in [from, to) whose magnitude exceeds 1e-6, or -1 when none
        // does.
        auto firstAbove = [] (const float* values, int from, int to)
        {
            for (int i = from; i < to; ++i)
                if (std::abs (values[i]) > 1.0e-6f)
                    return i;
            return -1;
        };

        // The impulse goes in at 5120 (20 * 256) and must first show at 7520 (5120 + 2400). The
        // search stops at the step at 10240, so the macro's change cannot be mistaken for it.
        EXPECT_EQ (firstAbove (output.getReadPointer (0), impulseAt, stepAt) - impulseAt, latency);
        // The step is at 10240, so the dry level's modulation must first move at 12640: it is
        // delayed as much as the dry audio.
        EXPECT_EQ (firstAbove (dryModulation.data(), stepAt, (int) dryModulation.size()) - stepAt, latency);
    }
}

TEST (ShardexProcessor, DestinationLatenciesFollowTheOrderAndTheWaveCrusherFromBlockToBlock)
{
    // The destinations' latencies are set again only when the order or a block's latency
    // moved: after every block, through repeats and changes of either, every destination the
    // matrix knows must hold what the order gives, by the group its name opens with (a block's
    // own parameters the sum up to and including it, what follows the blocks the whole sum,
    // the input filter and the modulators none). The matrix, not the modules' lists, says
    // which destinations there are.
    ScopedTestFolders folders;
    auto p = makePrepared (64);
    using namespace qz::ProcessBlock;
    struct Step { juce::Array<int> order; float option; };
    // Repeated steps check that nothing drifts when neither the order nor the option changes. The
    // other steps change the order, the option, or both between blocks.
    const Step steps[] = { { { bitCrusher, waveCrusher, frequencyProcessor }, 0.0f },
                           { { bitCrusher, waveCrusher, frequencyProcessor }, 0.0f },
                           { { waveCrusher, bitCrusher, frequencyProcessor }, 0.0f },
                           { { waveCrusher, bitCrusher, frequencyProcessor }, 1.0f },
                           { { waveCrusher, bitCrusher, frequencyProcessor }, 1.0f },
                           { { frequencyProcessor, bitCrusher, waveCrusher }, 1.0f },
                           { { frequencyProcessor, bitCrusher, waveCrusher }, 0.0f },
                           { { bitCrusher, frequencyProcessor, waveCrusher }, 0.0f },
                           { { bitCrusher, waveCrusher, frequencyProcessor }, 0.0f } };

    enum class Place { inItsBlock, afterTheBlocks, none };
    struct Group { const char* namePrefix; Place place; int block; };
    const Group groups[] = { { "Bitcrush > ", Place::inItsBlock, bitCrusher },
                             { "Wavecrush > ", Place::inItsBlock, waveCrusher },
                             { "Freq Processor > ", Place::inItsBlock, frequencyProcessor },
                             { "Output Filter > ", Place::afterTheBlocks, -1 },
                             { "MainOutput > ", Place::afterTheBlocks, -1 },
                             { "Input Filter > ", Place::none, -1 },
                             { "LFOs > ", Place::none, -1 },
                             { "SEQs > ", Place::none, -1 },
                             { "ENVs > ", Place::none, -1 },
                             { "MACROs > ", Place::none, -1 } };
    auto& matrix = p->getModulationMatrix();
    ASSERT_FALSE (matrix.getDestinationIDs().isEmpty());
    juce::AudioBuffer<float> buffer (2, 64);
    int stepIndex = 0;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (stepIndex++);
        ASSERT_TRUE (p->getProcessOrder().set (step.order));
        setParam (*p, "waveCrusherLatencyOption", step.option);
        fillNoise (buffer, stepIndex);
        process (*p, buffer, 64);

        const auto waveLatency = p->getWaveCrusher().getLatencySamples();
        // Option 0 gives 2400 samples and option 1 none, at 48 kHz.
        ASSERT_EQ (waveLatency, step.option == 0.0f ? 2400 : 0);
        // Only the wave-crusher adds latency here, so each block's entry is 2400 once the
        // wave-crusher has been passed. For example, with {bitCrusher, waveCrusher,
        // frequencyProcessor} at option 0 the entries are 0, 2400 and 2400, and the whole sum is
        // 2400.
        std::map<int, int> sumAtBlock;
        int sum = 0;

        for (const auto id : step.order)
        {
            if (id == waveCrusher)
                sum += waveLatency;

            sumAtBlock[id] = sum;
        }

        for (const auto& id : matrix.getDestinationIDs())
        {
            const auto* destination = matrix.getDestinationByID (id);
            ASSERT_NE (destination, nullptr) << id;
            const auto& name = destination->destinationName;
            // The first group whose prefix opens the destination's name decides what that
            // destination should hold.
            const auto* group = std::find_if (std::begin (groups), std::end (groups),
                                              [&name] (const Group& g) { return name.startsWith (g.namePrefix); });
            // Every destination the matrix lists must fall into one of the groups, so a new kind
            // of destination fails here until it is placed.
            ASSERT_NE (group, std::end (groups)) << name;

            // A block's own parameters get the sum up to and including that block. The output
            // filter and main output get the whole sum. The input filter and modulators get 0.
            const auto expected = group->place == Place::inItsBlock ? sumAtBlock[group->block]
                                : group->place == Place::afterTheBlocks ? sum : 0;
            EXPECT_EQ (destination->latency, expected) << name;
        }
    }
}

TEST (ShardexProcessor, TheOrderChangesTheSoundAndAnOrderMissingABlockIsRefused)
{
    ScopedTestFolders folders;

    auto render = [] (const juce::Array<int>& order)
    {
        auto p = makePrepared (256);
        // The result of set is ignored. A refused order leaves the new instance's default of 0, 2,
        // 1.
        p->getProcessOrder().set (order);
        setParam (*p, "bitCrusherCrush", 100.0f);
        setParam (*p, "dry", -48.0f);
        juce::AudioBuffer<float> buffer (2, 4096);
        fillNoise (buffer, 5);
        buffer.applyGain (0.3f);
        process (*p, buffer, 256);
        return buffer;
    };

    // The requested order {0, 2, 1} is the same as the default, so this render also serves as the
    // default's sound.
    const auto crusherFirst = render ({ 0, 2, 1 });
    const auto crusherLast = render ({ 2, 1, 0 });
    // {2, 1} lacks block 0, and {2, 3, 1} becomes {2, 1} once 3 is dropped. Both are refused, so
    // both should render exactly like the default order.
    const auto withoutCrusher = render ({ 2, 1 });
    const auto withUnknownId = render ({ 2, 3, 1 });

    auto differs = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        // Only the left channel is compared, and only from sample 1024 on; a single differing
        // sample counts.
        for (int i = 1024; i < a.getNumSamples(); ++i)
            if (a.getSample (0, i) != b.getSample (0, i))
                return true;
        return false;
    };

    EXPECT_TRUE (differs (crusherFirst, crusherLast));

    // Every block runs, once: the new instance's order stays.
    EXPECT_FALSE (differs (crusherFirst, withoutCrusher));
    EXPECT_FALSE (differs (crusherFirst, withUnknownId));
}

TEST (ShardexProcessor, BypassPassesTheInputWithTheReportedLatency)
{
    ScopedTestFolders folders;
    auto p = makePrepared (64);
    juce::AudioBuffer<float> buffer (2, 4096);
    buffer.clear();
    // The impulse is at sample 100 in both channels. With 64 blocks of 64 samples, 4096 samples
    // pass through the bypassed path.
    buffer.setSample (0, 100, 1.0f);
    buffer.setSample (1, 100, 1.0f);
    juce::MidiBuffer midi;

    for (int start = 0; start < 4096; start += 64)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, 64);
        p->processBlockBypassed (block, midi);
    }

    const auto latency = p->getLatencySamples();
    ASSERT_EQ (latency, 2400);

    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ (buffer.getSample (1, i), i == 100 + latency ? 1.0f : 0.0f) << i;
}

TEST (ShardexProcessor, SyncedSourcesFollowAPlayingTransportThroughLongHostBlocks)
{
    // Host blocks four times the prepared size are cut into pieces; each piece must see the
    // transport where it is, as blocks of the prepared size would.
    ScopedTestFolders folders;
    constexpr int prepared = 256;
    struct Case { const char* source; const char* prefix; int syncedPeriod; };
    const Case cases[] = { { "LfoProcessor0", "lfo0", 19 }, { "StepSequencerProcessor0", "stepSequencer0", 25 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);

        auto render = [&c] (int hostBlock)
        {
            FakePlayHead head;
            head.playing = true;
            head.ppq = 3.30001;  // steps then change between two samples, not on one
            auto p = makePrepared (prepared);
            p->setPlayHead (&head);
            const juce::String prefix (c.prefix);
            // Normalised 1 switches the source to follow the transport, with the period choice
            // given by c.syncedPeriod.
            setParam (*p, (prefix + "SyncOrFree").toRawUTF8(), 1.0f);
            setParam (*p, (prefix + "SyncedPeriod").toRawUTF8(), (float) c.syncedPeriod);

            // Each step gets (j * 5) % 16 / 15, which gives every step a different level: steps 0
            // to 3 get 0, 5/15, 10/15 and 1. Step parameters that do not exist for a source are
            // skipped.
            for (int j = 0; j < 16; ++j)
                if (auto* step = p->getParameterTree().getParameter (prefix + "StepGain" + juce::String (j) + "L"))
                    step->setValueNotifyingHost ((float) ((j * 5) % 16) / 15.0f);

            // With both levels at their minimum and a constant input of 0.25, the output traces
            // the dry level's modulation alone.
            setParam (*p, "wet", qz::DryWetProcessor::minimumLevel);
            setParam (*p, "dry", qz::DryWetProcessor::minimumLevel);
            p->getModulationMatrix().addModulation (c.source, "dry");
            // The connection just added is the tree's only child, so child 0 is the one whose
            // depth is set to 0.5.
            p->getModulationMatrix().setConnectionProperty (p->getModulationTree().getChild (0), qz::ModulationIds::depth,
                                                            0.5, nullptr);

            // 49152 samples divide evenly into both 256 and 1024, so every host block is full.
            juce::AudioBuffer<float> buffer (2, 48 * 1024);
            juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.25f, buffer.getNumSamples());
            juce::FloatVectorOperations::fill (buffer.getWritePointer (1), 0.25f, buffer.getNumSamples());
            juce::MidiBuffer midi;

            for (int start = 0; start < buffer.getNumSamples(); start += hostBlock)
            {
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, hostBlock);
                p->processBlock (block, midi);
                // The fake transport is moved on only after each host block, so any piece past the
                // first must work out its own position from the block's start.
                head.advance (hostBlock, 48000.0);
            }

            p->setPlayHead (nullptr);
            return buffer;
        };

        const auto reference = render (prepared);
        const auto longBlocks = render (4 * prepared);
        float largestDifference = 0.0f;

        for (int i = 0; i < reference.getNumSamples(); ++i)
            largestDifference = juce::jmax (largestDifference, std::abs (reference.getSample (0, i) - longBlocks.getSample (0, i)));

        // A near-silent reference would make the difference bound meaningless.
        EXPECT_GT (reference.getMagnitude (0, 0, reference.getNumSamples()), 0.01f);
        EXPECT_LT (largestDifference, 1.0e-4f);
    }
}

TEST (ShardexProcessor, TheHostsPositionIsAskedOnceAHostBlockWhateverTheSourcesAndPieces)
{
    // A wrapper's play head does real work for each question: the synced sources take what
    // the processor read for the host block, moved on to their piece.
    struct CountingPlayHead : juce::AudioPlayHead
    {
        // getPosition is const, so the count it keeps has to be mutable.
        juce::Optional<PositionInfo> getPosition() const override
        {
            ++questions;
            PositionInfo info;
            info.setIsPlaying (true);
            info.setBpm (128.0);
            info.setPpqPosition (3.3);
            return info;
        }

        mutable int questions = 0;
    };

    ScopedTestFolders folders;
    constexpr int prepared = 64;
    CountingPlayHead head;
    auto p = makePrepared (prepared);
    p->setPlayHead (&head);
    setParam (*p, "lfo0SyncOrFree", 1.0f);
    setParam (*p, "stepSequencer0SyncOrFree", 1.0f);

    for (const auto* source : { "LfoProcessor0", "LfoProcessor1", "StepSequencerProcessor0" })
        p->getModulationMatrix().addModulation (source, "dry");

    juce::AudioBuffer<float> buffer (2, 4 * prepared);
    juce::MidiBuffer midi;

    for (int hostBlock : { prepared, 4 * prepared })
    {
        // A host block of 64 is a single piece, while one of 256 is cut into four. Both must ask
        // the play head exactly once, whatever number of synced sources are connected.
        head.questions = 0;
        buffer.clear();
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, 0, hostBlock);
        p->processBlock (block, midi);
        EXPECT_EQ (head.questions, 1) << hostBlock;
    }

    p->setPlayHead (nullptr);
}

TEST (ShardexProcessor, APositionJumpWhilePlayingClearsTheDryDelay)
{
    struct Transport : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (true);
            info.setTimeInSamples (samples);
            return info;
        }

        juce::int64 samples = 0;
    };

    ScopedTestFolders folders;

    auto impulseComesBack = [] (juce::int64 jump)
    {
        Transport transport;
        auto p = makePrepared (512);
        p->setPlayHead (&transport);
        // With the wet path at -48 and the dry at 0 dB, an impulse of 1 comes back above 0.5 only
        // through the dry delay.
        setParam (*p, "wet", -48.0f);  // only the delayed dry signal is heard
        setParam (*p, "dry", 0.0f);

        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        float peak = 0.0f;

        for (int i = 0; i < 10; ++i)
        {
            block.clear();
            if (i == 0)
                block.setSample (0, 0, 1.0f);

            // Block 0 reports position 0 and block i reports 512 * i + jump. A nonzero jump is
            // therefore one step between blocks 0 and 1, after which positions advance evenly. For
            // example, 2049 - 512 makes block 1 report 2049 instead of 512.
            transport.samples = i == 0 ? 0 : 512 * i + jump;
            p->processBlock (block, midi);
            // Ten blocks are 5120 samples, past the 2400-sample delay, so an impulse that was not
            // cleared has come out by the end.
            peak = juce::jmax (peak, block.getMagnitude (0, 0, 512));
        }

        p->setPlayHead (nullptr);
        return peak > 0.5f;
    };

    EXPECT_TRUE (impulseComesBack (0));
    EXPECT_TRUE (impulseComesBack (2048 - 512));   // a step of exactly twice the dry capacity is no jump
    EXPECT_FALSE (impulseComesBack (2049 - 512));
    // A step backwards clears the delay too.
    EXPECT_FALSE (impulseComesBack (-100000));
}

TEST (ShardexProcessor, OutputDoesNotDependOnTheHostsBlockSize)
{
    ScopedTestFolders folders;
    constexpr int length = 12000;

    auto render = [] (int blockSize)
    {
        // Prepared at 8192, so every tested host size fits one piece, while the 12000-sample
        // reference is cut into 8192 and 3808.
        auto p = makePrepared (8192);
        // The default chain with a modulated level. The bit-crusher's stages are left out:
        // their per-sample formulas differ slightly from their per-block ones by design, so
        // where a smoothing ramp ends moves their output a little.
        p->getModulationMatrix().addModulation ("LfoProcessor0", "wet");

        juce::AudioBuffer<float> buffer (2, length);
        fillNoise (buffer, 9);
        buffer.applyGain (0.4f);
        process (*p, buffer, blockSize);
        return buffer;
    };

    const auto reference = render (length);  // one host block, run in prepared-size pieces

    // Sizes 1 and 17 are far below the prepared size and do not divide 12000 into whole pieces, so
    // short and uneven final blocks are tested as well.
    for (int blockSize : { 1, 17, 64, 512, 8192 })
    {
        const auto output = render (blockSize);
        float worst = 0.0f;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                worst = juce::jmax (worst, std::abs (output.getSample (ch, i) - reference.getSample (ch, i)));

        // Smoothing and fades run per sample whatever the block size; what remains is
        // rounding from per-block shortcuts.
        EXPECT_LE (worst, 1.0e-4f) << "block size " << blockSize;
    }
}

//==============================================================================
namespace
{
float peakOf (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            peak = std::isfinite (peak) ? juce::jmax (peak, std::abs (buffer.getSample (ch, i))) : peak;

    return peak;
}

/** The loudest output sample of a second of noise (infinite when any was not finite). */
float peakOfNoiseThrough (ShardexProcessor& p)
{
    float peak = 0.0f;

    // 93 rounds of 512 samples: 47616 samples, just under a second at 48 kHz.
    for (int round = 0; round < 48000 / 512; ++round)
    {
        juce::AudioBuffer<float> block (2, 512);
        fillNoise (block, round);
        block.applyGain (0.5f);
        // Each 512-sample block goes through process as one processBlock call, since it matches
        // the prepared size.
        process (p, block, 512);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                if (! std::isfinite (block.getSample (ch, i)))
                    return std::numeric_limits<float>::infinity();

        peak = juce::jmax (peak, peakOf (block));
    }

    return peak;
}
}

TEST (ShardexProcessor, ANonFiniteInputSampleIsSilenceAndAHugeOneLeavesTheOutputFinite)
{
    ScopedTestFolders folders;
    // Quiet NaN and both infinities must come out as if the sample were silence. 1e30 is finite,
    // so the output only has to stay finite.
    const float faults[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 1.0e30f };

    for (auto fault : faults)
    {
        // The same noise into two instances; one gets the faulty sample, the other silence there.
        auto faulty = makePrepared (256);
        auto clean = makePrepared (256);

        // 40 rounds of 256 samples run 10240 samples, so the fault in round 3 is followed well
        // past the 2400-sample delay.
        for (int round = 0; round < 40; ++round)
        {
            juce::AudioBuffer<float> a (2, 256), b (2, 256);
            fillNoise (a, round);
            fillNoise (b, round);
            // The clean instance gets exactly 0 where the faulty one gets its fault, and 0 in
            // every other round.
            b.setSample (0, 100, 0.0f);

            if (round == 3)
                a.setSample (0, 100, fault);
            else
                a.setSample (0, 100, 0.0f);

            juce::MidiBuffer midi;
            faulty->processBlock (a, midi);
            clean->processBlock (b, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                {
                    ASSERT_TRUE (std::isfinite (a.getSample (ch, i))) << fault << " round " << round;

                    // A non-finite sample is silence, exactly; a huge one only has to pass.
                    if (std::isinf (fault) || std::isnan (fault))
                    {
                        // Exact equality with the clean instance: nothing of a non-finite sample
                        // may leak into any later output.
                        ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << fault << " round " << round;
                    }
                }
        }

        // Bypassed, the same: the delay line it shares with processing stays clean.
        juce::AudioBuffer<float> bypassed (2, 256);
        fillNoise (bypassed, 99);
        bypassed.setSample (1, 7, fault);
        juce::MidiBuffer midi;
        faulty->processBlockBypassed (bypassed, midi);
        // The second of noise played after the bypassed block must be finite, showing that the
        // fault left nothing in the shared delay.
        EXPECT_TRUE (std::isfinite (peakOfNoiseThrough (*faulty))) << fault;
    }
}

TEST (ShardexProcessor, ANonFiniteSampleInEitherChannelAnywhereInTheBlockIsSilence)
{
    // The input is looked at four samples at a time and the rest one by one, for both channels
    // in one pass: a fault in the right channel, or in the rest after the groups of four, is
    // caught as one in the left channel's groups is.
    ScopedTestFolders folders;
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    // A block of 3 has no group of four, 16 has only groups, and 37 has nine groups and one more
    // sample. For 37, the last position (36) is in the remainder and the second-last (35) is in a
    // group.
    for (int blockSize : { 3, 16, 37 })
    {
        struct Fault { int channel, position; float value; };
        const Fault faults[] = { { 0, 0, nan }, { 1, 0, inf }, { 0, blockSize - 1, -inf }, { 1, blockSize - 1, nan },
                                 { 1, blockSize / 2, inf }, { 0, blockSize - 2, nan } };

        // Silence where the fault goes in the clean one; both go on alike after each fault.
        auto faulty = makePrepared (blockSize);
        auto clean = makePrepared (blockSize);
        // Each fault is followed until it has come out past the chain's latency.
        const auto rounds = faulty->getLatencySamples() / blockSize + 3;
        // The round count runs on across faults, so each block's noise seed differs from every
        // other.
        int round = 0;

        for (const auto& fault : faults)
        {
            for (int settle = 0; settle < rounds; ++settle, ++round)
            {
                juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
                fillNoise (a, round);
                fillNoise (b, round);
                // The fault goes in on the second round of its run (settle 1), so the round before
                // it and the rounds after it are compared too.
                a.setSample (fault.channel, fault.position, settle == 1 ? fault.value : 0.0f);
                b.setSample (fault.channel, fault.position, 0.0f);

                juce::MidiBuffer midi;
                faulty->processBlock (a, midi);
                clean->processBlock (b, midi);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        ASSERT_EQ (juce::readUnaligned<juce::uint32> (a.getReadPointer (ch, i)),
                                   juce::readUnaligned<juce::uint32> (b.getReadPointer (ch, i)))
                            << "block " << blockSize << ", channel " << fault.channel << ", at " << fault.position
                            << ", round " << round;
            }
        }
    }
}

TEST (ShardexProcessor, AWavetableOfNonFiniteOrHugeSamplesNeverReachesTheOutput)
{
    // Every other sample NaN, the rest 1e30: played as is, the output is NaN for good.
    std::vector<float> table (2048);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : 1.0e30f;

    auto element = [&]
    {
        // The wavetable element carries its samples as base64 of the raw floats, so they are
        // loaded exactly as given.
        juce::String xml ("<MORPHWAVETABLE path=\"gone.wav\" size=\"2048\" data=\"");
        xml << juce::MemoryBlock (table.data(), table.size() * sizeof (float)).toBase64Encoding() << "\" type=\"WAVETABLE\"/>";
        return xml;
    }();

    // The same table reaches the processor in three ways: as a float WAV in the shared waves
    // folder, inside saved state, and inside a user preset file.
    enum class Source { floatFile, state, preset };

    for (auto source : { Source::floatFile, Source::state, Source::preset })
    {
        ScopedTestFolders folders;
        const auto waves = folders.systemData.getChildFile ("presets/waves");
        const auto userPresets = folders.userData.getChildFile ("Quenby/Shardex/presets");

        if (source == Source::floatFile)
            writeFloatWav (waves.getChildFile ("bad.wav"), table);

        auto p = makePrepared (512);
        // Morph at 100 makes the wave-crusher use the loaded table.
        setParam (*p, WaveCrusherProcessor::morphId, 100.0f);

        if (source == Source::state)
        {
            // The element is wrapped in a Shardex root and turned into binary as a host's saved
            // state would be.
            auto state = juce::parseXML ("<Shardex>" + element + "</Shardex>");
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (*state, block);
            p->setStateInformation (block.getData(), (int) block.getSize());
        }
        else if (source == Source::preset)
        {
            const auto file = userPresets.getChildFile ("Bad Table.qzpreset");
            file.replaceWithText ("<Shardex company=\"Quenby\" version=\"1.1.4\"><PARAMS waveCrusherMorph=\"100\"/>" + element + "</Shardex>");
            p->getPresetManager()->getCurrentPreset().loadPresetFile (file, nullptr);
            // The preset must really have been loaded, not rejected, for this case to test
            // anything.
            ASSERT_EQ (p->getPresetManager()->getCurrentPreset().getPath(), file.getFullPathName());
        }

        // The table reaches the engines from the message thread once it has loaded.
        auto current = p->getWaveCrusher().getLoader().getCurrentWavetable();
        // The load is waited on for up to 5000 ms; a load that does not finish fails the case
        // rather than hanging it.
        ASSERT_TRUE (current != nullptr && current->waitUntilFinished (5000));
        ASSERT_TRUE (current->hasLoaded()) << (int) source;
        pumpMessages (100);

        const auto peak = peakOfNoiseThrough (*p);
        EXPECT_TRUE (std::isfinite (peak)) << (int) source;
        // Besides being finite, the output must stay below a peak of 4, so values of 1e30 in the
        // table cannot pass through.
        EXPECT_LT (peak, 4.0f) << (int) source;
    }
}
