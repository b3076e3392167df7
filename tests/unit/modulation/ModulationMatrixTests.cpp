/*
 * Tests the modulation matrix with a fixture of three modulatable 0..1 parameters (cutoff, drive,
 * lfoRate) as destinations and two scripted sources. Connections live as children of the fixture's
 * ValueTree; the matrix builds its connection list from them. Each processBlock runs the sources
 * and writes each connection's source samples, times its per-channel gain, into the destinations'
 * modulation buffers. The tests cover gains, depth ramps, the latency line, state save and load,
 * undo, the threads that touch the matrix, load caps, and destinations that a first write takes
 * over. Most tests run a few warm-up blocks so the depth and balance ramps settle before values
 * are checked.
 */
#include "unit/support/MatrixConnections.h"
#include "unit/support/ProductProcessor.h"
#include "unit/support/RealtimeProbe.h"
#include "unit/support/StubProcessor.h"
#include "unit/support/TestSupport.h"

#include "core/params/ParamsUtils.h"
#include "modulation/ModulationMatrix.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace shardex::test;
namespace ids = qz::ModulationIds;

namespace
{
/** Writes a settable value per channel; can carry a parameter of its own, which makes it a
    "modulated" source whenever a connection wrote into that parameter this block. */
class ValueSource : public qz::ModulationSource
{
public:
    explicit ValueSource (const juce::String& sourceName) : qz::ModulationSource (sourceName, sourceName) {}

    // Counts as modulated only while some connection wrote into ownParameter during the last
    // block; the matrix then runs this source one sample at a time (see
    // SourceWithModulatedParametersRunsSampleBySample).
    bool hasModulatedParameters() override
    {
        return ownParameter != nullptr && ! ownParameter->modulationBuffer.hasBeenCleared();
    }

    void reset() override {}
    void prepare (int, float) override {}

    // Fills [start, start + n) of both channels with one value per sample. When values is empty it
    // uses the fixed value; otherwise it cycles values from index start + i + offset. Tests set
    // offset to their running sample count t, so sample i of a range carries values[(t + i) %
    // size]. calls and lastLength record how the matrix split its work.
    void process (float* const* channels, int start, int n, int) override
    {
        ++calls;
        lastLength = n;

        for (int i = 0; i < n; ++i)
        {
            const auto v = values.empty() ? value : values[(size_t) ((start + i + offset) % (int) values.size())];
            channels[0][start + i] = v;
            channels[1][start + i] = v;
        }
    }

    float value = 1.0f;
    std::vector<float> values;
    int offset = 0;
    int calls = 0, lastLength = 0;
    // Set only for the LFO source, to lfoRate, so that a connection into lfoRate makes that source
    // modulated.
    qz::ExtendedParamWithIDModulatable* ownParameter = nullptr;
};

// Prepared block size: ranges longer than this are refused (see
// RangeLongerThanThePreparedBlockIsRefusedWithoutWriting).
constexpr int blockSize = 128;

// The undo manager is handed to the matrix for the undo tests. The LFO source owns lfoRate, so a
// connection into lfoRate feeds that source itself.
struct MatrixFixture : ::testing::Test
{
    MatrixFixture()
    {
        for (auto id : { "cutoff", "drive", "lfoRate" })
        {
            auto* p = qz::ParamsUtils::createAndAddFloatParam (proc.tree, id, id, { 0.0f, 1.0f }, "", 2, 0.0f,
                                                                false, true, false, 1);
            // Each parameter is wrapped as a modulatable destination whose display name is "Group
            // > " plus its id, then registered with the matrix.
            params.push_back (std::make_unique<qz::ExtendedParamWithIDModulatable> (proc.tree, p, juce::String ("Group > ") + id));
            matrix->addDestination (params.back().get());
        }

        // Without a state the tree's timer would flush parameter values into nothing.
        proc.tree.state = juce::ValueTree ("Stub");

        // The sources are added only after all three destinations exist, and prepareToPlay then
        // sizes the matrix for 128-sample blocks at 48 kHz; tests that raise maxLatency prepare
        // again.
        lfo.ownParameter = params[2].get();
        matrix->addSource (&lfo);
        matrix->addSource (&env);
        matrix->prepareToPlay (blockSize, 48000.0);
    }

    ~MatrixFixture() override
    {
        // The matrix goes first, before any member. Otherwise lfo and env, which are registered
        // with it and declared after it, would be destroyed while it still exists.
        matrix.reset();
    }

    qz::ModulationDestination& dest (int i) { return *params[(size_t) i]; }

    /** Runs one block and returns the destination's channels. */
    std::vector<float> run (int destinationIndex, int channel = 0, int n = blockSize)
    {
        // A refused range fails the test here. A buffer still marked cleared means no connection
        // wrote the destination this block, and it is returned as n zeros.
        EXPECT_TRUE (matrix->processBlock (audio, 2, midi, n));
        const auto& b = dest (destinationIndex).modulationBuffer;

        if (b.hasBeenCleared())
            return std::vector<float> ((size_t) n, 0.0f);

        return { b.getReadPointer (channel), b.getReadPointer (channel) + n };
    }

    juce::ValueTree connect (const juce::String& from, const juce::String& to, double d, double p)
    {
        // d is the depth and p the panning (balance). The returned row can be passed back to
        // setConnectionProperty.
        return shardex::test::connectThroughMatrix (*matrix, from, to, d, p);
    }

    StubProcessor proc;
    juce::UndoManager undo;
    juce::ValueTree tree { qz::ModulationIds::matrix };
    std::vector<std::unique_ptr<qz::ExtendedParamWithIDModulatable>> params;
    std::unique_ptr<qz::ModulationMatrix> matrix = std::make_unique<qz::ModulationMatrix> (tree, &undo);
    ValueSource lfo { "LfoProcessor0" }, env { "EnvProcessor0" };
    juce::AudioBuffer<float> audio { 2, blockSize };
    juce::MidiBuffer midi;
};

std::unique_ptr<juce::XmlElement> saved (qz::ModulationMatrix& m)
{
    // Returns a copy of the first element the matrix appended under a fresh PRESET root, or null
    // if it appended nothing.
    juce::XmlElement root ("PRESET");
    m.appendStateTo (root);
    return root.getChildElement (0) != nullptr ? std::make_unique<juce::XmlElement> (*root.getChildElement (0)) : nullptr;
}
}

