#include "engine/WaveCrusherProcessor.h"

#include "core/midi/MidiControlDispatcher.h"
#include "core/params/ParamsUtils.h"
#include "core/platform/Platform.h"
#include "core/ThreadRules.h"
#include "modulation/MakeModulatable.h"
#include "modulation/ModulationMatrix.h"

#include <utility>

namespace vec = corvel::platform::vec;

namespace
{
std::unique_ptr<qz::ExtendedParamWithIDModulatable> createPercentParameter (juce::AudioProcessorValueTreeState& tree,
                                                                          qz::ModulationMatrix& matrix,
                                                                          const juce::String& id,
                                                                          const juce::String& name, int decimals,
                                                                          float defaultValue)
{
    auto* parameter = qz::ParamsUtils::createAndAddFloatParam (tree, id, "Wavecrush " + name,
                                                               juce::NormalisableRange<float> (0.0f, 100.0f, 0.0f, 1.0f, false),
                                                               " %", decimals, defaultValue, false, true, false, 1);
    return qz::makeModulatable (tree, matrix, parameter, "Wavecrush > " + name);
}
}

WaveCrusherProcessor::WaveCrusherProcessor (corvel::PluginProcessor& p, qz::ModulationMatrix& matrix)
    : processor (p), parameters (p.getParameterTree())
{
    jassert (corvel::threadrules::isMessageThread());

    auto* latency = qz::ParamsUtils::createAndAddIntParam (
        parameters, latencyOptionId, "Wavecrush Latency Option", 0, 2, 1, 0,
        { "always", "never", juce::String ("only when %modulename% is active").replace ("%modulename%", "wavecrush") },
        {}, false, false, 1);
    latencyOptionParam = std::make_unique<qz::ExtendedParamWithID> (parameters, latency);

    activeParam = qz::ParamsUtils::createAndAddBoolParam (parameters, activeId, "Wavecrush Bypass", true,
                                                          "Off", "On", false, true, 1);
    enableRamp = std::make_unique<qz::EnableRamp>();

    morphParam = createPercentParameter (parameters, matrix, morphId, "Morph", 0, 0.0f);
    pulseWidthParam = createPercentParameter (parameters, matrix, pulseWidthId, "Pulse Width", 0, 0.0f);
    syncParam = createPercentParameter (parameters, matrix, syncId, "Sync", 0, 0.0f);
    dryWetParam = createPercentParameter (parameters, matrix, dryWetId, "Dry / Wet", 1, 100.0f);

    loader.onCurrentChanged = [this] { handWavetableToEngines(); };

    subscription.start (parameters, *this, { latencyOptionId, activeId, morphId, pulseWidthId, syncId, dryWetId });

    // Both only store what they read: a MIDI controller reaches them in its own block.
    corvel::MidiControlDispatcher::addAudioThreadListener (parameters, latencyOptionId, this);
    corvel::MidiControlDispatcher::addAudioThreadListener (parameters, activeId, this);
}

WaveCrusherProcessor::~WaveCrusherProcessor()
{
    jassert (corvel::threadrules::isMessageThread());

    loader.onCurrentChanged = nullptr;
    corvel::MidiControlDispatcher::removeAudioThreadListener (parameters, this);
}

void WaveCrusherProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID == latencyOptionId)
        latencyOption.store (juce::jlimit (0, 2, (int) std::nearbyint (newValue)));
    else if (parameterID == activeId)
        moduleActive.store (isSwitchedOn (newValue));
}

void WaveCrusherProcessor::handWavetableToEngines()
{
    jassert (corvel::threadrules::isMessageThread());

    // Only a table that loaded: a failed one would hand over zeros and silence Morph.
    auto current = loader.getCurrentWavetable();

    if (current == nullptr || ! current->hasLoaded())
        return;

    swapperLeft.setWavetable (current->getSamples());
    swapperRight.setWavetable (current->getSamples());
}

