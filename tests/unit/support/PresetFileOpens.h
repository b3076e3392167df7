#pragma once

#include <juce_core/juce_core.h>

namespace shardex::test
{
/**
    Records every preset file (".qzpreset") the program opens (and finds) while it lives, with whether the
    message thread opened it: the test program's own open() comes before the C library's, and
    every read of a preset goes through it. One recording at a time.
*/
class PresetFileOpens
{
public:
    PresetFileOpens();
    ~PresetFileOpens();

    /** The preset files the message thread opened, by name, in order. */
    juce::StringArray onMessageThread() const;
    /** The preset files other threads opened, by name, in order. */
    juce::StringArray elsewhere() const;

    JUCE_DECLARE_NON_COPYABLE (PresetFileOpens)
};
}