TEST_F (MatrixFixture, ConnectionGainFollowsDepthAndBalance)
{
    struct Case { double depth, panning; float left, right; };
    // With the source at 1, the output equals the gain. A positive panning p lowers the left gain
    // to depth × (1 - p), and a negative one lowers the right to depth × (1 + p). For example,
    // depth 0.25 with panning -0.5 gives 0.25 on the left and 0.25 × 0.5 = 0.125 on the right.
    const Case cases[] = {
        { 1.0, 0.0, 1.0f, 1.0f },
        { 1.0, 0.5, 0.5f, 1.0f },
        { 1.0, -1.0, 1.0f, 0.0f },
        { -0.5, 0.0, -0.5f, -0.5f },
        { 0.25, -0.5, 0.25f, 0.125f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.depth) + " / " + juce::String (c.panning));
        // Each case starts from an empty tree so only its own connection contributes.
        tree.removeAllChildren (nullptr);
        connect ("LfoProcessor0", "cutoff", c.depth, c.panning);

        for (int i = 0; i < 4; ++i)  // the ramps settle from 0 in under 256 samples
            run (0);

        EXPECT_FLOAT_EQ (run (0, 0).back(), c.left);
        EXPECT_FLOAT_EQ (run (0, 1).back(), c.right);
    }
}

TEST_F (MatrixFixture, SettledGainsFollowStepsTooSmallToRamp)
{
    // Steps within the ramps' epsilon land at once: the very next block carries them.
    auto c = connect ("LfoProcessor0", "cutoff", 0.5, 0.0);

    for (int i = 0; i < 4; ++i)
        run (0);

    struct Step { double depth, panning; float left, right; };
    // Each step moves depth or panning by less than the ramp epsilon. For example, 0.505 with
    // panning 0.008 gives a left gain of 0.505 × (1 - 0.008). The first and last samples of the
    // very next block both hold the target.
    const Step steps[] = {
        { 0.505, 0.0, 0.505f, 0.505f },
        { 0.505, 0.008, 0.505f * 0.992f, 0.505f },
        { 0.5, 0.008, 0.5f * 0.992f, 0.5f },
        { 0.5, 0.0, 0.5f, 0.5f },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.depth) + " / " + juce::String (step.panning));
        matrix->setConnectionProperty (c, ids::depth, step.depth, nullptr);
        matrix->setConnectionProperty (c, ids::panning, step.panning, nullptr);
        const auto left = run (0, 0);
        EXPECT_FLOAT_EQ (left.front(), step.left);
        EXPECT_FLOAT_EQ (left.back(), step.left);
        EXPECT_FLOAT_EQ (run (0, 1).front(), step.right);
    }
}

TEST_F (MatrixFixture, DepthRampsByTheEpsilonAndZeroDepthStopsAtOnce)
{
    auto c = connect ("LfoProcessor0", "cutoff", 0.2, 0.0);
    run (0); run (0);

    matrix->setConnectionProperty (c, ids::depth, 0.8, nullptr);
    const auto values = run (0);

    // From 0.2 to 0.8 the depth moves 0.01 per sample: sample 0 holds 0.21 and sample 58 holds
    // 0.79. From sample 59 on it sits at 0.8, i.e. after 60 steps.
    EXPECT_NEAR (values[0], 0.21f, 1.0e-5f);
    EXPECT_NEAR (values[58], 0.79f, 1.0e-4f);
    EXPECT_FLOAT_EQ (values[59], 0.8f);
    EXPECT_FLOAT_EQ (values[100], 0.8f);

    // A settled connection set to 0 contributes nothing from the next block on.
    matrix->setConnectionProperty (c, ids::depth, 0.0, nullptr);
    run (0);
    // A cleared buffer shows that nothing was written, not that zeros were written.
    EXPECT_TRUE (dest (0).modulationBuffer.hasBeenCleared());

    // ...and ramps from where it stopped when it comes back.
    matrix->setConnectionProperty (c, ids::depth, 0.3, nullptr);
    // The first sample is 0.79, one 0.01 step down from 0.8: the ramp kept its last value while
    // the connection was off instead of restarting from 0.
    EXPECT_NEAR (run (0)[0], 0.79f, 1.0e-4f);
}

TEST_F (MatrixFixture, TwoConnectionsIntoOneParameterAddAndUnresolvedOnesAreInert)
{
    lfo.value = 0.25f;
    env.value = 0.5f;
    connect ("LfoProcessor0", "cutoff", 1.0, 0.0);
    connect ("EnvProcessor0", "cutoff", 1.0, 0.0);
    connect ("NoSuchSource", "drive", 1.0, 0.0);
    connect ("EnvProcessor0", "noSuchParameter", 1.0, 0.0);

    for (int i = 0; i < 3; ++i)
        run (0);

    // 0.25 from the LFO plus 0.5 from the envelope, both at depth 1, gives 0.75. The rows naming
    // an unknown source or destination stay in the tree (four children) but write nothing, as
    // drive's cleared buffer shows.
    EXPECT_FLOAT_EQ (run (0).back(), 0.75f);
    EXPECT_TRUE (dest (1).modulationBuffer.hasBeenCleared());
    EXPECT_EQ (tree.getNumChildren(), 4);
}

TEST_F (MatrixFixture, ConnectionIsDelayedByItsDestinationsLatency)
{
    dest (0).maxLatency = 64;
    // Preparing again after raising maxLatency sizes the destination's delay line for 64 samples.
    matrix->prepareToPlay (blockSize, 48000.0);
    connect ("LfoProcessor0", "cutoff", 1.0, 0.0);
    dest (0).latency = 64;

    lfo.value = 0.0f;
    for (int i = 0; i < 4; ++i)
        run (0);

    lfo.value = 1.0f;  // a step at the start of this block
    auto values = run (0);
    // The step made at the block start shows up 64 samples later: samples 0..63 still carry the
    // previous 0.
    EXPECT_FLOAT_EQ (values[63], 0.0f);
    EXPECT_FLOAT_EQ (values[64], 1.0f);

    // A latency beyond what was prepared for is held at the line's length, never grown here.
    dest (0).latency = 10000;
    ScopedRealtimeProbe probe;
    matrix->processBlock (audio, 2, midi, blockSize);
    // Processing a latency far beyond maxLatency must still make no allocation on this thread.
    EXPECT_EQ (probe.allocations(), 0);
}

