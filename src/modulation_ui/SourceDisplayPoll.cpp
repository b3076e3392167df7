#include "modulation_ui/SourceDisplayPoll.h"
#include "editor/EditorTick.h"

namespace qz
{
SourceDisplayPoll::SourceDisplayPoll (juce::Component& shownBy, ModulationSource* shownSource, std::function<bool()> tickWork)
    : component (shownBy), source (shownSource), work (std::move (tickWork))
{
}

bool SourceDisplayPoll::pollOnTick()
{
    if (! corvel::editortick::isOnScreen (component))
    {
        displayUse.reset();
        return false;
    }

    if (! displayUse.has_value())
        displayUse.emplace (*source);

    return work();
}

void SourceDisplayPoll::update()
{
    if (! component.isVisible() || source == nullptr)
    {
        registration.reset();
        displayUse.reset();
        return;
    }

    auto& tick = corvel::editortick::of (component);

    if (registration.isRegistered() && registration.isWith (tick))
        return;

    registration = corvel::InstanceTick::Registration (tick, [this] { return pollOnTick(); }, corvel::InstanceTick::Cadence::everyTick);
    registration.requestTick();
}
}
