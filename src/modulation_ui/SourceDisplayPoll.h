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
    when nothing is connected to it. Out of sight it lets the source pause (a source that a
    connection reads runs on regardless) and costs one walk up the parents a tick: off the
    screen (itself or a parent hidden), under a window of the editor that covers it whole (the
    presets browser), or in a minimised window (asked of the window system once a second).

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

    /** True while the last tick found the component in sight (the source kept running). */
    bool isShowing() const noexcept { return displayUse.has_value(); }

    /** Whether a component above one of its parents' (a window of the editor, an opaque
        panel) covers the component whole. Message thread. */
    static bool isCoveredByComponentAbove (const juce::Component&);

private:
    bool pollOnTick();

    juce::Component& component;
    ModulationSource* const source;
    const std::function<bool()> work;
    std::optional<ModulationSource::DisplayUse> displayUse;
    corvel::InstanceTick::Registration registration;  // last: gone first
};
}
