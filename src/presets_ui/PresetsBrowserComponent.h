#pragma once

#include "presets_ui/PresetInfoComponent.h"
#include "presets_ui/PresetsBanksTreeComponent.h"
#include "presets_ui/PresetsTable.h"

namespace corvel
{
/** One page of the preset browser: a preset root's banks tree, its presets table and the
    preset information panel. */
class PresetsBrowserComponent : public juce::Component
{
public:
    PresetsBanksTreeComponent& getBanksTree() noexcept { return banksTree; }
    PresetsTable& getPresetsTable() noexcept { return presetsTable; }
    PresetInfoComponent& getInfoPanel() noexcept { return infoPanel; }

private:
    PresetsBanksTreeComponent banksTree;
    PresetsTable presetsTable;
    PresetInfoComponent infoPanel;
};
}
