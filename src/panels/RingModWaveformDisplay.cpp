/*
 * Draws one cycle of the modulating wave from the harmonic gains. gainWatch watches every gain and
 * calls updateWaveform, which sums the weighted sines into wave, scales the result, rebuilds the
 * outline at the current size and calls pictureChanged. resized repeats this at the new size.
 */
#include "panels/RingModWaveformDisplay.h"
#include "engine/FreqProcessor.h"
#include "engine/WaveformOutline.h"

#include <cmath>

RingModWaveformDisplay::RingModWaveformDisplay (juce::AudioProcessorValueTreeState& tree, FreqProcessor& m)
    : module (m),
      gainWatch (tree, harmonicsOf (m), *this, SwitchWatch::WhileHidden::update, [this] { updateWaveform(); })
{
}

RingModWaveformDisplay::~RingModWaveformDisplay() = default;

// Takes the raw parameter behind each harmonic's gain, in stored order, for gainWatch to watch.
juce::Array<juce::RangedAudioParameter*> RingModWaveformDisplay::harmonicsOf (const FreqProcessor& m)
{
    juce::Array<juce::RangedAudioParameter*> gains;

    for (auto& harmonic : m.getParameters().harmonics)
        gains.add (harmonic.get().parameter);

    return gains;
}

void RingModWaveformDisplay::updateWaveform()
{
    wave.fill (0.0f);
    constexpr int n = FreqProcessor::numHarmonics;
    const auto harmonics = module.getParameters().harmonics;

    for (int j = 0; j < n; ++j)
    {
        const auto gain = harmonics[(size_t) j].get().parameter->getValue();

        // A harmonic with zero gain adds nothing, so its whole pass is skipped.
        if (gain == 0.0f)
            continue;

        // The phase accumulates by float addition, as an oscillator's does.
        const float step = ((float) (j + 1) * 6.2831855f) * (1.0f / (float) numPoints);
        float phase = 0.0f;

        for (auto& point : wave)
        {
            point += std::sin (phase) * gain;
            phase += step;
        }
    }

    // Dividing by the count keeps the sum within ±1 while each gain is the normalised 0..1 value
    // that getValue returns.
    juce::FloatVectorOperations::multiply (wave.data(), 1.0f / (float) n, numPoints);
    createWaveformOutlinePath (outline, wave.data(), numPoints, getWidth(), (float) getHeight());
    pictureChanged();
}

void RingModWaveformDisplay::resized()
{
    // At its new size, now: the picture is made for its pixels.
    updateWaveform();
}
