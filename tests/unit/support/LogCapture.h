#pragma once

#include <juce_core/juce_core.h>

namespace shardex::test
{
/** Takes the lines written to JUCE's log (from any thread) while it lives. */
struct LogCapture : juce::Logger
{
    LogCapture() { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }

    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock sl (lock);
        messages.add (message);
    }

    /** The lines that contain the text. */
    juce::StringArray about (const juce::String& text) const
    {
        const juce::ScopedLock sl (lock);
        juce::StringArray found;

        for (auto& m : messages)
            if (m.contains (text))
                found.add (m);

        return found;
    }

    juce::CriticalSection lock;
    juce::StringArray messages;
};
}