TEST_F (MatrixFixture, DelayedConnectionIsTheSourceShiftedByTheLatencyWhateverTheRangesAndWraps)
{
    // Ranges shorter and longer than the latency, ranges that wrap in the line and ones that
    // read across its end, and latency changes on the fly: every sample is the source's
    // sample of `latency` earlier, times the channel's gain, exactly.
    dest (0).maxLatency = 64;
    matrix->prepareToPlay (blockSize, 48000.0);
    connect ("LfoProcessor0", "cutoff", 0.5, 0.5);  // gains 0.25 left and 0.5 right

    for (int i = 0; i < 997; ++i)
        lfo.values.push_back ((float) i * 0.001f + 0.25f);

    // The source's value at absolute sample t, with the same wrap over the 997 values that
    // ValueSource applies to start + offset.
    const auto sourceAt = [this] (int t) { return lfo.values[(size_t) (t % (int) lfo.values.size())]; };
    const int settled = 2 * blockSize;  // the depth and balance ramps are done by then
    int t = 0;

    // Settled at a latency, and every stretch at latency 0 below shorter than the line (128 +
    // 64 + 1), which would let the line go (see the next test).
    dest (0).latency = 64;

    for (; t < settled; t += blockSize)
    {
        lfo.offset = t;
        run (0);
    }

    for (const int latency : { 0, 3, 16, 40, 64, 1, 0 })
    {
        dest (0).latency = latency;

        // One pass of 16 + 37 + 5 + 128 = 186 samples at latency 0 stays under the line's 193.
        // Every other latency runs three rounds of eight ranges, some shorter and some longer than
        // the latency itself.
        const auto ranges = latency == 0 ? std::vector<int> { 16, 37, 5, 128 }
                                         : std::vector<int> { 16, 37, 5, 128, 64, 1, 100, 63 };

        for (int round = 0; round < (latency == 0 ? 1 : 3); ++round)
        {
            for (const int n : ranges)
            {
                SCOPED_TRACE ("latency " + juce::String (latency) + ", range of " + juce::String (n) + " at " + juce::String (t));
                lfo.offset = t;
                ASSERT_TRUE (matrix->processBlock (audio, 2, midi, n));
                const auto& b = dest (0).modulationBuffer;

                for (int i = 0; i < n; ++i)
                {
                    // Compared exactly: the sample from `latency` earlier times the channel's
                    // gain, with no smoothing in between. t + i - latency is never negative,
                    // because t is already 256 when this loop starts.
                    ASSERT_EQ (b.getSample (0, i), sourceAt (t + i - latency) * 0.25f) << i;
                    ASSERT_EQ (b.getSample (1, i), sourceAt (t + i - latency) * 0.5f) << i;
                }

                t += n;
            }
        }
    }
}

TEST_F (MatrixFixture, ALongStretchAtLatencyZeroLeavesTheLineAloneAndALaterLatencyStartsFromSilence)
{
    // The line holds a block and the largest latency plus one (128 + 64 + 1). At latency 0
    // for longer than that the connection writes straight into the destination, exactly as
    // through the line; a latency that comes then starts from a silent line, as after prepare.
    dest (0).maxLatency = 64;
    matrix->prepareToPlay (blockSize, 48000.0);
    connect ("LfoProcessor0", "cutoff", 0.5, 0.5);  // gains 0.25 left and 0.5 right

    for (int i = 0; i < 997; ++i)
        lfo.values.push_back ((float) i * 0.001f + 0.25f);

    const auto sourceAt = [this] (int t) { return lfo.values[(size_t) (t % (int) lfo.values.size())]; };
    int t = 0;

    const auto runRange = [&] (int n, int latency, int silentUntil)
    {
        SCOPED_TRACE ("latency " + juce::String (latency) + ", range of " + juce::String (n) + " at " + juce::String (t));
        lfo.offset = t;
        ASSERT_TRUE (matrix->processBlock (audio, 2, midi, n));
        const auto& b = dest (0).modulationBuffer;

        for (int i = 0; i < n; ++i)
        {
            // Samples before silentUntil must read exactly 0. These are the line's silent start,
            // not the source.
            const auto silent = t + i < silentUntil;
            ASSERT_EQ (b.getSample (0, i), silent ? 0.0f : sourceAt (t + i - latency) * 0.25f) << i;
            ASSERT_EQ (b.getSample (1, i), silent ? 0.0f : sourceAt (t + i - latency) * 0.5f) << i;
        }

        t += n;
    };

    for (int i = 0; i < 4; ++i)  // the ramps settle within the first two blocks
    {
        lfo.offset = t;
        run (0);
        t += blockSize;
    }

    // 16 + 37 + 5 + 128 + 64 + 1 + 100 + 63 = 414 samples at latency 0, well past the line's 193,
    // so the connection ends up writing straight into the destination.
    for (const int n : { 16, 37, 5, 128, 64, 1, 100, 63 })
        runRange (n, 0, 0);

    dest (0).latency = 40;
    // The line restarts silent at this point, so the first 40 samples after the switch read 0
    // before the delayed source appears.
    const auto silentUntil = t + 40;

    for (const int n : { 16, 37, 5, 128, 64 })
        runRange (n, 40, silentUntil);
}

