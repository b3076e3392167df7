#pragma once

#include "unit/support/ControlTestSupport.h"

#include "panels/ModulePanel.h"
#include "panels/ShardexOutputComponent.h"

#include <thread>

namespace shardex::test
{
/** What a poll of the controls does for the panels under the root: each panel's pending
    switch changes are shown. */
inline void tickPanels (juce::Component& root)
{
    if (auto* module = dynamic_cast<ModulePanel*> (&root))
        module->getSwitchWatch().updateIfDue();
    else if (auto* output = dynamic_cast<ShardexOutputComponent*> (&root))
        output->getSwitchWatch().updateIfDue();

    for (auto* child : root.getChildren())
        tickPanels (*child);
}

/** Sets a parameter on a thread of its own, as a host's automation does, and waits for it. */
inline void setFromAnotherThread (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    std::thread host ([&] { parameter.setValueNotifyingHost (normalisedValue); });
    host.join();
}

/** Whether every child of the component but the one given is enabled (all true) or disabled
    (all false); "mixed" otherwise. */
inline juce::String enabledStateOfChildrenBut (juce::Component& parent, juce::Component* except)
{
    int on = 0, off = 0;

    for (auto* child : parent.getChildren())
        if (child != except)
            (child->isEnabled() ? on : off) += 1;

    return off == 0 ? "enabled" : (on == 0 ? "greyed" : "mixed");
}
}
