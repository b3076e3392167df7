#pragma once

#include "modulation_ui/ModulationSourceComponent.h"

namespace qz
{
/** The step-sequencer panel; for now an empty panel of its source. */
class StepSequencerControlsComponent : public ModulationSourceComponent
{
public:
    using ModulationSourceComponent::ModulationSourceComponent;
};
}
