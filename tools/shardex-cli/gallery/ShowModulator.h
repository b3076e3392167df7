#pragma once

#include "modulation_ui/ModulatorsGallery.h"

namespace gallery
{
/** Shows the frame of that title over the gallery, as a click on its thumbnail does; null
    when no frame has that title. */
inline qz::FramedModulationComponent* showModulator (qz::ModulatorsGallery& modulators, const juce::String& title)
{
    for (int i = 0; i < modulators.getNumModulators(); ++i)
        if (modulators.getModulator (i)->getName() == title)
        {
            modulators.showModulator (i);
            return modulators.getModulator (i);
        }

    return nullptr;
}
}
