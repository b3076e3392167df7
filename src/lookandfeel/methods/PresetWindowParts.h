#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** The parts of the preset windows as a look lays them out (lookandfeel/PresetWindowLayouts):
    the product's preset components implement these, so no look includes them. Message thread. */

/** A preset's info panel (PresetInfoComponent). */
struct PresetInfoPart
{
    virtual ~PresetInfoPart() = default;
    virtual juce::Component& getPartComponent() noexcept = 0;
    /** The height the rows follow; not above 0 before a layout gave one. */
    virtual float getFontHeight() const noexcept = 0;
    virtual void setFontHeight (float) = 0;
};

/** A tree of preset banks (PresetsBanksTreeComponent). */
struct BanksTreePart
{
    virtual ~BanksTreePart() = default;
    virtual juce::Component& getPartComponent() noexcept = 0;
    virtual void setRowHeight (int) = 0;
};

/** A page of presets: their table, its info panel and maybe a banks tree (PresetsBrowserComponent,
    RecentPresetsTableComponent). */
struct PresetPagePart
{
    virtual ~PresetPagePart() = default;
    virtual juce::Component& getPartComponent() noexcept = 0;
    virtual juce::TableListBox& getTableListBox() noexcept = 0;
    virtual PresetInfoPart& getInfoPart() noexcept = 0;
    /** Null for a page without one. */
    virtual BanksTreePart* getBanksTreePart() noexcept = 0;
};

/** The presets browser's tabs (PresetsBrowserTabbedComponent): its pages of presets. */
struct PresetsBrowserPart
{
    virtual ~PresetsBrowserPart() = default;
    virtual juce::Component& getPartComponent() noexcept = 0;
    virtual int getNumPresetPageParts() const noexcept = 0;
    virtual PresetPagePart& getPresetPagePart (int index) noexcept = 0;
};
}
