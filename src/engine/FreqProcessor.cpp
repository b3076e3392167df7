#include "engine/FreqProcessor.h"

#include "core/params/ParamTextHelper.h"
#include "core/params/ParamsUtils.h"
#include "core/params/TreeParameter.h"
#include "core/PluginProcessor.h"
#include "modulation/MakeModulatable.h"
#include "modulation/ModulationMatrix.h"

#include <cmath>

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define SHARDEX_FREQ_ADDS_IN_SSE2 1
 #include <emmintrin.h>
#else
 #define SHARDEX_FREQ_ADDS_IN_SSE2 0
#endif

namespace
{
using FVO = juce::FloatVectorOperations;

const juce::String idPrefix = "freqProcessor";
const juce::String namePrefix = "Freq Processor ";
const juce::String destinationPrefix = "Freq Processor > ";

//==============================================================================
// Value texts of the hertz and inharmonicity controls: fewer decimals the larger the value.
// The number of decimals is chosen on the value as the finer bracket shows it, so a text read
// back never lands on the other side of a threshold: 0.9999 shows "1.0" (not "1.00", which
// reads back as 1 and shows "1.0"), 9.97 shows "10".

float shownAt (float v, int decimals)
{
    const auto scale = std::pow (10.0f, (float) decimals);
    return std::round (v * scale) / scale;
}

juce::String ringFrequencyText (float v)
{
    if (shownAt (v, 1) >= 10.0f)  return qz::formatWholeNumber (v);
    if (shownAt (v, 2) >= 1.0f)   return juce::String (v, 1);
    if (std::abs (v) <= 0.0001f) return "0";
    return juce::String (v, 2);
}

juce::String shiftFrequencyText (float v)
{
    const auto a = std::abs (v);
    if (shownAt (a, 1) >= 10.0f) return qz::formatWholeNumber (v);
    if (shownAt (a, 2) >= 1.0f)  return juce::String (v, 1);
    if (a <= 0.0001f)           return "0";
    return juce::String (v, 2);
}

juce::String channelOffsetText (float v)
{
    if (shownAt (v, 2) >= 1.0f)    return juce::String (v, 1);
    if (v > 0.01f && v < 1.0f)     return juce::String (v, 2);
    if (v > 0.001f && v <= 0.01f)  return juce::String (v, 3);
    if (std::abs (v) <= 0.0001f)   return "0";
    return juce::String (v, 2);
}

juce::String inharmonicityText (float v)
{
    const auto a = std::abs (v);
    if (shownAt (a, 1) >= 10.0f) return qz::formatWholeNumber (v);
    if (shownAt (a, 2) >= 1.0f)  return qz::formatNumberWithDecimals (v, 1);
    if (a <= 0.0001f)           return "0";
    return qz::formatNumberWithDecimals (v, 2);
}

//==============================================================================
// The right carrier's frequencies are the left's plus the offsets, the left's plus 0 (which
// turns -0 into 0): four at a time, each sum the one the scalar addition gives, from a block
// of values to add or from one that holds.
void addInPlace (float* values, const float* toAdd, int numSamples) noexcept
{
    int j = 0;

   #if SHARDEX_FREQ_ADDS_IN_SSE2
    for (; j + 4 <= numSamples; j += 4)
        _mm_storeu_ps (values + j, _mm_add_ps (_mm_loadu_ps (values + j), _mm_loadu_ps (toAdd + j)));
   #endif

    for (; j < numSamples; ++j)
        values[j] = values[j] + toAdd[j];
}

void addInPlace (float* values, float toAdd, int numSamples) noexcept
{
    int j = 0;

   #if SHARDEX_FREQ_ADDS_IN_SSE2
    const auto added = _mm_set1_ps (toAdd);

    for (; j + 4 <= numSamples; j += 4)
        _mm_storeu_ps (values + j, _mm_add_ps (_mm_loadu_ps (values + j), added));
   #endif

    for (; j < numSamples; ++j)
        values[j] = values[j] + toAdd;
}

/** A continuous parameter with its own value texts and the default text parsing. */
juce::RangedAudioParameter* createTextRuleParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& suffix,
                                                     const juce::String& nameSuffix, juce::NormalisableRange<float> range,
                                                     float defaultValue, const juce::String& unit,
                                                     juce::String (*toText) (float), bool isMeta)
{
    const auto id = idPrefix + suffix;

    if (tree.getParameter (id) != nullptr)
    {
        jassertfalse;   // two modules asked for the same ID
        return nullptr;
    }

    auto attributes = juce::AudioProcessorValueTreeStateParameterAttributes()
                          .withLabel (unit)
                          .withStringFromValueFunction ([toText] (float value, int) { return toText (value); })
                          .withValueFromStringFunction (qz::ParamsUtils::readTypedNumber (
                              tree, id, [] (const juce::String& text) { return text.getFloatValue(); }))
                          .withMeta (isMeta)
                          .withAutomatable (true)
                          .withDiscrete (false)
                          .withCategory (juce::AudioProcessorParameter::genericParameter)
                          .withBoolean (false);

    return tree.createAndAddParameter (std::make_unique<corvel::TreeParameter> (
        juce::ParameterID { id, 1 }, namePrefix + nameSuffix, range, defaultValue, attributes));
}

