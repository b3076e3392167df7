/*
 * Polls on the editor's tick for three changes the host does not report: its activity, the screen
 * position of the editor's native window, and whether the display under the editor has an even
 * scale. check compares each against the last value kept in the members and calls the listeners
 * once per change. Position and scale are read only while the host is active and a native window
 * exists, and the scale only after a move.
 */
#include "editor/PluginMoveDetector.h"
#include "controls/EditorTick.h"
#include "controls/PlatformUi.h"

namespace corvel
{
PluginMoveDetector::PluginMoveDetector (juce::Component& editorToWatch) : watchedComponent (&editorToWatch)
{
    // Runs before any listener can be added, so the first state is recorded without being
    // reported.
    check();
    registration = InstanceTick::Registration (editortick::of (editorToWatch), [this]
    {
        check();
        return false;
    }, InstanceTick::Cadence::everyTick);
}

bool PluginMoveDetector::isEvenScaleFactor (double scale) noexcept
{
    return scale > 1.0 && std::fmod (scale, 2.0) == 0.0;
}

juce::Component* PluginMoveDetector::findTopLevelComponent()
{
    if (topLevelComponent == nullptr && watchedComponent != nullptr)
        topLevelComponent = watchedComponent->getTopLevelComponent();

    return topLevelComponent.getComponent();
}

void PluginMoveDetector::check()
{
    const bool active = platform::isHostActive();

    if (active != hostActive)
    {
        hostActive = active;
        listeners.call ([this, active] (Listener& l) { l.hostActivityChanged (*this, ! active); });
    }

    if (! hostActive || watchedComponent == nullptr)
        return;

    auto* topLevel = findTopLevelComponent();
    auto* peer = topLevel != nullptr ? topLevel->getPeer() : nullptr;

    if (peer == nullptr)
        return;

    const auto position = peer->localToGlobal (juce::Point<float>());

    if (position == lastPosition)
        return;

    // Stored before the listeners run, so a check made from inside one of them sees no move.
    lastPosition = position;
    listeners.call ([this] (Listener& l) { l.pluginMoved (*this); });

    // A listener may have closed the editor's window.
    if (watchedComponent == nullptr)
        return;

    const auto screenArea = watchedComponent->localAreaToGlobal (watchedComponent->getLocalBounds());
    const auto display = platform::findDisplay (screenArea);
    // A screen area that lies on no display counts as not even.
    const bool even = display.has_value() && isEvenScaleFactor (display->scale);

    if (even != evenScale)
    {
        evenScale = even;
        listeners.call ([this, even] (Listener& l) { l.displayScaleChanged (*this, even); });
    }
}
}
