/*
 * Keeps a copy of the loader's current wavetable, renewed on each change message, and rebuilds the
 * played waveset and its outline whenever that table or one of the three parameters moves.
 * updateWaveform blends the example with the table, reads the blend at a speed set by sync and
 * width over the played share of the cycle, and leaves the rest silent.
 */
#include "panels/WaveCrusherWaveformDisplay.h"
#include "core/platform/Platform.h"
#include "engine/WaveCrusherProcessor.h"
#include "engine/WaveformOutline.h"
#include "engine/WavetableLoader.h"
#include "panels/ExampleWaveset.h"

#include <cmath>

namespace vec = corvel::platform::vec;

// All three share one length, so whole-array copies and the blend need no bounds checks.
static_assert (WaveCrusherWaveformDisplay::numPoints == exampleWavesetSize
               && WaveCrusherWaveformDisplay::numPoints == Wavetable::tableSize);

WaveCrusherWaveformDisplay::WaveCrusherWaveformDisplay (juce::AudioProcessorValueTreeState& t, WaveCrusherProcessor& module)
    : loader (module.getLoader()),
      morph (module.getParameters().morph.parameter),
      squeeze (module.getParameters().pulseWidth.parameter),
      repeat (module.getParameters().sync.parameter),
      parameterWatch (t, { morph, squeeze, repeat }, *this, SwitchWatch::WhileHidden::update, [this] { updateWaveform(); })
{
    jassert (morph != nullptr && squeeze != nullptr && repeat != nullptr);

    // The picture is right from the first paint: the table the loader holds now, whatever
    // change message went out before this display existed.
    copyCurrentWavetable();
    loader.addChangeListener (this);
    updateWaveform();
}

WaveCrusherWaveformDisplay::~WaveCrusherWaveformDisplay()
{
    loader.removeChangeListener (this);
}

void WaveCrusherWaveformDisplay::changeListenerCallback (juce::ChangeBroadcaster*)
{
    copyCurrentWavetable();
    updateWaveform();
}

void WaveCrusherWaveformDisplay::copyCurrentWavetable()
{
    const auto current = loader.getCurrentWavetable();

    if (current != nullptr && current->hasFinishedLoading() && current->getSamples().getNumChannels() > 0)
    {
        const auto& samples = current->getSamples();
        // A shorter table is padded with silence; a longer one is cut at numPoints.
        const int n = juce::jmin (numPoints, samples.getNumSamples());
        vec::copy (table.getWritePointer (0), samples.getReadPointer (0), n);

        if (n < numPoints)
            vec::clear (table.getWritePointer (0, n), numPoints - n);
    }
    else
    {
        table.clear();
    }
}

void WaveCrusherWaveformDisplay::updateWaveform()
{
    const auto morphAmount = morph->getValue();
    const auto q = 1.0f - squeeze->getValue();
    const auto repeatAmount = repeat->getValue();

    // With width near 1 almost nothing is played and 1 / q would grow without bound, so the
    // picture is silence.
    if (q < 0.001f)
    {
        vec::clear (output.data(), numPoints);
    }
    else
    {
        // The example scaled by 1 - morph, plus the table scaled by morph, closed into a loop.
        vec::copy (blend.data(), exampleWaveset.data(), numPoints);
        vec::multiply (blend.data(), 1.0f - morphAmount, numPoints);
        vec::multiplyAdd (blend.data(), table.getReadPointer (0), morphAmount, numPoints);
        // The extra point lets interpolation at j = numPoints - 1 reach back to the start of the
        // loop.
        blend[numPoints] = blend[0];

        // Example: sync 0 and width 0.5 give q 0.5, speed 2 and 1024 points played, so the whole
        // blend passes once at double speed in the first half; sync 1 multiplies the speed by 16.
        const float speed = (std::pow (repeatAmount, 3.0f) * 15.0f + 1.0f) * (1.0f / q);
        const int played = juce::jlimit (0, numPoints, (int) ((float) numPoints * q));
        float position = 0.0f;

        for (int i = 0; i < played; ++i)
        {
            const auto j = juce::jlimit (0, numPoints - 1, (int) position);
            output[(size_t) i] = blend[(size_t) j] + (blend[(size_t) j + 1] - blend[(size_t) j]) * (position - (float) j);
            position += speed;

            while (position >= (float) numPoints)
                position -= (float) numPoints;
        }

        vec::clear (output.data() + played, numPoints - played);
    }

    // Made in a 50 by 25 frame; the base class scales it into the display when painting.
    createWaveformOutlinePath (outline, output.data(), numPoints, pictureWidth, pictureHeight);
    pictureChanged();
}
