#include "engine/ShardexProcessor.h"
#include "core/params/ParamsUtils.h"
#include "core/params/WholeNumberRounding.h"
#include "core/platform/Platform.h"
#include "engine/StateUpgrade.h"

#include <algorithm>
#include <cmath>

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define SHARDEX_INPUT_CHECK_IN_SSE2 1
 #include <emmintrin.h>
#else
 #define SHARDEX_INPUT_CHECK_IN_SSE2 0
#endif

ShardexProcessor::ShardexProcessor()
{
    macroNamesState.defaults = currentMacroNames;
    localisation = std::make_unique<ShardexLocalisedStringsManager> (&getSettings());

    // The empty row that the first added modulation fills.
    modulationTree.appendChild (juce::ValueTree (qz::ModulationIds::connection), nullptr);
    modulationMatrix.setStateLock (&getStateLock());
    modulationMatrix.setTick (getTick());

    inputFilter = std::make_unique<FiltersProcessor> (*this, modulationMatrix, FiltersProcessor::inputFilterName);
    outputFilter = std::make_unique<FiltersProcessor> (*this, modulationMatrix, FiltersProcessor::outputFilterName);
    bitCrusher = std::make_unique<BitCrusherProcessor> (*this, modulationMatrix);
    waveCrusher = std::make_unique<WaveCrusherProcessor> (*this, modulationMatrix);
    freqProcessor = std::make_unique<FreqProcessor> (*this, modulationMatrix);

    // The sources, in the fixed order their parameters take in the host's list.
    for (int i = 0; i < numLfos; ++i)
        addSource (lfos.add (new qz::LfoProcessor (*this, modulationMatrix, i)));

    for (int i = 0; i < 2; ++i)
        addSource (stepSequencers.add (new qz::StepSequencerProcessor (*this, modulationMatrix, i)));

    addSource (envelopeFollowers.add (new qz::EnvProcessor (parameters, modulationMatrix, "EnvProcessor0", "ENV 1", "env0",
                                                            "ENV 1 - ", "ENVs > ENV 1 - ")));

    for (int i = 0; i < 3; ++i)
        addSource (macros.add (new qz::MacroProcessor (*this, modulationMatrix, i)));

    outputStage = std::make_unique<qz::DryWetProcessor> (parameters, modulationMatrix, dryId, wetId, dryBypassId, wetBypassId,
                                                         "Output - ", "MainOutput > ");

    legacyEnvModeParameter = qz::ParamsUtils::createAndAddBoolParam (parameters, legacyEnvModeId, "Legacy Env Mode", false,
                                                                     "disabled", "enabled", false, false, 1);
    legacyEnvModeReader = qz::NormalisedValueReader (legacyEnvModeParameter);

    randomizer = std::make_unique<corvel::ParamsRandomizer> (*this, parameters);
    randomiserExclusions = configureRandomiser (*randomizer, parameters, freqProcessor->getParameterIDs(), getTick());
    createAndAddInternalParam (1);

    // Older filters kept values per type; their presets and connections are rewritten on load.
    modulationMatrix.loadHook = StateUpgrade::upgradeLegacyFilterParams;
    getProcessorParamsSet().loadHook = StateUpgrade::upgradeLegacyFilterParams;
    getProcessorParamsSet().loadHookReads = StateUpgrade::legacyFilterParamNames();
}

void ShardexProcessor::addSource (qz::ModulationSource* source)
{
    modulationMatrix.addSource (source);
    allSources.add (source);
}

ShardexProcessor::~ShardexProcessor()
{
    beginDestruction();
    randomiserExclusions = nullptr;
}

//==============================================================================
float ShardexProcessor::computeTotalLatency() const noexcept
{
    return totalLatencyWith ((float) waveCrusher->getLatencySamples());
}

float ShardexProcessor::totalLatencyWith (float waveCrusherSamples) const noexcept
{
    // Only the wave-crusher delays its output; the other blocks run at the host rate.
    return waveCrusherSamples + bitCrusher->getLatency() + (float) FreqProcessor::latencySamples;
}

