#include "controls/FreezableParamWidget.h"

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
    for (auto* parameter : parameters)
        if (parameter != nullptr)
            addParameter (parameter->getParameterID());

    startListening();
}

FreezableParamWidget::~FreezableParamWidget()
{
    frozenStateManager.removeFrozenListener (this);
    cancelPendingUpdate();
}

void FreezableParamWidget::startListening()
{
    // The manager's list ignores a listener it already holds.
    frozenStateManager.addFrozenListener (this);
}

void FreezableParamWidget::addParameter (const juce::String& parameterID)
{
    if (paramIDs.contains (parameterID))
        return;

    paramIDs.add (parameterID);
    frozenFlags.add (frozenStateManager.isFrozen (parameterID));
    pendingStates.add (new PendingValue<bool> (*this));
}

void FreezableParamWidget::frozenStateChanged (FrozenPresetStateManager&, const juce::String& parameterID, bool frozen)
{
    const auto index = paramIDs.indexOf (parameterID);

    if (index < 0)
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // A state still waiting from another thread is older than this one.
        pendingStates.getUnchecked (index)->discard();
        frozenFlagChanged (index, frozen);
        return;
    }

    pendingStates.getUnchecked (index)->post (frozen);
}

void FreezableParamWidget::handleAsyncUpdate()
{
    for (int i = 0; i < pendingStates.size(); ++i)
    {
        if (const auto frozen = pendingStates.getUnchecked (i)->take())
            frozenFlagChanged (i, *frozen);
    }
}

void FreezableParamWidget::frozenFlagChanged (int index, bool frozen)
{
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
    for (auto* c = widget.getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (auto* freezable = dynamic_cast<const FreezableParamWidget*> (c))
            return freezable->isFrozen();

    return false;
}
}