TEST_F (MatrixFixture, AddModulationFillsTheEmptyRowOnceAndNeverDuplicates)
{
    // An empty connection row marked inactive. It must have a uuid as soon as it is appended, and
    // that uuid must survive being filled.
    auto placeholder = juce::ValueTree (qz::ModulationIds::connection);
    tree.appendChild (placeholder, nullptr);
    placeholder.setProperty (ids::active, false, nullptr);
    const auto rowUuid = placeholder[ids::uuid].toString();
    ASSERT_TRUE (rowUuid.isNotEmpty());

    matrix->addModulation ("LfoProcessor0", "cutoff");
    // The repeated call finds the pair already present and adds nothing.
    matrix->addModulation ("LfoProcessor0", "cutoff");

    ASSERT_EQ (tree.getNumChildren(), 1);
    auto row = tree.getChild (0);
    EXPECT_EQ (row[ids::source].toString(), "LfoProcessor0");
    EXPECT_EQ ((double) row[ids::depth], 1.0);
    // Filling the row removes the active property rather than setting it to true.
    EXPECT_FALSE (row.hasProperty (ids::active));
    EXPECT_EQ (row[ids::uuid].toString(), rowUuid);

    run (0); run (0);
    EXPECT_FLOAT_EQ (run (0).back(), 1.0f);  // reads as active again

    matrix->addModulation ("EnvProcessor0", "cutoff");
    EXPECT_EQ (tree.getNumChildren(), 2);
    // findModulation is static and searches the given tree for the exact source and destination
    // pair.
    EXPECT_TRUE (qz::ModulationMatrix::findModulation (tree, "EnvProcessor0", "cutoff"));
    EXPECT_FALSE (qz::ModulationMatrix::findModulation (tree, "EnvProcessor0", "drive"));
}

TEST_F (MatrixFixture, StatePieceRoundTripsAndAcceptsCapitals)
{
    matrix->addModulation ("LfoProcessor0", "cutoff");
    matrix->setConnectionProperty (tree.getChild (0), ids::panning, -0.25, nullptr);
    matrix->addModulation ("EnvProcessor0", "drive");

    auto element = saved (*matrix);
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), "MODULATIONS");
    EXPECT_EQ (element->getStringAttribute ("type"), "MODULATIONS");
    auto* m = element->getChildByName ("matrix");
    ASSERT_NE (m, nullptr);
    ASSERT_EQ (m->getNumChildElements(), 2);
    auto* first = m->getChildElement (0);
    // Saved attributes keep a fixed order, with source first and destination second.
    EXPECT_EQ (first->getAttributeName (0), "source");
    EXPECT_EQ (first->getAttributeName (1), "destination");
    EXPECT_EQ (first->getStringAttribute ("panning"), "-0.25");

    juce::ValueTree otherTree (qz::ModulationIds::matrix);
    qz::ModulationMatrix other (otherTree, nullptr);
    other.addSource (&lfo);
    other.addSource (&env);
    for (auto& p : params)
        other.addDestination (p.get());

    juce::XmlElement root ("PRESET");
    root.addChildElement (new juce::XmlElement (*element));
    // Renaming the inner element to MATRIX checks that restoring matches it in capitals too.
    root.getChildElement (0)->getChildElement (0)->setTagName ("MATRIX");
    ASSERT_TRUE (other.restoreStateFrom (root));

    ASSERT_EQ (otherTree.getNumChildren(), 2);
    // The restored row must equal the original in every property, including the -0.25 panning.
    EXPECT_TRUE (otherTree.getChild (0).isEquivalentTo (tree.getChild (0)));

    // A piece without a matrix element leaves the connections alone.
    juce::XmlElement empty ("MODULATIONS");
    other.loadState (empty);
    EXPECT_EQ (otherTree.getNumChildren(), 2);
}

