#include "panels/RingModWaveformDisplay.h"
#include "engine/FreqProcessor.h"
#include "engine/WaveformOutline.h"

#include <cmath>

RingModWaveformDisplay::RingModWaveformDisplay (juce::AudioProcessorValueTreeState& tree, FreqProcessor& m)
    : module (m),
      gainWatch (tree, harmonicIDsOf (m), *this, SwitchWatch::WhileHidden::update, [this] { updateWaveform(); })
{
}

RingModWaveformDisplay::~RingModWaveformDisplay() = default;

juce::StringArray RingModWaveformDisplay::harmonicIDsOf (FreqProcessor& m)
{
    juce::StringArray ids;

    for (int j = 0; j < FreqProcessor::numHarmonics; ++j)
        ids.add (m.getHarmonic (j).paramID);

    return ids;
}

void RingModWaveformDisplay::updateWaveform()
{
    wave.fill (0.0f);
    constexpr int n = FreqProcessor::numHarmonics;

    for (int j = 0; j < n; ++j)
    {
        const auto gain = module.getHarmonic (j).parameter->getValue();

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

    juce::FloatVectorOperations::multiply (wave.data(), 1.0f / (float) n, numPoints);
    createWaveformOutlinePath (outline, wave.data(), numPoints, getWidth(), (float) getHeight());
    pictureChanged();
}

void RingModWaveformDisplay::resized()
{
    // At its new size, now: the picture is made for its pixels.
    updateWaveform();
}
