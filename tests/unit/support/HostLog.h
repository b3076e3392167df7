/*
 * Records, as strings, the parameter notifications the processor sends its listeners between
 * construction and destruction, so a test can check the order of changes and gestures.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace shardex::test
{
/** What the host sees of parameter changes, in order: "ID", "begin ID", "end ID". */
struct HostLog : juce::AudioProcessorListener
{
    /* Listens from construction until destruction, so the processor must outlive the log. */
    explicit HostLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostLog() override { processor.removeListener (this); }

    juce::String idOf (int index) const
    {
        /* Turns the reported index into the ID of the parameter at that position in the
           processor's list. */
        return dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index])->getParameterID();
    }

    /* Value changes add the bare ID, telling them apart from the prefixed gesture entries. */
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.add (idOf (index)); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.add ("begin " + idOf (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.add ("end " + idOf (index)); }

    juce::AudioProcessor& processor;
    juce::StringArray events;
};
}
