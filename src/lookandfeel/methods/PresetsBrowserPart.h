#pragma once

#include "lookandfeel/methods/PresetPagePart.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** The presets browser's tabs as the looks lay them out: its pages of presets.
    PresetsBrowserTabbedComponent implements it, so no look includes it. Message thread. */
struct PresetsBrowserPart
{
    virtual ~PresetsBrowserPart() = default;
    virtual juce::Component& getPartComponent() noexcept = 0;
    virtual int getNumPresetPageParts() const noexcept = 0;
    virtual PresetPagePart& getPresetPagePart (int index) noexcept = 0;
};
}
