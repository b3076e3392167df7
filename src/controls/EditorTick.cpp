#include "controls/EditorTick.h"
#include "core/PluginProcessor.h"
#include "core/ThreadRules.h"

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
    jassert (threadrules::isMessageThread());

    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (auto* editor = dynamic_cast<const juce::AudioProcessorEditor*> (c))
            if (auto* processor = editor->getAudioProcessor())
                return of (*processor);

    return InstanceTick::getFreeStanding();
}

bool isOnScreen (const juce::Component& component)
{
    jassert (threadrules::isMessageThread());

    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    return component.getTopLevelComponent()->isOnDesktop();
}
}

namespace corvel
{
namespace
{
/** Over the area or one of its children, as JUCE's last mouse event left it: no question to
    the window system. */
bool isPointerOver (const juce::Component::SafePointer<juce::Component>& area)
{
    auto* c = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    return c != nullptr && area != nullptr && (c == area.getComponent() || area->isParentOf (c));
}

/** Registers the check: on every tick while the pointer is over the area, else on request
    (the follower's mouse events). A check that finds the pointer gone or come back registers
    it again with the other cadence; the registration it replaces outlives the call in
    progress. */
void registerCheck (InstanceTick::Registration& registration, InstanceTick& tick,
                    juce::Component::SafePointer<juce::Component> area, std::function<void()> check)
{
    const bool over = isPointerOver (area);
    registration = InstanceTick::Registration (tick, [&registration, &tick, area, check, over]
    {
        check();

        if (isPointerOver (area) != over)
            registerCheck (registration, tick, area, check);

        return false;
    }, over ? InstanceTick::Cadence::everyTick : InstanceTick::Cadence::whenRequested);
}
}

PointerFollower::~PointerFollower()
{
    stop();
}

void PointerFollower::follow (juce::Component& newArea, InstanceTick& tick, std::function<void()> check)
{
    stop();
    area = &newArea;
    newArea.addMouseListener (this, true);
    registerCheck (registration, tick, area, std::move (check));
}

void PointerFollower::stop()
{
    if (auto* c = area.getComponent())
        c->removeMouseListener (this);

    area = nullptr;
    registration.reset();
}
}