float ShardexProcessor::computeLargestLatency() const noexcept
{
    return (float) waveCrusher->getLargestLatencySamples() + bitCrusher->getLatency() + (float) FreqProcessor::latencySamples;
}

namespace
{
// Louder than any real input (+60 dBFS): further out, a sample can only be a fault upstream.
constexpr float maxInputLevel = 1000.0f;

// A NaN or an infinity from a faulty plug-in upstream would stay in the filters' state until
// the next prepare, and a huge sample would overflow them: those samples become silence (or
// the limit), so the chain recovers by itself within its latency. One pass to look, and a
// second only for a channel that holds such a sample.
void makeInputSafe (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (buffer.hasBeenCleared())
        return;

   #if SHARDEX_INPUT_CHECK_IN_SSE2
    // A stereo block is looked at in one pass over both channels (the usual case: nothing to
    // mend); only when either holds such a sample does each channel get its own look below.
    if (buffer.getNumChannels() == 2)
    {
        const auto* left = buffer.getReadPointer (0);
        const auto* right = buffer.getReadPointer (1);
        const auto magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        const auto limit = _mm_set1_ps (maxInputLevel);
        auto outside = _mm_setzero_ps();
        int i = 0;

        for (; i + 4 <= numSamples; i += 4)
            outside = _mm_or_ps (outside, _mm_or_ps (_mm_cmpnle_ps (_mm_and_ps (_mm_loadu_ps (left + i), magnitude), limit),
                                                     _mm_cmpnle_ps (_mm_and_ps (_mm_loadu_ps (right + i), magnitude), limit)));

        auto outOfRange = _mm_movemask_ps (outside) != 0;

        for (; i < numSamples; ++i)
            outOfRange |= ! (std::abs (left[i]) <= maxInputLevel) || ! (std::abs (right[i]) <= maxInputLevel);

        if (! outOfRange)
            return;
    }
   #endif

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto* in = buffer.getReadPointer (ch);
        bool outOfRange = false;
        int i = 0;

       #if SHARDEX_INPUT_CHECK_IN_SSE2
        // Four at a time: "not below or at the limit" is also true for a NaN, as below.
        const auto magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        const auto limit = _mm_set1_ps (maxInputLevel);
        auto outside = _mm_setzero_ps();

        for (; i + 4 <= numSamples; i += 4)
            outside = _mm_or_ps (outside, _mm_cmpnle_ps (_mm_and_ps (_mm_loadu_ps (in + i), magnitude), limit));

        outOfRange = _mm_movemask_ps (outside) != 0;
       #endif

        for (; i < numSamples; ++i)
            outOfRange |= ! (std::abs (in[i]) <= maxInputLevel);

        if (! outOfRange)
            continue;

        auto* out = buffer.getWritePointer (ch);

        for (int sampleIndex = 0; sampleIndex < numSamples; ++sampleIndex)
            out[sampleIndex] = std::isfinite (out[sampleIndex]) ? juce::jlimit (-maxInputLevel, maxInputLevel, out[sampleIndex]) : 0.0f;
    }
}

juce::File createdIfMissing (const juce::File& folder)
{
    if (folder.getFullPathName().isNotEmpty() && ! folder.isDirectory())
        folder.createDirectory();  // the shared folder may be read-only: then it simply stays missing

    return folder;
}
}

juce::File ShardexProcessor::getWavesFolder (const corvel::PresetRoots* presets)
{
    return presets != nullptr ? createdIfMissing (presets->factory.getChildFile ("waves")) : juce::File();
}

juce::File ShardexProcessor::getRestoredWavesFolder (const corvel::PresetRoots* presets)
{
    return presets != nullptr ? createdIfMissing (presets->user.getChildFile (".restoredWaves")) : juce::File();
}

