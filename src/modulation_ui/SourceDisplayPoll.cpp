#include "modulation_ui/SourceDisplayPoll.h"
#include "controls/EditorTick.h"
#include "core/ThreadRules.h"

namespace qz
{
namespace
{
/** Whether the window holding the component is minimised, asked of the window system at most
    once a second per window for all the polls in it (each question is a round trip to the X
    server); the answer is kept in the window's properties. */
bool isInMinimisedWindow (const juce::Component& component)
{
    static const juce::Identifier askedAt { "minimisedAskedAt" }, answer { "minimised" };
    auto* peer = component.getPeer();

    if (peer == nullptr)
        return false;

    auto& properties = peer->getComponent().getProperties();
    const auto now = (juce::int64) juce::Time::getMillisecondCounter();
    const auto* last = properties.getVarPointer (askedAt);

    if (last == nullptr || now - (juce::int64) *last >= 1000 || now < (juce::int64) *last)
    {
        properties.set (askedAt, now);
        properties.set (answer, peer->isMinimised());
    }

    return (bool) properties[answer];
}
}

bool SourceDisplayPoll::isCoveredByComponentAbove (const juce::Component& component)
{
    jassert (corvel::threadrules::isMessageThread());

    for (auto* c = &component; auto* parent = c->getParentComponent(); c = parent)
    {
        const auto area = parent->getLocalArea (&component, component.getLocalBounds());

        for (int i = parent->getIndexOfChildComponent (c) + 1; i < parent->getNumChildComponents(); ++i)
        {
            auto* above = parent->getChildComponent (i);

            // A window's rounded corners leave it unmarked as opaque, yet nothing shows through
            // where it covers a thumbnail. (The cast last: this runs on every tick, for every
            // sibling above every thumbnail.)
            if (above->isVisible() && above->getBounds().contains (area)
                && (above->isOpaque() || dynamic_cast<juce::TopLevelWindow*> (above) != nullptr))
                return true;
        }
    }

    return false;
}

SourceDisplayPoll::SourceDisplayPoll (juce::Component& shownBy, ModulationSource* shownSource, std::function<bool()> tickWork)
    : component (shownBy), source (shownSource), work (std::move (tickWork))
{
}

bool SourceDisplayPoll::pollOnTick()
{
    if (! corvel::editortick::isOnScreen (component) || isCoveredByComponentAbove (component)
        || isInMinimisedWindow (component))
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
