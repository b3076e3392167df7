#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace shardex::test
{
/** Counts the repaints a visible component asks for, in place of its cached image (the
    component owns it; keep the pointer that install returns). */
class RepaintCounter : public juce::CachedComponentImage
{
public:
    static RepaintCounter& install (juce::Component& c)
    {
        auto* counter = new RepaintCounter();
        c.setCachedComponentImage (counter);
        counter->repaints = 0;  // installing it repaints once
        return *counter;
    }

    int repaints = 0;

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++repaints; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++repaints; return true; }
    void releaseResources() override {}
};
}