juce::RangedAudioParameter* createPercentParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& suffix,
                                                    const juce::String& nameSuffix, float minimum, float defaultValue)
{
    return qz::ParamsUtils::createAndAddFloatParam (tree, idPrefix + suffix, namePrefix + nameSuffix,
                                                    juce::NormalisableRange<float> (minimum, 100.0f, 0.0f, 1.0f),
                                                    " %", 1, defaultValue, false, true, false, 1);
}
}

//==============================================================================
FreqProcessor::FreqProcessor (corvel::PluginProcessor& processor, qz::ModulationMatrix& modulationMatrix)
    : parameters (processor.getParameterTree()),
      matrix (modulationMatrix)
{
    for (size_t ch = 0; ch < 2; ++ch)
    {
        ringOscillators[ch] = std::make_unique<HarmonicOscillator> (HarmonicOscillator::Table::sine);
        sineOscillators[ch] = std::make_unique<HarmonicOscillator> (HarmonicOscillator::Table::sine);
        cosineOscillators[ch] = std::make_unique<HarmonicOscillator> (HarmonicOscillator::Table::cosine);
        shiftCarriers[ch] = { sineOscillators[ch].get(), cosineOscillators[ch].get() };
        ringCarriers[ch] = { ringOscillators[ch].get(), nullptr };
    }

    // The switch reads "Bypass": its off text stands for the running block.
    activeParameter = qz::ParamsUtils::createAndAddBoolParam (parameters, activeId, namePrefix + "Bypass",
                                                              true, "On", "Off", false, true, 1);
    parameterIDs.add (activeId);

    modeParameter = qz::ParamsUtils::createAndAddBoolParam (parameters, idPrefix + "Mode", namePrefix + "Mode",
                                                            false, "Freq Shift", "Ring Modulation", false, true, 1);
    parameterIDs.add (idPrefix + "Mode");
    activeReader = qz::NormalisedValueReader (activeParameter);
    modeReader = qz::NormalisedValueReader (modeParameter);

    ringFrequency = addDestination (createTextRuleParameter (parameters, "RingModFreq", "Ring Freq",
                                                             { 0.1f, 1000.0f, 0.0f, 0.2312314f }, 500.0f, " Hz",
                                                             ringFrequencyText, true),
                                    "Ring Freq");
    shiftFrequency = addDestination (createTextRuleParameter (parameters, "FreqShiftFreq", "Shifter Freq",
                                                              { -100.0f, 1000.0f, 0.0f, 0.2890648f }, 0.0f, " Hz",
                                                              shiftFrequencyText, true),
                                     "Shifter Freq");
    channelOffset = addDestination (createTextRuleParameter (parameters, "FreqChanOffset", "Freq Chan Offset",
                                                             { 0.0f, 20.0f, 0.0f, 0.5f }, 0.0f, " Hz",
                                                             channelOffsetText, true),
                                    "Freq Chan Offset");

    for (int k = 0; k < numHarmonics; ++k)
    {
        const auto display = "Harmonic " + juce::String (k + 1);
        harmonics[(size_t) k] = addDestination (createPercentParameter (parameters, "Harmonic" + juce::String (k), display,
                                                                        0.0f, k == 0 ? 100.0f : 0.0f),
                                                display);
    }

    inharmonicity = addDestination (createTextRuleParameter (parameters, "Inharmonicity", "Inharmonicity",
                                                             { -100.0f, 100.0f, 0.0f, 1.0f }, 0.0f, " %",
                                                             inharmonicityText, false),
                                    "Inharmonicity");
    dryWet = addDestination (createPercentParameter (parameters, "DryWet", "Dry / Wet", 0.0f, 100.0f), "Dry / Wet");
}

