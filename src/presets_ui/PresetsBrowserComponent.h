#pragma once

#include "presets_ui/PresetInfoComponent.h"
#include "presets_ui/PresetsBanksTreeComponent.h"
#include "presets_ui/PresetsTable.h"

namespace corvel
{
class PresetFileManager;

/** One page of the preset browser: a preset root's banks tree, its presets table over the
    page's list of presets, and the preset information panel. */
class PresetsBrowserComponent : public juce::Component
{
public:
    explicit PresetsBrowserComponent (PresetFileManager& manager) : presetsTable (manager, &files) {}

    PresetsBanksTreeComponent& getBanksTree() noexcept { return banksTree; }
    PresetsTable& getPresetsTable() noexcept { return presetsTable; }
    PresetInfoComponent& getInfoPanel() noexcept { return infoPanel; }

private:
    PresetsBanksTreeComponent banksTree;
    juce::StringArray files;
    PresetsTable presetsTable;
    PresetInfoComponent infoPanel;
};
}