TEST_F (MatrixFixture, UnreadableOrOutOfRangeAmountsFromFilesAreRefused)
{
    struct Case { const char* text; double expected; };
    // Text that is not a finite number loads as 0, and finite values are clamped to -1..1. The
    // same text goes into both depth and panning.
    const Case cases[] = { { "nan", 0.0 }, { "inf", 0.0 }, { "-inf", 0.0 }, { "garbage", 0.0 },
                           { "2.5", 1.0 }, { "-7", -1.0 }, { "0.5", 0.5 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto xml = juce::parseXML (juce::String ("<MODULATIONS type=\"MODULATIONS\"><matrix>"
                                                 "<connection source=\"LfoProcessor0\" destination=\"cutoff\" depth=\"")
                                   + c.text + "\" panning=\"" + c.text + "\"/></matrix></MODULATIONS>");
        matrix->loadState (*xml);
        ASSERT_EQ (tree.getNumChildren(), 1);
        EXPECT_EQ ((double) tree.getChild (0)[ids::depth], c.expected);
        EXPECT_EQ ((double) tree.getChild (0)[ids::panning], c.expected);

        for (int i = 0; i < 4; ++i)
            run (0);

        // Even with panning at its extremes after the ramps settle, the right channel holds only
        // finite values.
        for (auto v : run (0, 1))
            ASSERT_TRUE (std::isfinite (v));
    }
}

TEST_F (MatrixFixture, TextInsideTheMatrixIsDroppedAndItsConnectionsLoad)
{
    auto xml = juce::parseXML ("<MODULATIONS type=\"MODULATIONS\"><matrix>stray text"
                               "<connection source=\"LfoProcessor0\" destination=\"cutoff\" depth=\"0.5\">inner</connection>"
                               "</matrix></MODULATIONS>");
    matrix->loadState (*xml);

    ASSERT_EQ (tree.getNumChildren(), 1);
    EXPECT_EQ (tree.getChild (0)[qz::ModulationIds::source].toString(), "LfoProcessor0");
    EXPECT_EQ ((double) tree.getChild (0)[ids::depth], 0.5);
    // Neither the stray text in the matrix nor the text inside the connection becomes a child of
    // the loaded row.
    EXPECT_EQ (tree.getChild (0).getNumChildren(), 0);
}

TEST_F (MatrixFixture, StateLoadedOffTheMessageThreadWaitsAndIsSavedWhilePending)
{
    matrix->addModulation ("LfoProcessor0", "cutoff");

    auto xmlFor = [] (const char* destinationId)
    {
        return juce::parseXML (juce::String ("<MODULATIONS><matrix><connection source=\"EnvProcessor0\" destination=\"")
                               + destinationId + "\" depth=\"0.5\"/></matrix></MODULATIONS>");
    };

    auto first = xmlFor ("drive");
    auto second = xmlFor ("lfoRate");
    // Loads from a thread other than the message thread are deferred. Of the two made in a row,
    // only the second (lfoRate) is pending afterwards.
    std::thread loader ([&] { matrix->loadState (*first); matrix->loadState (*second); });
    loader.join();

    // Not applied yet, but a save meanwhile writes what is about to be applied.
    EXPECT_EQ (tree.getChild (0)[qz::ModulationIds::source].toString(), "LfoProcessor0");
    auto pending = saved (*matrix);
    EXPECT_EQ (pending->getChildElement (0)->getChildElement (0)->getStringAttribute ("destination"), "lfoRate");

    // Running the message loop applies the pending load. It replaces the LFO row with the single
    // lfoRate row and gives that row a uuid.
    pumpMessages (50);
    ASSERT_EQ (tree.getNumChildren(), 1);
    EXPECT_EQ (tree.getChild (0)[ids::destination].toString(), "lfoRate");
    EXPECT_TRUE (tree.getChild (0)[ids::uuid].toString().isNotEmpty());
}

TEST_F (MatrixFixture, UndoAndRedoFollowConnectionsAcrossStateLoads)
{
    matrix->addModulation ("LfoProcessor0", "cutoff");
    auto xml = saved (*matrix);

    // A preset load replaces every child object; edits made afterwards undo and redo.
    matrix->loadState (*xml);
    // The history is cleared after the load, so the first undo below reverses the add and not the
    // load.
    undo.clearUndoHistory();

    undo.beginNewTransaction();
    matrix->addModulation ("EnvProcessor0", "drive");
    undo.beginNewTransaction();
    matrix->setConnectionProperty (tree.getChild (0), ids::depth, 0.5, &undo);
    matrix->setConnectionProperty (tree.getChild (0), ids::depth, 0.25, &undo);  // one step with the one before
    undo.beginNewTransaction();
    // Removes the EnvProcessor0 row added in the first transaction.
    matrix->removeConnection (tree.getChild (1));
    ASSERT_EQ (tree.getNumChildren(), 1);

    // Undo walks back through the three transactions: the removal, then both depth edits at once
    // (back to 1.0), then the add.
    undo.undo();
    ASSERT_EQ (tree.getNumChildren(), 2);
    EXPECT_EQ (tree.getChild (1)[ids::source].toString(), "EnvProcessor0");
    undo.undo();
    EXPECT_EQ ((double) tree.getChild (0)[ids::depth], 1.0);
    undo.undo();
    EXPECT_EQ (tree.getNumChildren(), 1);

    undo.redo();
    EXPECT_EQ (tree.getNumChildren(), 2);
    undo.redo();
    EXPECT_EQ ((double) tree.getChild (0)[ids::depth], 0.25);
    undo.redo();
    EXPECT_EQ (tree.getNumChildren(), 1);
    EXPECT_EQ (tree.getChild (0)[qz::ModulationIds::source].toString(), "LfoProcessor0");

    // Undoing an add after a load that did not contain it touches nothing else.
    undo.beginNewTransaction();
    matrix->addModulation ("EnvProcessor0", "lfoRate");
    // The reload restores the saved single cutoff row. Undoing the lfoRate add must leave that row
    // as it is.
    matrix->loadState (*xml);
    EXPECT_TRUE (undo.undo());
    ASSERT_EQ (tree.getNumChildren(), 1);
    EXPECT_EQ (tree.getChild (0)[ids::destination].toString(), "cutoff");
}

TEST_F (MatrixFixture, EditsMarkThePresetChanged)
{
    // Counts notifications sent to preset state listeners. Both an add and a property edit must
    // send at least one.
    struct Counter : corvel::PresetStateManager::Listener
    {
        void presetStateChanged (corvel::PresetStateManager*) override { ++count; }
        int count = 0;
    } counter;

    matrix->addListener (&counter);
    matrix->addModulation ("LfoProcessor0", "cutoff");
    EXPECT_GT (counter.count, 0);

    counter.count = 0;
    matrix->setConnectionProperty (tree.getChild (0), ids::depth, 0.5, nullptr);
    EXPECT_GT (counter.count, 0);
    matrix->removeListener (&counter);
}

TEST_F (MatrixFixture, SourceWithModulatedParametersRunsSampleBySample)
{
    connect ("EnvProcessor0", "lfoRate", 1.0, 0.0);  // feeds the LFO's own parameter
    connect ("LfoProcessor0", "cutoff", 1.0, 0.0);   // from the LFO, after the feeding one
    run (0);

    lfo.calls = 0;
    lfo.values = { 0.1f, 0.2f, 0.3f, 0.4f };
    for (int i = 0; i < 3; ++i)
        run (0);

    EXPECT_EQ (lfo.lastLength, 1);
    // Three blocks of 128 one-sample calls give 384 calls.
    EXPECT_EQ (lfo.calls, 3 * blockSize);
    const auto values = run (0);
    // With offset 0, each one-sample call at s writes values[s % 4], so sample 1 carries 0.2 and
    // sample 2 carries 0.3.
    EXPECT_FLOAT_EQ (values[1], 0.2f);
    EXPECT_FLOAT_EQ (values[2], 0.3f);

    // With no connection at all, nothing is written, and a source runs once per block only
    // while it is shown.
    tree.removeAllChildren (nullptr);
    run (0);
    lfo.calls = 0;
    run (0);
    EXPECT_EQ (lfo.calls, 0);
    EXPECT_TRUE (dest (0).modulationBuffer.hasBeenCleared());

    // While this object lives the source counts as shown, which brings back exactly one
    // whole-block call even with no connection.
    const qz::ModulationSource::DisplayUse shown { lfo };
    run (0);
    EXPECT_EQ (lfo.calls, 1);
}

TEST_F (MatrixFixture, AudioThreadNeitherAllocatesNorLocksNorFreesConnections)
{
    // Eight connections alternate between the two sources, and take drive whenever i is a multiple
    // of 3.
    for (int i = 0; i < 8; ++i)
        connect (i % 2 ? "LfoProcessor0" : "EnvProcessor0", i % 3 ? "cutoff" : "drive", 0.5, 0.25);

    run (0);
    auto removed = tree.getChild (0);
    qz::Modulation::Ptr held;

    // Keeps a reference to the connection object of the row about to be removed, so its count can
    // be checked later.
    for (auto* c : matrix->getConnections())
        if (c->state == removed)
            held = c;

    ASSERT_NE (held, nullptr);
    matrix->removeConnection (removed);  // the audio thread still holds the previous list

    int allocations = -1, locks = -1;
    std::thread audioThread ([&]
    {
        ScopedRealtimeProbe probe;
        matrix->processBlock (audio, 2, midi, blockSize);  // picks up the new list, hands back the old
        matrix->processBlock (audio, 2, midi, blockSize);
        allocations = probe.allocations();
        locks = probe.locks();
    });
    audioThread.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);

    // The returned list still holds the removed connection until the message thread frees it.
    EXPECT_EQ (held->getReferenceCount(), 2);
    matrix->collectRetiredLists();
    EXPECT_EQ (held->getReferenceCount(), 1);
}