FreqProcessor::~FreqProcessor() = default;

FreqProcessor::Parameters FreqProcessor::getParameters() const noexcept
{
    static_assert (numHarmonics == 4);
    return { *activeParameter, *modeParameter, *ringFrequency, *shiftFrequency, *channelOffset,
             { *harmonics[0], *harmonics[1], *harmonics[2], *harmonics[3] }, *inharmonicity, *dryWet };
}

std::unique_ptr<qz::ExtendedParamWithIDModulatable> FreqProcessor::addDestination (juce::RangedAudioParameter* parameter,
                                                                                  const juce::String& displaySuffix)
{
    jassert (parameter != nullptr);
    auto destination = qz::makeModulatable (parameters, matrix, parameter, destinationPrefix + displaySuffix);
    parameterIDs.add (parameter->getParameterID());
    return destination;
}

float FreqProcessor::inharmonicityFromNormalised (float normalised) noexcept
{
    const auto x = 2.0f * normalised - 1.0f;
    return x * std::abs (x);
}

//==============================================================================
void FreqProcessor::prepare (double newSampleRate, int newNumChannels, int maximumBlockSize)
{
    sampleRate = (float) newSampleRate;
    numChannels = newNumChannels;
    capacity = juce::jmax (capacity, maximumBlockSize, 0);

    for (auto* b : { &inPhaseBlock, &quadratureBlock, &dryWetBlock, &frequencyBlock, &offsetBlock, &inharmonicityBlock,
                     &sineOutput, &cosineOutput, &dryBlock })
        b->setSize (2, capacity, false, true, true);

    for (auto& b : harmonicBlocks)
        b.setSize (2, capacity, false, true, true);

    for (auto* bank : { &ringOscillators, &sineOscillators, &cosineOscillators })
    {
        for (auto& osc : *bank)
        {
            osc->setMaximumBlockSize (capacity);
            osc->setSampleRate (sampleRate);
        }

        // Both channels start in phase.
        if (numChannels >= 2)
            (*bank)[1]->phases = (*bank)[0]->phases;
    }

    for (auto& h : hilbertTransformers)
        h.design (sampleRate);

    // Long enough for the filters' slowest sections to come within a few per cent of where
    // running all along leaves them.
    shifterHistory.setSize (2, juce::jmax (1, (int) (sampleRate / 10.0f)));
    shifterHistory.clear();
    historyWritePosition = 0;
    shifterFiltersBehind = false;
}

