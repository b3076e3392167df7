#include "panels/ProcessOrderLink.h"
#include "engine/ShardexProcessor.h"

namespace
{
/** Rack item IDs by process block (qz::ProcessBlock::Id). */
const juce::StringArray& itemIDsByBlock()
{
    static const juce::StringArray ids { "bitCrusher", "ringMod", "waveCrusher" };
    return ids;
}
}

ProcessOrderLink::ProcessOrderLink (ShardexProcessor& p, corvel::DraggableComponentsSlot& r)
    : processor (p), rack (r)
{
    rack.setReorderOperation (makeReorderOperation (processor));
    processor.getProcessOrder().getState().addListener (this);
    followProcessOrder();
}

ProcessOrderLink::~ProcessOrderLink()
{
    processor.getProcessOrder().getState().removeListener (this);
    rack.setReorderOperation (nullptr);
}

corvel::DraggableComponentsSlot::ReorderOperation ProcessOrderLink::makeReorderOperation (ShardexProcessor& p)
{
    // Held by the undo history, which outlives every editor: the processor only.
    return [&processor = p] (const juce::StringArray& itemIDs)
    {
        auto& order = processor.getProcessOrder();
        const auto blocks = getProcessBlocks (itemIDs);

        if (blocks == order.get() || ! order.set (blocks))
            return;

        // The order tells nobody itself: its listeners (the preset manager among them, which
        // marks the preset changed) and the host hear it here, for a drag, its undo and redo.
        order.getState().sendStateChanged();
        processor.notifyHostOfStateChange();
    };
}

juce::StringArray ProcessOrderLink::getItemIDs (const juce::Array<int>& processOrder)
{
    juce::StringArray ids;

    for (auto block : processOrder)
        if (juce::isPositiveAndBelow (block, itemIDsByBlock().size()))
            ids.add (itemIDsByBlock()[block]);

    return ids;
}

juce::Array<int> ProcessOrderLink::getProcessBlocks (const juce::StringArray& itemIDs)
{
    juce::Array<int> blocks;

    for (auto& id : itemIDs)
        if (const auto block = itemIDsByBlock().indexOf (id); block >= 0)
            blocks.add (block);

    return blocks;
}

void ProcessOrderLink::followProcessOrder()
{
    rack.arrangeItems (getItemIDs (processor.getProcessOrder().get()));
}

void ProcessOrderLink::presetStateChanged (corvel::PresetStateManager*)
{
    followProcessOrder();
}
