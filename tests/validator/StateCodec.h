#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace shardex::validator
{
/**
    A hosted plug-in's state as the host keeps it wraps the plug-in's own state bytes: JUCE's
    VST3 host keeps the component's state (the plug-in's bytes, then JUCE's private data) in
    an XML element as base64; JUCE's LV2 host keeps a Turtle text whose state string holds the
    plug-in's bytes as base64. These unwrap and rewrap those bytes.
*/
namespace StateCodec
{
/** The plug-in's own state bytes inside a host state, without the VST3 wrapper's private
    data; empty when the host state holds none. */
juce::MemoryBlock pluginBytes (const juce::MemoryBlock& hostState);

/** hostTemplate (a host state of the same format) with its plug-in bytes replaced. */
juce::MemoryBlock withPluginBytes (const juce::MemoryBlock& hostTemplate, const juce::MemoryBlock& bytes);
}
}
