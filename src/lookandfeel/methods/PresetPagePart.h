#pragma once

#include "lookandfeel/methods/BanksTreePart.h"
#include "lookandfeel/methods/PresetInfoPart.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** A page of presets as the looks lay it out: the presets' table, their info panel and maybe a
    banks tree. PresetsBrowserComponent and RecentPresetsTableComponent implement it, so no look
    includes them. Message thread. */
struct PresetPagePart
{
    virtual ~PresetPagePart() = default;
    virtual juce::Component& getPartComponent() noexcept = 0;
    virtual juce::TableListBox& getTableListBox() noexcept = 0;
    virtual PresetInfoPart& getInfoPart() noexcept = 0;
    /** Null for a page without one. */
    virtual BanksTreePart* getBanksTreePart() noexcept = 0;
};
}
