#pragma once

#include <juce_core/juce_core.h>

namespace gallery
{
/** Renders the interface sheets offscreen into PNG files in the folder, in the given interface
    language ("en", "fr", "es" or "pt") and product theme ("dark" or "light"), with the
    framework's look installed as JUCE's default. Needs no display. Returns the process exit
    code; prints what it wrote. Message thread. */
int renderGallery (const juce::File& folder, const juce::String& language, const juce::String& theme);
}
