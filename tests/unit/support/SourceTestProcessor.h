#pragma once

#include "unit/support/TestSupport.h"

#include "core/PluginProcessor.h"
#include "modulation/EnvProcessor.h"
#include "modulation/LfoProcessor.h"
#include "modulation/MacroProcessor.h"
#include "modulation/ModulationMatrix.h"
#include "modulation/StepSequencerProcessor.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace shardex::test
{
/** A host transport the tests drive: tempo, time signature, position and playing state. */
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        ++queries;
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { numerator, denominator });
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        return info;
    }

    /** Moves the position on by a block, as a playing host does. */
    void advance (int numSamples, double sampleRate) { ppq += numSamples / sampleRate * bpm / 60.0; }

    double bpm = 120.0;
    int numerator = 4, denominator = 4;
    double ppq = 0.0;
    bool playing = false;
    mutable int queries = 0;
};

/**
    A framework processor with the plug-in's modulation sources and nothing else, built in the
    product's order and registered with a matrix. Create it with corvel::createPluginInstance
    inside ScopedTestFolders.
*/
class SourceTestProcessor : public corvel::PluginProcessor
{
public:
    SourceTestProcessor() : matrix (matrixTree, &undoManager)
    {
        for (int i = 0; i < 3; ++i)
            lfos.push_back (add (std::make_unique<qz::LfoProcessor> (*this, matrix, i)));

        for (int i = 0; i < 2; ++i)
            sequencers.push_back (add (std::make_unique<qz::StepSequencerProcessor> (*this, matrix, i)));

        env = add (std::make_unique<qz::EnvProcessor> (parameters, matrix, "EnvProcessor0", "ENV 1",
                                                        "env0", "ENV 1 - ", "ENVs > ENV 1 - "));

        for (int i = 0; i < 3; ++i)
            macros.push_back (add (std::make_unique<qz::MacroProcessor> (*this, matrix, i)));

        // Creating the tree's state later sets every parameter to its default, hiding what
        // the sources' own construction did to them.
        for (auto* parameter : getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                valuesAfterConstruction[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());
    }

    ~SourceTestProcessor() override { setPlayHead (nullptr); }

    void prepareToPlay (double rate, int maximumBlockSize) override { matrix.prepareToPlay (maximumBlockSize, rate); }
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }

    /** The modulation engine alone: the audio passes unchanged. */
    void processAudioBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        matrix.processBlock (buffer, buffer.getNumChannels(), midi, buffer.getNumSamples());
    }

    int getCopyrightYear() const override { return 2018; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    void paramChanged (corvel::Param&) override {}

    /** Sets a parameter in its own units, notifying the host and listeners. */
    void setReal (const juce::String& id, float value)
    {
        auto* p = parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    float getReal (const juce::String& id) { return parameters.getRawParameterValue (id)->load(); }

    juce::ValueTree matrixTree { qz::ModulationIds::matrix };
    // The sources outlive the matrix and its connections, which point at them.
    std::vector<std::unique_ptr<qz::ModulationSource>> owned;
    qz::ModulationMatrix matrix;
    std::vector<qz::LfoProcessor*> lfos;
    std::vector<qz::StepSequencerProcessor*> sequencers;
    qz::EnvProcessor* env = nullptr;
    std::vector<qz::MacroProcessor*> macros;
    std::map<juce::String, float> valuesAfterConstruction;

private:
    template <typename Source>
    Source* add (std::unique_ptr<Source> source)
    {
        auto* raw = source.get();
        matrix.addSource (raw);
        owned.push_back (std::move (source));
        return raw;
    }
};

/** Gives a source's own parameter modulation this block (all zeros unless a value is given),
    as a connection into it would, so the engine runs the source sample by sample. */
inline void markModulated (qz::ModulationDestination& destination, float value = 0.0f)
{
    destination.modulationBuffer.clear();
    juce::FloatVectorOperations::fill (destination.modulationBuffer.getWritePointer (0), value, destination.modulationBuffer.getNumSamples());
    juce::FloatVectorOperations::fill (destination.modulationBuffer.getWritePointer (1), value, destination.modulationBuffer.getNumSamples());
    destination.modulationBuffer.setNotClear();
}
}

namespace shardex::test
{
/** A prepared SourceTestProcessor with a transport, rendering sources block by block. */
struct SourceRig
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    SourceRig()
    {
        p->setPlayHead (&head);
        p->prepareToPlay (sampleRate, blockSize);
    }

    /** Both output channels of a source over numSamples, run in whole blocks as the engine
        runs an unmodulated source; the transport moves on with every block. */
    std::array<std::vector<float>, 2> render (qz::ModulationSource& source, int numSamples)
    {
        std::array<std::vector<float>, 2> out;

        for (int done = 0; done < numSamples; done += blockSize)
        {
            const auto n = juce::jmin (blockSize, numSamples - done);
            source.processBlock (0, n);

            for (int c = 0; c < 2; ++c)
                out[(size_t) c].insert (out[(size_t) c].end(), source.output.getReadPointer (c), source.output.getReadPointer (c) + n);

            head.advance (n, sampleRate);
        }

        return out;
    }

    ScopedTestFolders folders;
    FakePlayHead head;
    std::unique_ptr<SourceTestProcessor> p = corvel::createPluginInstance<SourceTestProcessor>();
};

/** A change before a block: a parameter of the source (its ID's suffix) set in its own units,
    or "skip" (the block is skipped instead of processed) or "play" (the host plays from there). */
struct BlockChange
{
    int block;
    const char* parameter;
    float value;
};

/**
    Plays numBlocks blocks of blockLength through the source `pick` chooses in two rigs, the
    second with its settled path off, making the changes before their blocks, and expects the
    two outputs to be the same to the bit, block by block.
*/
template <typename Pick>
void expectSettledPathGivesTheGeneralPaths (const std::vector<BlockChange>& changes, const juce::String& prefix,
                                            Pick&& pick, int blockLength = 16, int numBlocks = 64)
{
    SourceRig settled, general;
    pick (*general.p).setSettledPathAllowed (false);

    for (int b = 0; b < numBlocks; ++b)
    {
        auto skip = false;

        for (auto* rig : { &settled, &general })
        {
            for (const auto& change : changes)
            {
                if (change.block != b)
                    continue;

                if (juce::String (change.parameter) == "skip")
                    skip = true;
                else if (juce::String (change.parameter) == "play")
                    rig->head.playing = true;
                else
                    rig->p->setReal (prefix + change.parameter, change.value);
            }

            auto& source = pick (*rig->p);

            if (skip)
                source.skipBlock (blockLength);
            else
                source.processBlock (0, blockLength);

            rig->head.advance (blockLength, SourceRig::sampleRate);
        }

        if (skip)
            continue;

        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (pick (*settled.p).output.getReadPointer (ch), pick (*general.p).output.getReadPointer (ch),
                                    sizeof (float) * (size_t) blockLength), 0)
                << "block " << b << ", channel " << ch;
    }
}

/** Sample indexes where the signal rises through a level. */
inline std::vector<int> upwardCrossings (const std::vector<float>& signal, float level, int from = 1)
{
    std::vector<int> crossings;

    for (size_t i = (size_t) juce::jmax (1, from); i < signal.size(); ++i)
        if (signal[i - 1] < level && signal[i] >= level)
            crossings.push_back ((int) i);

    return crossings;
}
}