int WaveCrusherProcessor::getLargestLatencySamples() const noexcept
{
    return swapperLeft.getMaxWavesetLength();
}

int WaveCrusherProcessor::getLatencySamples() const noexcept
{
    switch (latencyOption.load())
    {
        case latencyNever:       return 0;
        case latencyWhileActive: return moduleActive.load() ? getLargestLatencySamples() : 0;
        default:                 return getLargestLatencySamples();
    }
}

void WaveCrusherProcessor::prepare (double newSampleRate, int blockSize)
{
    jassert (! corvel::threadrules::isAudioThread());

    sampleRate = juce::jmax (1.0, newSampleRate);
    preparedBlockSize = juce::jmax (1, blockSize);

    for (auto* b : { &mixBuffer, &squeezeBuffer, &syncBuffer, &morphBuffer, &dryCopy })
        b->setSize (2, preparedBlockSize, false, true, false);

    swapperLeft.prepare (sampleRate, preparedBlockSize);
    swapperRight.prepare (sampleRate, preparedBlockSize);

    // Room for the largest latency the block can report, so blocks never grow it.
    dryDelay.setLatency (2, preparedBlockSize, (float) getLargestLatencySamples());
    dryDelay.buffer.clear();
    dryDelay.writePosition = 0;
}

void WaveCrusherProcessor::process (juce::AudioBuffer<float>& buffer, float latencyTerm) noexcept
{
    if (preparedBlockSize == 0)
        return;

    jassert (buffer.getNumSamples() <= preparedBlockSize);
    const int n = juce::jmin (buffer.getNumSamples(), preparedBlockSize);
    const int numChannels = juce::jmin (2, buffer.getNumChannels());

    if (n <= 0 || numChannels <= 0)
        return;

    // The line was sized for the largest latency; a larger term is held at its end.
    dryDelay.setDelay (latencyTerm, n);

    enableRamp->setTarget (moduleActive.load() ? 1.0f : 0.0f);

    // The block runs up to the sample where its fade-out ends and is off from there on, so
    // what the engines keep while off does not depend on where the host's blocks end.
    const int running = enableRamp->samplesToProcess (n);

    for (int c = 0; c < 2; ++c)
        dryCopy.copyFrom (c, 0, buffer, juce::jmin (c, numChannels - 1), 0, n);

    if (running > 0)
    {
        part.setDataToReferTo (buffer.getArrayOfWritePointers(), numChannels, 0, running);
        dryPart.setDataToReferTo (dryCopy.getArrayOfWritePointers(), 2, 0, running);
        processRunning (part, dryPart, numChannels, running);
    }

    if (running < n)
    {
        part.setDataToReferTo (buffer.getArrayOfWritePointers(), numChannels, running, n - running);
        dryPart.setDataToReferTo (dryCopy.getArrayOfWritePointers(), 2, running, n - running);
        passWhileOff (part, dryPart, numChannels, n - running);
    }
}

void WaveCrusherProcessor::passWhileOff (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& dry, int numChannels,
                                         int n) noexcept
{
    // Off: the block gives exactly the aligned input; the engines only keep the input in
    // their delays, looking for no waveset, and the controls are not read.
    enableRamp->jumpToTarget();

    for (int c = 0; c < numChannels; ++c)
        (c == 0 ? swapperLeft : swapperRight).passWhileOff (buffer.getReadPointer (c), n);

    controlsSkipped = true;
    qz::delayThroughLine (dryDelay, dry, n);
    qz::blendEnable (buffer, dry, numChannels, n, nullptr, true, 0.0f);
}

