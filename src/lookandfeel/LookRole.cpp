/*
 * Lets looks check whether a component, or its nearest ancestor, declares a given LookRole kind,
 * found by a cross cast from juce::Component.
 */
#include "lookandfeel/LookRole.h"

namespace corvel
{
bool LookRole::isPlayedBy (const juce::Component& component, Kind kind)
{
    auto* role = dynamic_cast<const LookRole*> (&component);
    return role != nullptr && role->getLookRole() == kind;
}

juce::Component* LookRole::findParent (const juce::Component& component, Kind kind)
{
    // The search starts at the parent, so the component itself is never returned.
    for (auto* parent = component.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (isPlayedBy (*parent, kind))
            return parent;

    return nullptr;
}
}
