#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** A tree of preset banks as the looks lay it out; PresetsBanksTreeComponent implements it, so
    no look includes that component. Message thread. */
struct BanksTreePart
{
    virtual ~BanksTreePart() = default;
    virtual juce::Component& getPartComponent() noexcept = 0;
    virtual void setRowHeight (int) = 0;
};
}
