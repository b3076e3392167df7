/*
 * Copies each parameter's live raw value into the value property of its PARAM child in the tree's
 * state, either without the undo manager or through the tree's own. A value is written only where
 * the stored one differs. The three entry points assert threadrules::isMessageThread, and
 * mayWriteNow reports whether the current thread may write.
 */
#include "core/params/TreeStateSync.h"
#include "core/ThreadRules.h"

namespace corvel::treestatesync
{
namespace
{
    // The names the tree gives its children and their properties (private to JUCE's class).
    const juce::Identifier parameterType ("PARAM"), idProperty ("id"), valueProperty ("value");

    void take (juce::AudioProcessorValueTreeState& tree, juce::ValueTree child, const juce::String& parameterID,
               juce::UndoManager* undoManager = nullptr)
    {
        auto* raw = tree.getRawParameterValue (parameterID);

        if (raw == nullptr)
            return;

        // The same value and comparison as the tree's own write-out, which then finds it equal.
        const auto live = raw->load();
        const auto* stored = child.getPropertyPointer (valueProperty);

        // A child with no value property counts as different, so it is given one.
        if (stored != nullptr && (float) *stored == live)
            return;

        child.setProperty (valueProperty, live, undoManager);
    }

    void takeEvery (juce::AudioProcessorValueTreeState& tree, juce::UndoManager* undoManager)
    {
        // Children of other types are skipped. A PARAM child whose id names no parameter gets
        // nothing, because take returns when the raw value is null.
        for (auto child : tree.state)
            if (child.hasType (parameterType))
                take (tree, child, child.getProperty (idProperty).toString(), undoManager);
    }
}

void takeLiveValues (juce::AudioProcessorValueTreeState& tree)
{
    jassert (threadrules::isMessageThread());
    takeEvery (tree, nullptr);
}

void writeLiveValues (juce::AudioProcessorValueTreeState& tree)
{
    jassert (threadrules::isMessageThread());
    takeEvery (tree, tree.undoManager);
}

void takeLiveValue (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID)
{
    jassert (threadrules::isMessageThread());

    // This is the first child holding that id, or an invalid tree when none does. A match of
    // another type is ignored.
    auto child = tree.state.getChildWithProperty (idProperty, parameterID);

    if (child.isValid() && child.hasType (parameterType))
        take (tree, child, parameterID);
}

bool mayWriteNow()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    // False before a MessageManager exists or after it is gone.
    return messageManager != nullptr
        && (messageManager->isThisTheMessageThread() || messageManager->currentThreadHasLockedMessageManager());
}
}