// Forced inline: it runs once or twice a block, where at 16 samples a call and its set-up
// cost a share of the work.
forcedinline void WaveCrusherProcessor::processRunning (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& dry, int numChannels,
                                                        int n) noexcept
{
    // Coming on: the controls' smoothing takes up at their current values.
    if (std::exchange (controlsSkipped, false))
        for (auto* parameter : getParameters().modulatable())
            parameter->settleSmoother();

    const bool constantMorph = morphParam->getNormalisedValuesBlock (morphBuffer.getArrayOfWritePointers(), 0, n, true);
    const bool constantPulseWidth = pulseWidthParam->getNormalisedValuesBlock (squeezeBuffer.getArrayOfWritePointers(), 0, n, true);
    const bool constantSync = syncParam->getNormalisedValuesBlock (syncBuffer.getArrayOfWritePointers(), 0, n, true);

    // A constant block within 0 ... 1 (the usual case) is left as it is: clipping would change
    // nothing. Nor would it change a modulated block, which the read has clipped already.
    const auto settledWithin = [] (const float* values, bool constant) noexcept
    {
        return constant && values[0] >= 0.0f && values[0] <= 1.0f;
    };

    const auto morphClipped = ! constantMorph && morphParam->addsModulationFor (0, n);
    const auto pulseWidthClipped = ! constantPulseWidth && pulseWidthParam->addsModulationFor (0, n);
    const auto syncClipped = ! constantSync && syncParam->addsModulationFor (0, n);

    for (int c = 0; c < 2; ++c)
    {
        auto* morph = morphBuffer.getWritePointer (c);
        auto* sync = syncBuffer.getWritePointer (c);

        if (! morphClipped && ! settledWithin (morph, constantMorph))
            vec::clip (morph, morph, 0.0f, 1.0f, n);

        if (! syncClipped && ! settledWithin (sync, constantSync))
            vec::clip (sync, sync, 0.0f, 1.0f, n);

        // The engines take how much of each waveset stays: 1 - pulse width.
        auto* squeeze = squeezeBuffer.getWritePointer (c);

        if (settledWithin (squeeze, constantPulseWidth))
        {
            qz::shortops::fill (squeeze, -squeeze[0] + 1.0f, n);
        }
        else
        {
            if (! pulseWidthClipped)
                vec::clip (squeeze, squeeze, 0.0f, 1.0f, n);

            vec::negate (squeeze, squeeze, n);
            vec::add (squeeze, 1.0f, n);
        }
    }

    for (int c = 0; c < numChannels; ++c)
        (c == 0 ? swapperLeft : swapperRight).process (buffer.getWritePointer (c), n, squeezeBuffer.getReadPointer (c),
                                                        syncBuffer.getReadPointer (c), morphBuffer.getReadPointer (c));

    qz::delayThroughLine (dryDelay, dry, n);

    // A constant mix is blended by its first value.
    const bool constantMix = dryWetParam->getNormalisedValuesOrOne (mixBuffer.getArrayOfWritePointers(), 0, n, true);
    qz::blendWithDry (buffer, dry, numChannels, n, mixBuffer.getArrayOfReadPointers(), constantMix);

    qz::blendEnable (buffer, dry, numChannels, n, *enableRamp, mixBuffer.getWritePointer (0));
}

void WaveCrusherProcessor::saveDefaultLatencyOption()
{
    jassert (corvel::threadrules::isMessageThread());

    juce::XmlElement element (defaultLatencyKey);
    element.setAttribute ("option", latencyOption.load());
    processor.getSettings()->setValue (defaultLatencyKey, &element);
}

void WaveCrusherProcessor::recallDefaultLatencyOption()
{
    auto element = processor.getSettings()->getXmlValue (defaultLatencyKey);

    if (element == nullptr)
        return;

    const int option = element->hasAttribute ("option") ? element->getIntAttribute ("option") : latencyOption.load();
    setParameterFromRealValue (*latencyOptionParam, (float) juce::jlimit (0, 2, option));
}

void WaveCrusherProcessor::setParameterFromRealValue (qz::ExtendedParamWithID& accessor, float realValue)
{
    if (accessor.parameter == nullptr)
        return;

    const auto normalised = juce::jlimit (0.0f, 1.0f, accessor.range.convertTo0to1 (realValue));
    accessor.parameter->setValueNotifyingHost (normalised);
}
