/*
 * Polls the count of installed translation tables on every tick. When the count differs from the
 * last one seen, it retranslates every Retranslatable in the root's tree, including tab pages kept
 * out of the tree, children first.
 */
#include "controls/LanguageWatch.h"
#include "controls/Retranslatable.h"
#include "core/LocalisedStringsManager.h"

namespace corvel
{
namespace
{
void collect (juce::Component& c, juce::Array<juce::Component::SafePointer<juce::Component>>& found)
{
    // Children are collected before the component itself, so each one lands in found ahead of its
    // parent.
    for (auto* child : c.getChildren())
        collect (*child, found);

    // JUCE takes a tabbed component's other pages out of the tree; they show again later.
    if (auto* tabs = dynamic_cast<juce::TabbedComponent*> (&c))
        for (int i = 0; i < tabs->getNumTabs(); ++i)
            if (auto* page = tabs->getTabContentComponent (i); page != nullptr && page->getParentComponent() == nullptr)
                collect (*page, found);

    if (dynamic_cast<Retranslatable*> (&c) != nullptr)
        found.add (&c);
}
}

LanguageWatch::LanguageWatch (juce::Component& r, InstanceTick& tick)
    : root (r),
      table (LocalisedStringsManager::getInstalledTableCount()),
      registration (tick, [this] { update(); return false; }, InstanceTick::Cadence::everyTick)
{
}

bool LanguageWatch::update()
{
    const auto installed = LocalisedStringsManager::getInstalledTableCount();

    // Only a difference counts, not a direction: a lower count also triggers a retranslation.
    if (installed == table)
        return false;

    table = installed;
    retranslateTree (root);
    return true;
}

void LanguageWatch::retranslateTree (juce::Component& root)
{
    // Listed first: a retranslation may rebuild children that come later in the walk.
    juce::Array<juce::Component::SafePointer<juce::Component>> found;
    collect (root, found);

    // The SafePointers let a component deleted by an earlier retranslate be skipped rather than
    // touched.
    for (auto& component : found)
        if (auto* translatable = dynamic_cast<Retranslatable*> (component.getComponent()))
            translatable->retranslate();
}
}
