/*
 * Redoes a box's layout after its texts change, either at once or once the box is on screen. While
 * it waits, it listens to the box and each of its parents, and a non-empty watched list is the
 * waiting state. Visibility and hierarchy changes retry the layout; a hierarchy change also
 * listens again along the new chain of parents.
 */
#include "controls/RelayoutWhenShown.h"
#include "controls/EditorTick.h"
#include "core/ThreadRules.h"

namespace corvel
{
RelayoutWhenShown::RelayoutWhenShown (juce::Component& b, std::function<void()> l) : box (b), layOut (std::move (l))
{
}

RelayoutWhenShown::~RelayoutWhenShown()
{
    stopWatching();
}

void RelayoutWhenShown::textsChanged()
{
    jassert (threadrules::isMessageThread());

    // A box with empty bounds is skipped, since its first bounds lay it out.
    if (box.getBounds().isEmpty() || layOutIfShown())
        return;

    // When it is already waiting, the listeners it holds stay as they are.
    if (! isWaiting())
        watch();
}

bool RelayoutWhenShown::layOutIfShown()
{
    if (! editortick::isOnScreen (box))
        return false;

    // Listening stops before the layout runs, so changes the layout makes cannot call back into
    // this.
    stopWatching();
    layOut();
    return true;
}

void RelayoutWhenShown::componentVisibilityChanged (juce::Component&)
{
    layOutIfShown();
}

void RelayoutWhenShown::componentParentHierarchyChanged (juce::Component&)
{
    // Heard from the box for a change anywhere above it: other parents to listen to.
    if (! layOutIfShown())
    {
        stopWatching();
        watch();
    }
}

void RelayoutWhenShown::componentBeingDeleted (juce::Component& component)
{
    component.removeComponentListener (this);
    watched.removeFirstMatchingValue (&component);
}

void RelayoutWhenShown::watch()
{
    for (auto* c = &box; c != nullptr; c = c->getParentComponent())
    {
        c->addComponentListener (this);
        watched.add (c);
    }
}

void RelayoutWhenShown::stopWatching()
{
    // SafePointers to deleted components read as null and are skipped.
    for (auto& c : watched)
        if (c != nullptr)
            c->removeComponentListener (this);

    watched.clear();
}
}
