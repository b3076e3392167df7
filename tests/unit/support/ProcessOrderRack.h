#pragma once

#include "controls/DraggableComponentsSlot.h"
#include "engine/ShardexProcessor.h"

namespace shardex::test
{
/** What the effect panel's rack will do with the drag grid: one row of the three process
    blocks, whose swaps write the processor's process order through the undo manager, and
    which follows that order whenever it changes. The operation holds only the processor's
    own objects. Message thread. */
class ProcessOrderRack : private corvel::PresetStateManager::Listener
{
public:
    explicit ProcessOrderRack (ShardexProcessor& p) : processor (p)
    {
        slot.addItem (makeItem ("bitCrusher"), 0, 0);
        slot.addItem (makeItem ("waveCrusher"), 0, 1);
        slot.addItem (makeItem ("ringMod"), 0, 2);
        slot.setSize (300, 100);
        slot.setReorderOperation ([&order = processor.getProcessOrder(), &owner = processor] (const juce::StringArray& ids)
        {
            order.set (blocksOf (ids));
            order.getState().sendStateChanged();
            owner.notifyHostOfStateChange();
        });
        processor.getProcessOrder().getState().addListener (this);
    }

    ~ProcessOrderRack() override { processor.getProcessOrder().getState().removeListener (this); }

    /** Shows the processor's order, as the panel does when it opens. */
    void showOrder() { slot.arrangeItems (itemIDsOf (processor.getProcessOrder().get())); }

    /** What the drag timer does once an item passes its neighbour's centre. */
    void dragSwap (int fromColumn, int toColumn) { slot.swapItems (0, fromColumn, 0, toColumn, slot.getUndoManager()); }

    juce::String shownOrder() const { return slot.getItemIDs().joinIntoString (" "); }
    juce::String processorOrder() const { return itemIDsOf (processor.getProcessOrder().get()).joinIntoString (" "); }

    static juce::Array<int> blocksOf (const juce::StringArray& ids)
    {
        juce::Array<int> blocks;

        for (auto& id : ids)
            if (const auto block = itemIDs().indexOf (id); block >= 0)
                blocks.add (block);

        return blocks;
    }

    static juce::StringArray itemIDsOf (const juce::Array<int>& blocks)
    {
        juce::StringArray ids;

        for (auto block : blocks)
            if (juce::isPositiveAndBelow (block, itemIDs().size()))
                ids.add (itemIDs()[block]);

        return ids;
    }

    ShardexProcessor& processor;
    corvel::DraggableComponentsSlot slot { &processor.getUndoManager(), 1, 3 };

private:
    /** Item IDs by process block (bit-crusher 0, frequency processor 1, wave-crusher 2). */
    static const juce::StringArray& itemIDs()
    {
        static const juce::StringArray ids { "bitCrusher", "ringMod", "waveCrusher" };
        return ids;
    }

    static corvel::DraggableComponent* makeItem (const juce::String& id)
    {
        return new corvel::DraggableComponent (id, new juce::Component());
    }

    void presetStateChanged (corvel::PresetStateManager*) override { showOrder(); }
};
}
