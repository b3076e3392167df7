#pragma once

#include "presets_ui/PresetInfoComponent.h"
#include "presets_ui/PresetsTable.h"

namespace corvel
{
/** The preset browser's page of recent presets: a presets table over an information panel. */
class RecentPresetsTableComponent : public juce::Component
{
public:
    PresetsTable& getPresetsTable() noexcept { return presetsTable; }
    PresetInfoComponent& getInfoPanel() noexcept { return infoPanel; }

private:
    PresetsTable presetsTable;
    PresetInfoComponent infoPanel;
};
}