void FreqProcessor::process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const auto available = juce::jmin (numSamples, buffer.getNumSamples(), capacity);

    if (available < 1)
        return;

    enableRamp.setTarget (isSwitchedOn (activeReader.read()) ? 1.0f : 0.0f);

    // Off and faded out: the block passes its input untouched, carriers and filters stand
    // still. They stop at the sample where the fade-out ends, whatever the host's block size,
    // so they take up from the same state when the block comes on again.
    const auto n = enableRamp.samplesToProcess (available);

    if (n == 0)
    {
        enableRamp.jumpToTarget();
        return;
    }

    const auto channelsToMix = juce::jmin (numChannels, buffer.getNumChannels(), 2);

    for (int ch = 0; ch < channelsToMix; ++ch)
        dryBlock.copyFrom (ch, 0, buffer, ch, 0, n);

    const auto shiftMode = isShiftMode (modeReader.read());

    renderCarriers (shiftMode, n);
    combine (buffer, shiftMode, channelsToMix, n);
    mixDryWet (buffer, channelsToMix, n);
    applyEnableFade (buffer, channelsToMix, n);
}

// Forced inline, as the other block steps of this file marked so: each runs once or twice a
// block, where at 16 samples a call and its set-up cost a share of the work.
forcedinline void FreqProcessor::renderCarriers (bool shiftMode, int n) noexcept
{
    // The other mode's oscillators are neither updated nor run: they resume where they stopped.
    const auto& active = shiftMode ? shiftCarriers : ringCarriers;

    auto forEachActive = [&active] (size_t ch, auto&& fn)
    {
        for (auto* osc : active[ch])
            if (osc != nullptr)
                fn (*osc);
    };

    std::array<bool, numHarmonics> harmonicConstant {};
    std::array<float, numHarmonics> heldGains {};

    for (size_t k = 0; k < (size_t) numHarmonics; ++k)
    {
        auto& block = harmonicBlocks[k];
        harmonicConstant[k] = harmonics[k]->getNormalisedValuesOrOne (block.getArrayOfWritePointers(), 0, n, true);
        heldGains[k] = block.getSample (0, 0);
    }

    // Gains that all hold (the usual case) go to each oscillator at once, which then compares
    // the four in one go; else each held one on its own, the moving ones sample by sample below.
    const auto gainsHeld = harmonicConstant[0] && harmonicConstant[1] && harmonicConstant[2] && harmonicConstant[3];

    if (gainsHeld)
    {
        for (size_t ch = 0; ch < 2; ++ch)
            forEachActive (ch, [&heldGains] (HarmonicOscillator& osc) { osc.setGains (heldGains); });
    }
    else
    {
        for (size_t k = 0; k < (size_t) numHarmonics; ++k)
            if (harmonicConstant[k])
                for (size_t ch = 0; ch < 2; ++ch)
                    forEachActive (ch, [k, g = heldGains[k]] (HarmonicOscillator& osc) { osc.setGain ((int) k, g); });
    }

    // A setting that holds is read as one value; the frequency and the offset are used sample
    // by sample as soon as either moves, so a carrier frequency that holds is then spread over
    // the block (an offset that holds is added as it is).
    const auto inharmonicityConstant = inharmonicity->getNormalisedValuesOrOne (inharmonicityBlock.getArrayOfWritePointers(), 0, n, true);
    const auto offsetConstant = channelOffset->getRealValuesOrOne (offsetBlock.getArrayOfWritePointers(), 0, n, true);
    auto& carrierFrequency = shiftMode ? *shiftFrequency : *ringFrequency;
    const auto carrierConstant = carrierFrequency.getRealValuesOrOne (frequencyBlock.getArrayOfWritePointers(), 0, n, true);
    const auto frequencyConstant = carrierConstant && offsetConstant;

    if (carrierConstant && ! offsetConstant)
        for (int ch = 0; ch < 2; ++ch)
            qz::shortops::fill (frequencyBlock.getWritePointer (ch), frequencyBlock.getSample (ch, 0), n);

    if (frequencyConstant)
    {
        auto f = frequencyBlock.getSample (0, 0);
        auto fRight = f + offsetBlock.getSample (1, 0);

        // A shifter set to practically 0 stands still instead of drifting very slowly.
        if (shiftMode)
        {
            if (std::abs (f) < 0.001f)      f = 0.0f;
            if (std::abs (fRight) < 0.001f) fRight = 0.0f;
        }

        forEachActive (0, [f] (HarmonicOscillator& osc) { osc.setFrequency (f); });
        forEachActive (1, [fRight] (HarmonicOscillator& osc) { osc.setFrequency (fRight); });
    }

    if (inharmonicityConstant)
    {
        const auto h = inharmonicityFromNormalised (inharmonicityBlock.getSample (0, 0));
        for (size_t ch = 0; ch < 2; ++ch)
            forEachActive (ch, [h] (HarmonicOscillator& osc) { osc.setInharmonicity (h); });
    }

    const auto allConstant = frequencyConstant && inharmonicityConstant && gainsHeld;

    std::array<HarmonicOscillator::MovingSettings, 2> moving;

    for (int ch = 0; ch < 2 && ! allConstant; ++ch)
    {
        auto& settings = moving[(size_t) ch];

        if (! gainsHeld)
            for (size_t k = 0; k < (size_t) numHarmonics; ++k)
                if (! harmonicConstant[k])
                    settings.gains[k] = harmonicBlocks[k].getReadPointer (ch);

        // The right carrier runs the channel offset above the left one.
        if (! frequencyConstant)
        {
            auto* f = frequencyBlock.getWritePointer (ch);

            // An offset that holds is added as its one value, as spread over the block.
            if (ch == 0)
                addInPlace (f, 0.0f, n);
            else if (offsetConstant)
                addInPlace (f, offsetBlock.getSample (1, 0), n);
            else
                addInPlace (f, offsetBlock.getReadPointer (1), n);

            settings.frequencies = f;
        }

        if (! inharmonicityConstant)
        {
            auto* h = inharmonicityBlock.getWritePointer (ch);

            for (int j = 0; j < n; ++j)
                h[j] = inharmonicityFromNormalised (h[j]);

            settings.inharmonicities = h;
        }
    }

    // Without a channel offset, and with connections that move both channels alike, the right
    // carriers would render the very numbers of the left ones: they take them over instead.
    const auto rightFollowsLeft = (allConstant || moving[1].isAlike (moving[0], n))
                                  && active[1][0]->isLevelWith (*active[0][0]);

    // Both channels always run, so the right carrier keeps its time even for a mono stream.
    for (int ch = 0; ch < 2; ++ch)
    {
        auto* first = active[(size_t) ch][0];
        auto* second = active[(size_t) ch][1];
        auto* firstOut = sineOutput.getWritePointer (ch);
        auto* secondOut = cosineOutput.getWritePointer (ch);

        if (ch == 1 && rightFollowsLeft)
        {
            // The right channel is combined with the left carriers themselves.
            sineCarriers[1] = sineCarriers[0];
            cosineCarriers[1] = cosineCarriers[0];
            first->followState (*active[0][0]);

            if (second != nullptr)
                second->followState (*active[0][0]);

            continue;
        }

        sineCarriers[(size_t) ch] = firstOut;
        cosineCarriers[(size_t) ch] = secondOut;

        // The partner (the cosine of a shifter channel) would get the same settings at the
        // same samples and so hold the same phases: the lead works them out once for both.
        if (allConstant)
            first->renderBlock (firstOut, second, secondOut, n);
        else
            first->renderWithMovingSettings (moving[(size_t) ch], firstOut, second, secondOut, n);
    }
}

