#include "core/presets/ABStateSlots.h"
#include "core/presets/CurrentPreset.h"
#include "core/ThreadRules.h"

namespace corvel
{
/** Switches once, keeping what was there before and after: undo and redo put those back
    rather than switching again, which would store whatever is live then into a slot. */
class ABStateSlots::SwitchAction : public juce::UndoableAction
{
public:
    explicit SwitchAction (ABStateSlots& s) : slots (s) {}

    // Never false: JUCE's undo manager would drop the whole history.
    bool perform() override
    {
        if (after != nullptr)
        {
            slots.restore (*after);
            return true;
        }

        before = slots.capture();
        slots.switchActiveState();
        after = slots.capture();
        return true;
    }

    bool undo() override
    {
        if (before != nullptr)
            slots.restore (*before);

        return true;
    }

private:
    ABStateSlots& slots;
    std::unique_ptr<Contents> before, after;
};

ABStateSlots::ABStateSlots (CurrentPreset& c) : current (c)
{
}

void ABStateSlots::switchActiveState()
{
    // Read and applied in one go: a host's save on its own thread sees either side whole.
    const juce::ScopedLock sl (current.getStateLock());

    auto& leaving = aIsActive ? stateA : stateB;
    auto& entering = aIsActive ? stateB : stateA;
    aIsActive = ! aIsActive;

    leaving = current.takeSnapshot();

    if (entering.state.getNumChildElements() > 0)
        current.restoreSnapshot (entering);
}

std::unique_ptr<ABStateSlots::Contents> ABStateSlots::capture()
{
    const juce::ScopedLock sl (current.getStateLock());
    auto contents = std::make_unique<Contents>();
    contents->a = stateA;
    contents->b = stateB;
    contents->aActive = aIsActive;
    contents->live = current.takeSnapshot();
    return contents;
}

void ABStateSlots::restore (const Contents& contents)
{
    jassert (threadrules::isMessageThread());

    const juce::ScopedLock sl (current.getStateLock());
    stateA = contents.a;
    stateB = contents.b;
    aIsActive = contents.aActive;
    current.restoreSnapshot (contents.live);
}

void ABStateSlots::performSwitch (juce::UndoManager& undoManager)
{
    jassert (threadrules::isMessageThread());

    undoManager.beginNewTransaction();
    undoManager.perform (new SwitchAction (*this));
    current.confirmName();
}

void ABStateSlots::copyLiveStateToInactiveSlot()
{
    jassert (threadrules::isMessageThread());

    const juce::ScopedLock sl (current.getStateLock());
    (aIsActive ? stateB : stateA) = current.takeSnapshot();
}
}
