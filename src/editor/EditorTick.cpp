/*
 * Finds the InstanceTick that serves a processor or a component, falling back to the free-standing
 * tick for a processor that is not a PluginProcessor or a component under no editor.
 * PointerFollower runs a check on every tick of one tick while it listens to the mouse over one
 * area.
 */
#include "editor/EditorTick.h"
#include "core/PluginProcessor.h"

namespace corvel::editortick
{
InstanceTick& of (juce::AudioProcessor& processor)
{
    if (auto* ours = dynamic_cast<PluginProcessor*> (&processor))
        return ours->getTick();

    return InstanceTick::getFreeStanding();
}

InstanceTick& of (const juce::Component& component)
{
    // Walks up to the nearest editor that has a processor.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (auto* editor = dynamic_cast<const juce::AudioProcessorEditor*> (c))
            if (auto* processor = editor->getAudioProcessor())
                return of (*processor);

    return InstanceTick::getFreeStanding();
}

bool isOnScreen (const juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    return component.getTopLevelComponent()->isOnDesktop();
}
}

namespace corvel
{
PointerFollower::~PointerFollower()
{
    stop();
}

void PointerFollower::follow (juce::Component& newArea, InstanceTick& tick, std::function<void()> check)
{
    // Drops any earlier registration and listener first, so a follower follows one area at a time.
    stop();
    registration = InstanceTick::Registration (tick, [check = std::move (check)]
    {
        check();
        return false;
    }, InstanceTick::Cadence::everyTick);

    area = &newArea;
    newArea.addMouseListener (this, true);
}

void PointerFollower::stop()
{
    // The area may already be deleted; then only the registration is dropped.
    if (auto* c = area.getComponent())
        c->removeMouseListener (this);

    area = nullptr;
    registration.reset();
}
}