TEST_F (MatrixFixture, ConnectionEditedWhileAudioRunsNeverCrashes)
{
    // The message thread points a live connection at valid and unknown names, changes its
    // depth, and undoes and redoes, while the audio thread processes without pause.
    connect ("LfoProcessor0", "cutoff", 1.0, 0.0);
    std::atomic<bool> running { true };
    std::atomic<long> blocks { 0 };

    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer events;

        while (running.load())
        {
            matrix->processBlock (buffer, 2, events, blockSize);
            ++blocks;
        }
    });

    const juce::StringArray sources { "LfoProcessor0", "EnvProcessor0", "NoSuchSource", "" };
    const juce::StringArray destinations { "cutoff", "drive", "lfoRate", "noSuchParameter", "" };
    juce::Random random (7);
    const auto end = juce::Time::getMillisecondCounter() + 2000;

    while (juce::Time::getMillisecondCounter() < end)
    {
        auto c = tree.getChild (0);

        // One of three edits, an undo, a redo, or a new transaction. The names picked include
        // unknown ones and the empty string.
        switch (random.nextInt (6))
        {
            case 0: matrix->setConnectionProperty (c, ids::source, sources[random.nextInt (sources.size())], &undo); break;
            case 1: matrix->setConnectionProperty (c, ids::destination, destinations[random.nextInt (destinations.size())], &undo); break;
            case 2: matrix->setConnectionProperty (c, ids::depth, random.nextDouble() * 2.0 - 1.0, &undo); break;
            case 3: undo.undo(); break;
            case 4: undo.redo(); break;
            default: undo.beginNewTransaction(); break;
        }

        // Undo can remove the only row. Adding it back keeps tree.getChild (0) valid for the next
        // edit.
        if (tree.getNumChildren() == 0)
            connect ("LfoProcessor0", "cutoff", 1.0, 0.0);
    }

    running.store (false);
    audioThread.join();
    EXPECT_GT (blocks.load(), 0);
    // Frees the lists the audio thread handed back, before the fixture is torn down.
    matrix->collectRetiredLists();
}

TEST_F (MatrixFixture, ConnectionsDroppedWhileAHostThreadPreparesAreReleasedOnTheMessageThread)
{
    // A connection's last release removes its tree listener: it must happen on the message
    // thread. Each connection carries a property whose value notes the thread that frees it
    // (the connection's tree goes with the connection).
    struct ReleaseProbe : juce::ReferenceCountedObject
    {
        explicit ReleaseProbe (std::atomic<int>& count) : offMessageThread (count) {}
        ~ReleaseProbe() override
        {
            // Counts each probe destroyed on any thread other than the message thread.
            if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
                ++offMessageThread;
        }
        std::atomic<int>& offMessageThread;
    };

    std::atomic<int> releasedOffMessageThread { 0 };
    std::atomic<bool> running { true };
    std::atomic<long> preparations { 0 };

    auto addProbed = [&]
    {
        juce::ValueTree child (qz::ModulationIds::connection);
        child.setProperty (ids::source, "LfoProcessor0", nullptr);
        child.setProperty (ids::destination, "cutoff", nullptr);
        child.setProperty ("probe", juce::var (new ReleaseProbe (releasedOffMessageThread)), nullptr);
        tree.appendChild (child, nullptr);
    };

    for (int i = 0; i < 200; ++i)
        addProbed();

    std::thread hostThread ([&]
    {
        while (running.load())
        {
            // The host thread prepares the matrix over and over while the message thread edits the
            // rows below.
            matrix->prepareToPlay (blockSize, 48000.0);
            ++preparations;
        }
    });

    juce::Random random (11);
    const auto end = juce::Time::getMillisecondCounter() + 2000;

    while (juce::Time::getMillisecondCounter() < end)
    {
        // Removes a random row and adds a new probed one, so the count stays at 200, then frees
        // handed-back lists on this thread.
        tree.removeChild (random.nextInt (tree.getNumChildren()), nullptr);
        addProbed();
        matrix->collectRetiredLists();
    }

    running.store (false);
    hostThread.join();
    tree.removeAllChildren (nullptr);
    matrix->collectRetiredLists();

    EXPECT_GT (preparations.load(), 0);
    // No probe, and so no connection tree, was destroyed on the host thread.
    EXPECT_EQ (releasedOffMessageThread.load(), 0);
}

