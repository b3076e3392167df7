#pragma once

#include "lookandfeel/CorvelLookAndFeel.h"

namespace corvel
{
/**
    The framework look as JUCE's default look-and-feel while it exists, so that fonts made by
    name resolve to the embedded faces. Every open editor of the process holds it through a
    juce::SharedResourcePointer: the first one creates it, the last one to close destroys it,
    and JUCE's default is then none (unless another look has become the default meanwhile).
    Message thread only.
*/
class SharedDefaultLookAndFeel : public CorvelLookAndFeel
{
public:
    SharedDefaultLookAndFeel()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (this);
        // Typefaces found through the previous default would otherwise stay cached.
        juce::Typeface::clearTypefaceCache();
    }

    ~SharedDefaultLookAndFeel() override
    {
        // Another look may have become the default since (the product's): that one stays.
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

        juce::Typeface::clearTypefaceCache();
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedDefaultLookAndFeel)
};
}
