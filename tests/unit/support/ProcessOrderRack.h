#pragma once

#include "controls/DraggableComponentsSlot.h"
#include "engine/ShardexProcessor.h"
#include "panels/ProcessOrderLink.h"

#include <memory>

namespace shardex::test
{
/** The effect panel's rack without its panels: one row of the three process blocks, linked
    to the processor's process order as the main panel links its own (ProcessOrderLink), so
    its swaps run the shipped reorder operation and it follows the order. Message thread. */
class ProcessOrderRack
{
public:
    explicit ProcessOrderRack (ShardexProcessor& p) : processor (p)
    {
        slot.addItem (makeItem ("bitCrusher"), 0, 0);
        slot.addItem (makeItem ("waveCrusher"), 0, 1);
        slot.addItem (makeItem ("ringMod"), 0, 2);
        slot.setSize (300, 100);
        link = std::make_unique<ProcessOrderLink> (processor, slot);
    }

    /** Shows the processor's order, as the panel does when it opens. */
    void showOrder() { link->followProcessOrder(); }

    /** What the drag timer does once an item passes its neighbour's centre. */
    void dragSwap (int fromColumn, int toColumn) { slot.swapItems (0, fromColumn, 0, toColumn, slot.getUndoManager()); }

    juce::String shownOrder() const { return slot.getItemIDs().joinIntoString (" "); }
    juce::String processorOrder() const { return itemIDsOf (processor.getProcessOrder().get()).joinIntoString (" "); }

    static juce::StringArray itemIDsOf (const juce::Array<int>& blocks) { return ProcessOrderLink::getItemIDs (blocks); }

    ShardexProcessor& processor;
    corvel::DraggableComponentsSlot slot { &processor.getUndoManager(), 1, 3 };

private:
    static corvel::DraggableComponent* makeItem (const juce::String& id)
    {
        return new corvel::DraggableComponent (id, new juce::Component());
    }

    std::unique_ptr<ProcessOrderLink> link;  // after the slot, which it needs
};
}