void ShardexProcessor::initParams()
{
    auto* presets = getPresetManager();
    auto* roots = presets != nullptr ? &presets->getRoots() : nullptr;
    auto& loader = waveCrusher->getLoader();
    const auto waves = getWavesFolder (roots), restoredWaves = getRestoredWavesFolder (roots);
    loader.setUpFolders (waves, restoredWaves);

    if (presets != nullptr)
    {
        // Inside the preset roots, yet no banks unless presets were put there.
        for (auto& folder : { waves, restoredWaves })
            roots->getProductDataFolders().add (folder);

        // Registration order is the order of the elements in every preset and state.
        presets->addStateManager (loader);
        presets->addStateManager (processOrder.getState());
        presets->addStateManager (macroNamesState);
        presets->addStateManager (modulationMatrix);
        presets->getCurrentPreset().stateUpgrader = StateUpgrade::upgradeLegacyEnvMode;
    }

    waveCrusher->recallDefaultLatencyOption();
}

int ShardexProcessor::reportLatency (float totalLatency, LatencyCaller caller)
{
    const auto rounded = (int) qz::roundHalfToEven ((double) totalLatency);

    if (caller == LatencyCaller::preparation)
        latencyReporter.reportNow (rounded);
    else
        latencyReporter.reportFromProcessing (rounded);

    return rounded;
}

// Forced inline, as the other block steps of this file marked so: each runs once or twice a
// block, where at 16 samples a call and its set-up cost a share of the work.
forcedinline void ShardexProcessor::setDestinationLatencies (const qz::ProcessOrder::Snapshot& order)
{
    const auto bitCrusherLatency = bitCrusher->getLatency();

    if (destinationLatenciesSet && order.size == latenciesOrder.size
        && std::equal (order.ids, order.ids + order.size, latenciesOrder.ids)
        && waveCrusherLatency == latenciesWaveCrusher && bitCrusherLatency == latenciesBitCrusher)
        return;

    destinationLatenciesSet = true;
    latenciesOrder = order;
    latenciesWaveCrusher = waveCrusherLatency;
    latenciesBitCrusher = bitCrusherLatency;

    // Each block's parameters lag the input by the latency of the blocks up to and including
    // it; whatever follows the blocks carries the whole sum.
    int sum = 0;

    for (int i = 0; i < order.size; ++i)
    {
        switch (order.ids[i])
        {
            case qz::ProcessBlock::bitCrusher:
                sum += (int) qz::roundHalfToEven ((double) bitCrusherLatency);
                setLatency (bitCrusher->getParameters().modulatable(), sum);
                break;
            case qz::ProcessBlock::waveCrusher:
                sum += (int) qz::roundHalfToEven ((double) waveCrusherLatency);
                setLatency (waveCrusher->getParameters().modulatable(), sum);
                break;
            case qz::ProcessBlock::frequencyProcessor:
                sum += (int) qz::roundHalfToEven ((double) FreqProcessor::latencySamples);
                setLatency (freqProcessor->getParameters().modulatable(), sum);
                break;
            default:
                break;
        }
    }

    setLatency (outputFilter->getParameters().modulatable(), sum);
    setLatency (outputStage->getParameters().modulatable(), sum);
}

void ShardexProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // The play head is read only while processing: some hosts hand out one that is valid
    // only inside a block.
    numChannels = getTotalNumOutputChannels();
    sampleRate = juce::jmax (sampleRate, 1.0);
    preparedBlockSize = juce::jmax (1, maximumBlockSize);

    if (dryBufferCapacity < preparedBlockSize)
        dryBufferCapacity = 2 * preparedBlockSize;

    dryBuffer.setSize (2, preparedBlockSize, false, true, true);

    inputFilter->prepare (sampleRate, preparedBlockSize);
    outputFilter->prepare (sampleRate, preparedBlockSize);
    bitCrusher->prepare (sampleRate, numChannels, preparedBlockSize);
    waveCrusher->prepare (sampleRate, preparedBlockSize);
    freqProcessor->prepare (sampleRate, numChannels, preparedBlockSize);
    outputStage->prepare (preparedBlockSize);

    const auto total = computeTotalLatency();
    reportLatency (total, LatencyCaller::preparation);

    // The dry delay and the connections' latency lines are sized for the largest latency the
    // chain can report, so a latency that rises later (the wave-crusher's option or switch,
    // a restored state) needs nothing new on the audio thread.
    const auto largest = computeLargestLatency();
    const auto largestRounded = (int) qz::roundHalfToEven ((double) largest);
    setMaxLatency (freqProcessor->getParameters().modulatable(), largestRounded);
    setMaxLatency (outputFilter->getParameters().modulatable(), largestRounded);
    setMaxLatency (bitCrusher->getParameters().modulatable(), largestRounded);
    setMaxLatency (waveCrusher->getParameters().modulatable(), largestRounded);
    setMaxLatency (outputStage->getParameters().modulatable(), largestRounded);

    modulationMatrix.prepareToPlay (preparedBlockSize, sampleRate);

    dryDelay.setLatency (2, preparedBlockSize, largest);
    dryDelay.setDelay (total, preparedBlockSize);
    resetDspState();
}

void ShardexProcessor::releaseResources() {}

void ShardexProcessor::resetDspState()
{
    inputFilter->reset();
    outputFilter->reset();

    for (auto* source : allSources)
        source->reset();

    dryDelay.clear();
}

bool ShardexProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // The engine works on two channels: a stereo output, fed by a mono or stereo input.
    auto input = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
        && (input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo());
}

void ShardexProcessor::spreadMonoInput (juce::AudioBuffer<float>& buffer, int numSamples) const
{
    // A mono input arrives in channel 0: every further output channel carries it.
    const auto ins = getTotalNumInputChannels();

    if (buffer.hasBeenCleared())
        return;

    for (int ch = juce::jmax (1, ins); ch < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels()); ++ch)
        buffer.copyFrom (ch, 0, buffer, 0, 0, numSamples);
}

forcedinline void ShardexProcessor::followPlayHead (int hostBlockSize)
{
    auto* hostPlayHead = getPlayHead();
    blockPosition = {};

    if (hostPlayHead == nullptr)
        return;

    // Read once for the whole host block: the synced sources take it from here.
    blockPosition = hostPlayHead->getPosition();

    if (blockPosition.hasValue())
        positionInfo = *blockPosition;

    if (! positionInfo.getIsPlaying())
        return;

    // The jump rule scales with the longest block seen, so long host blocks are not jumps.
    if (hostBlockSize > dryBufferCapacity)
        dryBufferCapacity = 2 * hostBlockSize;

    previousPlayPosition = lastPlayPosition;
    lastPlayPosition = positionInfo.getTimeInSamples().orFallback (lastPlayPosition);
    const auto distance = lastPlayPosition - previousPlayPosition;
    const auto limit = 2 * (juce::int64) dryBufferCapacity;

    if ((distance > limit || (distance < -limit && ! positionInfo.getIsLooping())) && ! hostType.isLogic())
        resetDspState();
}

void ShardexProcessor::processAudioBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const auto numSamples = buffer.getNumSamples();

    if (getTotalNumInputChannels() == 0 || getTotalNumOutputChannels() == 0)
    {
        buffer.clear();
        return;
    }

    makeInputSafe (buffer, numSamples);

    // Only an output channel beyond the inputs is given channel 0 (the usual stereo pair has none).
    if (juce::jmax (1, getTotalNumInputChannels()) < getTotalNumOutputChannels())
        spreadMonoInput (buffer, numSamples);

    // Nothing is sized before the host prepared us: pass the input through untouched.
    if (preparedBlockSize <= 0 || numSamples <= 0)
        return;

    waveCrusherLatency = (float) waveCrusher->getLatencySamples();
    const auto total = totalLatencyWith (waveCrusherLatency);
    reportLatency (total, LatencyCaller::processing);

    const auto order = processOrder.snapshot();
    setDestinationLatencies (order);
    dryDelay.setDelay (total, preparedBlockSize);
    followPlayHead (numSamples);
    setHostBlockPosition (&blockPosition);

    for (int offset = 0; offset < numSamples; offset += preparedBlockSize)
    {
        const auto length = juce::jmin (preparedBlockSize, numSamples - offset);
        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), offset, length);
        setHostBlockOffset (offset);
        processChunk (chunk, midi, length, order);
    }

    setHostBlockOffset (0);
    setHostBlockPosition (nullptr);
}

