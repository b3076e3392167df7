#include "engine/ShardexProcessor.h"
#include "editor/ShardexEditor.h"

ShardexProcessor::ShardexProcessor()
{
    localisation = std::make_unique<ShardexLocalisedStringsManager> (&getSettings());

    // The empty row that the first added modulation fills.
    modulationTree.appendChild (juce::ValueTree (qz::ModulationIds::connection), nullptr);

    outputStage = std::make_unique<qz::DryWetProcessor> (parameters, modulationMatrix, "dry", "wet", "bypassDrySignal", "bypassWetSignal",
                                                         "Output - ", "MainOutput > ");

    createAndAddInternalParam (1);
}

ShardexProcessor::~ShardexProcessor() = default;

void ShardexProcessor::prepareToPlay (double, int) {}

void ShardexProcessor::releaseResources() {}

bool ShardexProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // The engine works on two channels: a stereo output, fed by a mono or stereo input.
    auto input = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
        && (input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo());
}

void ShardexProcessor::spreadMonoInput (juce::AudioBuffer<float>& buffer) const
{
    // A mono input arrives in channel 0: both output channels carry it.
    if (getTotalNumInputChannels() == 1 && buffer.getNumChannels() > 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
}

void ShardexProcessor::processAudioBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    spreadMonoInput (buffer);
}

void ShardexProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    spreadMonoInput (buffer);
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

corvel::PluginEditor* ShardexProcessor::createPluginEditor()
{
    return new ShardexEditor (*this);
}
