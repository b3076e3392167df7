/*
 * Finds the modal component a widget's own press just opened by taking the topmost modal and
 * rejecting the widget or its ancestors, then attaches a one-shot callback for when it closes.
 */
#include "lookandfeel/OpenedModal.h"

namespace corvel
{
juce::Component* findModalOpenedBy (juce::Component& widget)
{
    auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0);

    // A widget that is itself modal, or sits inside the modal component, has opened nothing, so
    // callers never wait on their own modal state.
    if (modal == nullptr || modal == &widget || modal->isParentOf (&widget))
        return nullptr;

    return modal;
}

void callWhenModalCloses (juce::Component& modal, std::function<void()> function)
{
    juce::ModalComponentManager::getInstance()->attachCallback (
        &modal, juce::ModalCallbackFunction::create ([f = std::move (function)] (int) { f(); }));
}
}