TEST_F (MatrixFixture, ALoadedListIsCappedAtTheDistinctPairsWithANoteInTheLog)
{
    struct LogCapture : juce::Logger
    {
        void logMessage (const juce::String& message) override { messages.add (message); }
        juce::StringArray messages;
    };

    // Sources times destinations: 2 × 3 = 6 distinct pairs here.
    const auto cap = matrix->getSourceNames().size() * matrix->getDestinationIDs().size();
    juce::XmlElement state ("MODULATIONS");
    auto* list = state.createNewChildElement ("matrix");

    for (int i = 0; i < cap + 9; ++i)
    {
        auto* c = list->createNewChildElement ("connection");
        // Rows pick their pair as (i % 2, i % 3). The 15 rows therefore repeat the six pairs, and
        // the load has to drop the duplicates.
        c->setAttribute ("source", matrix->getSourceNames()[i % 2]);
        c->setAttribute ("destination", matrix->getDestinationIDs()[i % 3]);
        c->setAttribute ("depth", 0.5);
    }

    LogCapture log;
    juce::Logger::setCurrentLogger (&log);
    matrix->loadState (state);
    juce::Logger::setCurrentLogger (nullptr);

    EXPECT_EQ (tree.getNumChildren(), cap);
    EXPECT_EQ (matrix->getConnections().size(), cap);
    ASSERT_EQ (log.messages.size(), 1);
    // Exactly one log message, and it mentions the 15 rows that the state held.
    EXPECT_TRUE (log.messages[0].contains (juce::String (cap + 9))) << log.messages[0];

    // A list within the cap (the one just saved) loads whole, without a note.
    juce::Logger::setCurrentLogger (&log);
    matrix->loadState (*saved (*matrix));
    juce::Logger::setCurrentLogger (nullptr);
    EXPECT_EQ (tree.getNumChildren(), cap);
    // Still one message: loading a list within the cap adds no note.
    EXPECT_EQ (log.messages.size(), 1);
}

TEST_F (MatrixFixture, ABlockDuringALoadSeesTheOldConnectionsOrAllTheNewOnes)
{
    // Blocks run while the loaded list is built, one per connection removed or added: each
    // must see the old list (one connection at depth 1) or the whole new one (five: both
    // sources at 0.1 and 0.4, and three unfinished rows).
    connect ("LfoProcessor0", "cutoff", 1.0, 0.0);
    for (int i = 0; i < 4; ++i)
        run (0);

    juce::XmlElement state ("MODULATIONS");
    auto* list = state.createNewChildElement ("matrix");

    for (int i = 0; i < 5; ++i)
    {
        auto* c = list->createNewChildElement ("connection");

        if (i < 2)
        {
            c->setAttribute ("source", i == 0 ? "LfoProcessor0" : "EnvProcessor0");
            c->setAttribute ("destination", "cutoff");
            c->setAttribute ("depth", i == 0 ? 0.1 : 0.4);
        }
    }

    struct BlockPerEdit : juce::ValueTree::Listener
    {
        explicit BlockPerEdit (MatrixFixture& f) : fixture (f) {}
        // Each tree edit made by the load runs one block and records the last cutoff value, so
        // each block sees the list as it stands mid-load.
        void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { sums.add (fixture.run (0).back()); }
        void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { sums.add (fixture.run (0).back()); }
        MatrixFixture& fixture;
        juce::Array<float> sums;
    } blocks (*this);

    tree.addListener (&blocks);
    matrix->loadState (state);
    tree.removeListener (&blocks);

    // Six edits: the old row removed and five new rows added.
    ASSERT_EQ (blocks.sums.size(), 6);

    for (auto sum : blocks.sums)
        EXPECT_TRUE (std::abs (sum - 1.0f) < 1.0e-5f || std::abs (sum - 0.5f) < 1.0e-5f) << sum;

    // Once the load is done, cutoff carries 0.1 + 0.4 = 0.5 from the two complete rows; the three
    // rows without names add nothing.
    EXPECT_NEAR (run (0).back(), 0.5f, 1.0e-5f);
}

TEST_F (MatrixFixture, RangeLongerThanThePreparedBlockIsRefusedWithoutWriting)
{
    connect ("LfoProcessor0", "cutoff", 1.0, 0.0);
    run (0);

    juce::AudioBuffer<float> big (2, blockSize * 4);
    // A range four times the prepared size returns false. Destination and source buffers keep
    // their prepared length of 128.
    EXPECT_FALSE (matrix->processBlock (big, 2, midi, blockSize * 4));
    EXPECT_TRUE (dest (0).modulationBuffer.hasBeenCleared());
    EXPECT_EQ (dest (0).modulationBuffer.getNumSamples(), blockSize);
    EXPECT_EQ (lfo.output.getNumSamples(), blockSize);
}

TEST_F (MatrixFixture, ModulatedFlagFollowsTheLastBlockAndAnyThreadMayReadIt)
{
    auto c = connect ("LfoProcessor0", "cutoff", 1.0, 0.0);
    run (0);
    EXPECT_TRUE (dest (0).wasModulatedInLastBlock());
    EXPECT_FALSE (dest (1).wasModulatedInLastBlock());

    // A written destination keeps its flag through the blocks it stays connected in.
    run (0);
    EXPECT_TRUE (dest (0).wasModulatedInLastBlock());

    matrix->setConnectionProperty (c, ids::active, false, nullptr);
    run (0);
    // Deactivating the only connection clears the flag on the very next block.
    EXPECT_FALSE (dest (0).wasModulatedInLastBlock());

    matrix->setConnectionProperty (c, ids::active, true, nullptr);
    run (0);
    EXPECT_TRUE (dest (0).wasModulatedInLastBlock());

    // A refused range writes nothing, and says so.
    juce::AudioBuffer<float> big (2, blockSize * 4);
    EXPECT_FALSE (matrix->processBlock (big, 2, midi, blockSize * 4));
    EXPECT_FALSE (dest (0).wasModulatedInLastBlock());

    run (0);
    // Preparing again also clears the flag.
    matrix->prepareToPlay (blockSize, 48000.0);
    EXPECT_FALSE (dest (0).wasModulatedInLastBlock());
}

