#pragma once

#include "modulation_ui/ModulationSourceComponent.h"

namespace qz
{
/** The LFO panel; for now an empty panel of its source, which the product look finds by
    type. */
class LfoControlsComponent : public ModulationSourceComponent
{
public:
    using ModulationSourceComponent::ModulationSourceComponent;
};
}
