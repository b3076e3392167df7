#include "core/PluginProcessor.h"
#include "engine/BitCrusherProcessor.h"
#include "modulation/ModulationMatrix.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
/** The smallest framework processor that owns a matrix and a bit-crusher. */
class CrusherHost : public corvel::PluginProcessor
{
public:
    CrusherHost() { crusher = std::make_unique<BitCrusherProcessor> (*this, matrix); }
    ~CrusherHost() override { crusher.reset(); }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    void processAudioBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    int getCopyrightYear() const override { return 2018; }
    corvel::PluginEditor* createPluginEditor() override { return nullptr; }
    void paramChanged (corvel::Param&) override {}

    juce::ValueTree matrixTree { "matrix" };
    qz::ModulationMatrix matrix { matrixTree, nullptr };
    std::unique_ptr<BitCrusherProcessor> crusher;
};

void setParameter (CrusherHost& host, const char* id, float realValue)
{
    auto* p = host.getParameterTree().getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (realValue));
}

// The bit-crusher block on one 512-sample stereo block at 48 kHz with drive, crush,
// downsample and dry/wet all in use. range(0) = 1 modulates all four parameters (the
// per-sample paths), 0 keeps them constant (the per-block paths).
void BM_BitCrusherBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const bool modulated = state.range (0) != 0;
    constexpr int blockSize = 512;

    CrusherHost host;
    host.crusher->prepare (48000.0, 2, blockSize);
    setParameter (host, "bitCrusherDrive", 40.0f);
    setParameter (host, "bitCrusherCrush", 60.0f);
    setParameter (host, "bitCrusherDownsamp", 30.0f);
    setParameter (host, "bitCrusherDryWet", 80.0f);

    const auto params = host.crusher->getModulatableParameters();
    for (auto* d : params)
        d->modulationBuffer.setSize (2, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (11);
    float phase = 0.0f;

    auto fillInputs = [&]
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, random.nextFloat() - 0.5f);

        for (auto* d : params)
        {
            if (! modulated)
            {
                d->modulationBuffer.clear();
                continue;
            }

            phase += 0.05f;
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    d->modulationBuffer.setSample (c, i, 0.2f * std::sin (phase + 0.002f * (float) i));
        }
    };

    for (int i = 0; i < 4; ++i)  // settle the smoothers and ramps
    {
        fillInputs();
        host.crusher->processBlock (buffer, blockSize);
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        fillInputs();
        state.ResumeTiming();

        host.crusher->processBlock (buffer, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_BitCrusherBlock)->ArgName ("modulated")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
}