void ShardexProcessor::runProcessBlock (int id, juce::AudioBuffer<float>& chunk, int numSamples)
{
    switch (id)
    {
        case qz::ProcessBlock::bitCrusher: bitCrusher->processBlock (chunk, numSamples); break;
        case qz::ProcessBlock::frequencyProcessor: freqProcessor->process (chunk, numSamples); break;
        case qz::ProcessBlock::waveCrusher: waveCrusher->process (chunk, waveCrusherLatency); break;
        default: break;  // ids this version does not know are skipped
    }
}

forcedinline void ShardexProcessor::processChunk (juce::AudioBuffer<float>& chunk, juce::MidiBuffer& midi, int numSamples,
                                                  const qz::ProcessOrder::Snapshot& order)
{
    const auto channels = juce::jmin (2, chunk.getNumChannels());
    juce::AudioBuffer<float> dry (dryBuffer.getArrayOfWritePointers(), channels, 0, numSamples);

    for (int ch = 0; ch < channels; ++ch)
        dry.copyFrom (ch, 0, chunk, ch, 0, numSamples);

    const auto legacyEnvelope = legacyEnvModeReader.read() > 0.5f;

    for (auto* follower : envelopeFollowers)
        follower->legacyMode.store (legacyEnvelope, std::memory_order_relaxed);  // read on this thread

    modulationMatrix.processBlock (chunk, getTotalNumInputChannels(), midi, numSamples);

    inputFilter->process (chunk, numSamples);

    for (int i = 0; i < order.size; ++i)
        runProcessBlock (order.ids[i], chunk, numSamples);

    outputFilter->process (chunk, numSamples);

    qz::delayThroughLine (dryDelay, dry, numSamples);

    outputStage->process (chunk, dry, numSamples);
}

void ShardexProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numSamples = buffer.getNumSamples();

    // A mono input feeds both outputs, as it does while processing.
    if (getTotalNumInputChannels() == 0)
        buffer.clear();
    else
        spreadMonoInput (buffer, numSamples);

    if (preparedBlockSize <= 0 || numSamples <= 0)
        return;

    // The delay line is the one processing uses: nothing unsafe may stay in it.
    makeInputSafe (buffer, numSamples);

    // The same latency as processing, through the same delay line, so switching bypass keeps
    // the timing and the dry signal continuous.
    const auto total = computeTotalLatency();
    reportLatency (total, LatencyCaller::processing);
    dryDelay.setDelay (total, preparedBlockSize);

    for (int offset = 0; offset < numSamples; offset += preparedBlockSize)
    {
        const auto length = juce::jmin (preparedBlockSize, numSamples - offset);
        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), juce::jmin (2, buffer.getNumChannels()), offset, length);
        qz::delayThroughLine (dryDelay, chunk, length);
    }
}

juce::String ShardexProcessor::getVersionText() const
{
    juce::String wrapperName;

    switch (wrapperType)
    {
        case wrapperType_Undefined: case wrapperType_VST: case wrapperType_VST3: case wrapperType_AudioUnit:
        case wrapperType_AudioUnitv3: case wrapperType_AAX: case wrapperType_Standalone: case wrapperType_Unity:
        case wrapperType_LV2:
            wrapperName = getWrapperTypeDescription (wrapperType);
            break;
        default:
            break;
    }

    return "v" + getVersionString() + " - " + wrapperName;
}