void FreqProcessor::keepInputForShifter (const juce::AudioBuffer<float>& buffer, int channelsToMix, int n) noexcept
{
    const auto size = shifterHistory.getNumSamples();
    const auto kept = juce::jmin (n, size);
    const auto from = n - kept;
    const auto first = juce::jmin (kept, size - historyWritePosition);

    for (int ch = 0; ch < channelsToMix; ++ch)
    {
        const auto* in = buffer.getReadPointer (ch, from);
        auto* ring = shifterHistory.getWritePointer (ch);
        std::copy (in, in + first, ring + historyWritePosition);
        std::copy (in + first, in + kept, ring);
    }

    historyWritePosition = (historyWritePosition + kept) % size;
    shifterFiltersBehind = true;
}

void FreqProcessor::warmUpShifterFilters (int channelsToMix) noexcept
{
    const auto size = shifterHistory.getNumSamples();
    shifterFiltersBehind = false;

    for (int ch = 0; ch < channelsToMix; ++ch)
    {
        auto& filters = hilbertTransformers[(size_t) ch];
        filters.design (sampleRate);

        // Oldest first, through the block buffers as scratch.
        for (int done = 0; done < size;)
        {
            const auto position = (historyWritePosition + done) % size;
            const auto n = juce::jmin (capacity, size - done, size - position);
            filters.process (shifterHistory.getReadPointer (ch, position), inPhaseBlock.getWritePointer (ch),
                             quadratureBlock.getWritePointer (ch), n);
            done += n;
        }
    }
}

