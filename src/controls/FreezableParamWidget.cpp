/*
 * Keeps one frozen flag per edited parameter ID in step with the frozen-state manager. The
 * constructors collect the IDs, seeding each flag from the manager, and then register as its
 * listener. Each notice updates the matching flag and repaints the owner component. Looks ask
 * isShownFrozen, which walks up from the widget's parent.
 */
#include "controls/FreezableParamWidget.h"
#include "core/ThreadRules.h"

namespace corvel
{
FreezableParamWidget::FreezableParamWidget (FrozenPresetStateManager& manager, juce::Component& owner,
                                            const juce::StringArray& parameterIDs)
    : ownerComponent (owner), frozenStateManager (manager)
{
    for (auto& id : parameterIDs)
        addParameter (id);

    startListening();
}

FreezableParamWidget::FreezableParamWidget (FrozenPresetStateManager& manager, juce::Component& owner,
                                            const juce::String& parameterID)
    : FreezableParamWidget (manager, owner, juce::StringArray (parameterID))
{
}

FreezableParamWidget::FreezableParamWidget (FrozenPresetStateManager& manager, juce::Component& owner,
                                            const juce::Array<juce::RangedAudioParameter*>& parameters)
    : ownerComponent (owner), frozenStateManager (manager)
{
    // Null entries are skipped and get no flag.
    for (auto* parameter : parameters)
        if (parameter != nullptr)
            addParameter (parameter->getParameterID());

    startListening();
}

FreezableParamWidget::~FreezableParamWidget()
{
    frozenStateManager.removeFrozenListener (this);
}

void FreezableParamWidget::startListening()
{
    // The manager's list ignores a listener it already holds.
    frozenStateManager.addFrozenListener (this);
}

void FreezableParamWidget::addParameter (const juce::String& parameterID)
{
    // A duplicate would get a second flag that notices never reach, since indexOf finds only the
    // first match.
    if (paramIDs.contains (parameterID))
        return;

    paramIDs.add (parameterID);
    // The flag goes at the same index as its ID, because frozenFlagChanged addresses both arrays
    // by that one index.
    frozenFlags.add (frozenStateManager.isFrozen (parameterID));
}

void FreezableParamWidget::frozenStateChanged (FrozenPresetStateManager&, const juce::String& parameterID, bool frozen)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto index = paramIDs.indexOf (parameterID);

    if (index >= 0)
        frozenFlagChanged (index, frozen);
}

void FreezableParamWidget::frozenFlagChanged (int index, bool frozen)
{
    jassert (threadrules::isMessageThread());

    frozenFlags.set (index, frozen);
    ownerComponent.repaint();
}

bool FreezableParamWidget::isFrozen() const noexcept
{
    return ! frozenFlags.isEmpty() && frozenFlags.getFirst();
}

bool FreezableParamWidget::areAllFrozen() const noexcept
{
    return ! frozenFlags.isEmpty() && ! frozenFlags.contains (false);
}

bool FreezableParamWidget::isShownFrozen (const juce::Component& widget)
{
    // The walk starts at the parent, not the widget itself, and stops at the first freezable
    // ancestor even when one farther up is frozen.
    for (auto* c = widget.getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (auto* freezable = dynamic_cast<const FreezableParamWidget*> (c))
            return freezable->isFrozen();

    return false;
}
}
