#include "editor/ProductDefaultLookAndFeel.h"

namespace
{
juce::SpinLock shareLock;
int shareCount = 0;
ShardexLookAndFeel* sharedLook = nullptr;
juce::LookAndFeel* replacedDefault = nullptr;
}

ProductDefaultLookAndFeel::ProductDefaultLookAndFeel()
{
    const juce::SpinLock::ScopedLockType sl (shareLock);

    if (shareCount++ == 0)
    {
        // A new look is dark already (its constructor writes the dark palette in full).
        sharedLook = new ShardexLookAndFeel();
        replacedDefault = &juce::LookAndFeel::getDefaultLookAndFeel();
        juce::LookAndFeel::setDefaultLookAndFeel (sharedLook);
        // Typefaces found through the previous default would otherwise stay cached.
        juce::Typeface::clearTypefaceCache();
    }

    look = sharedLook;
}

ProductDefaultLookAndFeel::~ProductDefaultLookAndFeel()
{
    const juce::SpinLock::ScopedLockType sl (shareLock);

    if (--shareCount == 0)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (replacedDefault);
        replacedDefault = nullptr;
        juce::Typeface::clearTypefaceCache();
        delete sharedLook;
        sharedLook = nullptr;
    }
}

ShardexLookAndFeel* ProductDefaultLookAndFeel::getSharedInstance()
{
    const juce::SpinLock::ScopedLockType sl (shareLock);
    return sharedLook;
}