forcedinline void FreqProcessor::combine (juce::AudioBuffer<float>& buffer, bool shiftMode, int channelsToMix, int n) noexcept
{
    if (! shiftMode)
    {
        keepInputForShifter (buffer, channelsToMix, n);

        for (int ch = 0; ch < channelsToMix; ++ch)
            FVO::multiply (buffer.getWritePointer (ch), sineCarriers[(size_t) ch], n);

        return;
    }

    if (shifterFiltersBehind)
        warmUpShifterFilters (channelsToMix);

    for (int ch = 0; ch < channelsToMix; ++ch)
        hilbertTransformers[(size_t) ch].process (buffer.getReadPointer (ch), inPhaseBlock.getWritePointer (ch),
                                                  quadratureBlock.getWritePointer (ch), n);

    for (int ch = 0; ch < channelsToMix; ++ch)
    {
        // The quadrature leads by 90 degrees, so I cos + Q sin moves every component up by
        // the carrier frequency (down for a negative one).
        qz::shortops::sumOfProducts (buffer.getWritePointer (ch), inPhaseBlock.getReadPointer (ch), cosineCarriers[(size_t) ch],
                                     quadratureBlock.getReadPointer (ch), sineCarriers[(size_t) ch], n);
    }
}

forcedinline void FreqProcessor::mixDryWet (juce::AudioBuffer<float>& buffer, int channelsToMix, int n) noexcept
{
    const auto constant = dryWet->getNormalisedValuesOrOne (dryWetBlock.getArrayOfWritePointers(), 0, n, true);

    for (int ch = 0; ch < channelsToMix; ++ch)
    {
        auto* out = buffer.getWritePointer (ch);
        const auto* dry = dryBlock.getReadPointer (ch);

        if (constant)
        {
            const auto w = dryWetBlock.getSample (ch, 0);

            if (w == 1.0f)
                continue;

            if (w == 0.0f)
            {
                FVO::copy (out, dry, n);   // the input, exactly
                continue;
            }

            qz::shortops::scaleAndAddScaled (out, w, dry, 1.0f - w, n);
        }
        else
        {
            qz::shortops::blendTowards (out, dry, dryWetBlock.getReadPointer (ch), n);
        }
    }
}

void FreqProcessor::applyEnableFade (juce::AudioBuffer<float>& buffer, int channelsToMix, int n) noexcept
{
    // Settled off returned before processing, so settled here means on: the processed signal
    // as it is. While fading, both channels share the one fade, held in the dry/wet values'
    // block (they are used up).
    qz::blendEnable (buffer, dryBlock, channelsToMix, n, enableRamp, dryWetBlock.getWritePointer (0));
}
