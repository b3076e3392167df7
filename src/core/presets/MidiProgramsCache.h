#pragma once

#include <juce_core/juce_core.h>

namespace corvel
{
/**
    The process-wide list of "MIDI Programs" presets, shared by every processor through
    juce::SharedResourcePointer: the first processor creates it empty, the last one destroys it.
    It is filled at most once per process and never changed afterwards, so the audio thread
    may read it without a lock once it is loaded.
*/
struct MidiProgramsCache
{
    juce::OwnedArray<juce::XmlElement> documents;
    bool loaded = false;
    juce::CriticalSection lock;
    juce::HashMap<juce::String, juce::XmlElement*> documentsByPath { 101 };
    juce::StringArray paths;
};
}
