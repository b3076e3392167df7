#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** A preset's info panel as the looks lay it out; PresetInfoComponent implements it, so no look
    includes that component. Message thread. */
struct PresetInfoPart
{
    virtual ~PresetInfoPart() = default;
    virtual juce::Component& getPartComponent() noexcept = 0;
    /** The height the rows follow; not above 0 before a layout gave one. */
    virtual float getFontHeight() const noexcept = 0;
    virtual void setFontHeight (float) = 0;
};
}