// A parameter that only the modules read, after the block, is not cleared before the block:
// its first write takes it over. Two parameters fed alike, one of them cleared first as a
// parameter a source reads is, hold the same bits after every range, outside the range too:
// settled and moving gains, through the line, delayed and straight, short ranges, a -0 on
// the right, a second connection, a pause, sample-by-sample runs and a refused range.
TEST_F (MatrixFixture, AParameterTakenOverByItsFirstWriteHoldsWhatAClearAndTheWriteLeave)
{
    // Both compared destinations get a 64-sample line before the matrix is prepared.
    dest (0).maxLatency = dest (1).maxLatency = 64;
    matrix->prepareToPlay (blockSize, 48000.0);
    ASSERT_FALSE (dest (0).readBySources);
    ASSERT_TRUE (dest (2).readBySources);  // the LFO's own
    dest (1).readBySources = true;        // cleared before every block

    // 61 values: 0 where i % 7 == 0, -0 where i % 7 == 3, otherwise 0.013 i - 0.3, so a negative
    // gain turns the zeros into -0.
    for (int i = 0; i < 61; ++i)
        lfo.values.push_back (i % 7 == 0 ? 0.0f : i % 7 == 3 ? -0.0f : (float) i * 0.013f - 0.3f);

    env.value = 0.375f;
    std::vector<juce::ValueTree> pairs[2];

    // Applies one property change to both rows of a pair, keeping cutoff and drive fed alike.
    const auto both = [this] (std::vector<juce::ValueTree>& pair, const juce::Identifier& property, const juce::var& value)
    {
        for (auto& c : pair)
            matrix->setConnectionProperty (c, property, value, nullptr);
    };
    const auto latency = [this] (int samples) { dest (0).latency = dest (1).latency = samples; };

    struct Step
    {
        const char* what;
        std::function<void()> change;
        std::vector<int> ranges;
    };

    // Each step applies its change once, then processes its ranges in order; later steps build on
    // the connections made earlier.
    const Step steps[] = {
        { "moving, then settled, through the line", [&] { pairs[0] = { connect ("LfoProcessor0", "cutoff", -0.5, 0.5),
                                                                         connect ("LfoProcessor0", "drive", -0.5, 0.5) }; },
          { 128, 128, 128 } },
        { "delayed, short ranges", [&] { latency (40); }, { 128, 37, 5, 128, 16, 128 } },
        { "latency 0, then straight", [&] { latency (0); }, { 128, 128, 37, 5, 128 } },
        { "moving depth, straight", [&] { both (pairs[0], ids::depth, 0.8); }, { 128, 16, 128 } },
        { "paused", [&] { both (pairs[0], ids::active, false); }, { 128, 128 } },
        { "back, with a second connection", [&] { both (pairs[0], ids::active, true);
                                                   pairs[1] = { connect ("EnvProcessor0", "cutoff", 0.25, -1.0),
                                                                connect ("EnvProcessor0", "drive", 0.25, -1.0) }; },
          { 128, 37, 128 } },
        { "sample by sample", [&] { both (pairs[1], ids::active, false);
                                     connect ("EnvProcessor0", "lfoRate", 0.5, 0.0); },
          { 128, 128, 37, 128 } },
        { "delayed, sample by sample", [&] { latency (64); }, { 128, 128, 5 } },
        { "refused", [] {}, { 4 * blockSize, 128 } },
    };

    juce::AudioBuffer<float> big (2, 4 * blockSize);
    const auto bitsOf = [] (float value)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        return bits;
    };
    // The bit pattern of -0.0f in IEEE single precision.
    constexpr std::uint32_t negativeZero = 0x80000000u;
    int written = 0, negativeZerosOnTheLeft = 0;

    for (const auto& step : steps)
    {
        step.change();

        for (const auto n : step.ranges)
        {
            SCOPED_TRACE (juce::String (step.what) + ", range of " + juce::String (n));
            const auto& lazy = dest (0).modulationBuffer;
            const auto& cleared = dest (1).modulationBuffer;
            // Ranges longer than 128 use the big buffer and are refused.
            matrix->processBlock (n > blockSize ? big : audio, 2, midi, n);

            ASSERT_EQ (lazy.hasBeenCleared(), cleared.hasBeenCleared());
            ASSERT_EQ (dest (0).wasModulatedInLastBlock(), dest (1).wasModulatedInLastBlock());
            written += lazy.hasBeenCleared() ? 0 : 1;

            // The whole prepared length is compared, not just n, so samples beyond a short range
            // must match as well.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (bitsOf (lazy.getSample (ch, i)), bitsOf (cleared.getSample (ch, i)))
                        << "channel " << ch << ", sample " << i << ": " << lazy.getSample (ch, i) << " against "
                        << cleared.getSample (ch, i);

            // The left channel is taken over, the right one added to zeros: only the left can
            // hold a -0 (a zero times a negative gain).
            for (int i = 0; i < blockSize; ++i)
            {
                ASSERT_NE (bitsOf (lazy.getSample (1, i)), negativeZero) << "sample " << i;
                negativeZerosOnTheLeft += bitsOf (lazy.getSample (0, i)) == negativeZero ? 1 : 0;
            }
        }
    }

    // More than 20 ranges wrote the destinations, and the left channel did hold some -0, so the
    // takeover path really ran.
    EXPECT_GT (written, 20);
    EXPECT_GT (negativeZerosOnTheLeft, 0);
}

#include "core/PluginProcessor.h"

TEST (ShardexModulation, NewInstanceHoldsOneEmptyRowThatTheFirstModulationFills)
{
    ScopedTestFolders folders;
    // A full plugin instance, whose modulation tree starts with a single connection row with empty
    // source and destination.
    auto p = corvel::createPluginInstance<ProductProcessor>();
    auto& tree = p->getModulationTree();

    ASSERT_EQ (tree.getNumChildren(), 1);
    EXPECT_TRUE (tree.getChild (0).hasType (qz::ModulationIds::connection));
    EXPECT_TRUE (tree.getChild (0)[ids::source].toString().isEmpty());
    EXPECT_TRUE (tree.getChild (0)[ids::destination].toString().isEmpty());

    p->getUndoManager().beginNewTransaction();
    p->getModulationMatrix().addModulation ("LfoProcessor0", "dry");
    // The first modulation fills that empty row instead of adding a second one.
    EXPECT_EQ (tree.getNumChildren(), 1);
    EXPECT_EQ (tree.getChild (0)[ids::destination].toString(), "dry");

    // Undoing that transaction empties the filled row again.
    p->getUndoManager().undo();
    EXPECT_TRUE (tree.getChild (0)[ids::source].toString().isEmpty());
}
