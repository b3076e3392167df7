#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

namespace juce
{
class AudioProcessorValueTreeState;
}

namespace corvel
{
/**
    What the preset parts use of the processor whose state they load and write, handed to the
    preset manager by the processor (PluginProcessor::getStateAccess): the parts never see the
    processor itself. Each reference outlives the manager.
*/
struct ProcessorStateAccess
{
    /** Held while the whole state is written or applied. */
    juce::CriticalSection& stateLock;
    /** The parameters, whose values a load puts into the tree's state. */
    juce::AudioProcessorValueTreeState& parameterTree;
    /** The loads the user asks for are steps of it. */
    juce::UndoManager& undoManager;
    /** The root tag of a preset and of the state a host saves. */
    juce::String stateRootTag;
    /** A new root element of a preset file, which a save fills (the file being written is passed). */
    std::function<std::unique_ptr<juce::XmlElement> (const juce::File&)> createPresetRootElement;
};
}
