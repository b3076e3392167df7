#include "panels/RingModComponent.h"

RingModComponent::RingModComponent (ShardexProcessor&)
{
    setOpaque (false);
}
