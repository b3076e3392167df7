#pragma once

#include "core/InstanceTick.h"
#include "modulation/ModulationSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace qz
{
/**
    The poll of a component that shows a modulator (a frame's LED, a thumbnail): registered on
    the tick of the editor the component is in for as long as the component is visible, it
    calls the owner's work on every tick while the component is on the screen, and keeps the
    source running meanwhile (a ModulationSource::DisplayUse), so the display follows it even
    when nothing is connected to it. Off the screen it costs one walk up the parents a tick.

    Message thread only.
*/
class SourceDisplayPoll
{
public:
    /** work: what a tick does on the screen; true while it has more to do. */
    SourceDisplayPoll (juce::Component& shownBy, ModulationSource* source, std::function<bool()> work);

    /** Call from the component's visibilityChanged and parentHierarchyChanged: joins the tick
        of its editor (it may be built before it joins one) or leaves it. */
    void update();

    /** The work is due at the next tick. */
    void request() const noexcept { registration.requestTick(); }

    bool isRegistered() const noexcept { return registration.isRegistered(); }

private:
    bool pollOnTick();

    juce::Component& component;
    ModulationSource* const source;
    const std::function<bool()> work;
    std::optional<ModulationSource::DisplayUse> displayUse;
    corvel::InstanceTick::Registration registration;  // last: gone first
};
}
