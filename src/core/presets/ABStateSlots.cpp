#include "core/presets/ABStateSlots.h"
#include "core/presets/PresetFileManager.h"

namespace corvel
{
ABStateSlots::ABStateSlots (PresetFileManager& p) : presets (p)
{
}

void ABStateSlots::switchActiveState()
{
    // Read and applied in one go: a host's save on its own thread sees either side whole.
    const juce::ScopedLock sl (presets.getStateLock());

    auto& leaving = aIsActive ? stateA : stateB;
    auto& entering = aIsActive ? stateB : stateA;
    aIsActive = ! aIsActive;

    leaving.deleteAllChildElements();
    presets.getStateXml (leaving);

    if (entering.getNumChildElements() > 0)
    {
        // Applied from a copy: the state upgrader may rewrite what it is given.
        juce::XmlElement copy (entering);
        presets.setStateXml (copy, {});
    }
}

void ABStateSlots::performSwitch (juce::UndoManager& undoManager)
{
    undoManager.beginNewTransaction();
    undoManager.perform (new SwitchActiveStateAction (*this));
}

void ABStateSlots::copyLiveStateToInactiveSlot()
{
    auto& inactive = aIsActive ? stateB : stateA;
    inactive.deleteAllChildElements();
    presets.getStateXml (inactive);
}
}
