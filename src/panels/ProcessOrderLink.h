#pragma once

#include "controls/DraggableComponentsSlot.h"
#include "core/state/PresetStateManager.h"

class ShardexProcessor;

/**
    Keeps the rack of the three process blocks and the processor's process order in step.

    The rack's swaps reach the processor only through the reorder operation, which the undo
    history keeps and which holds nothing but the processor's own objects, so a drag's undo
    and redo reorder the sound also after the editor was closed. The rack follows the order
    at construction and after every change of the "processBlocks" piece (a drag, its undo or
    redo, a preset, a host's state), and writes nothing back while it follows: a restore never
    passes through intermediate orders, tells nobody twice and does not move "internalParam".

    Rack item IDs by process block: "bitCrusher" 0, "ringMod" 1, "waveCrusher" 2.

    Message thread only.
*/
class ProcessOrderLink : private corvel::PresetStateManager::Listener
{
public:
    /** Gives the rack the reorder operation and shows the processor's order in it. The rack
        must outlive this object. */
    ProcessOrderLink (ShardexProcessor&, corvel::DraggableComponentsSlot& rack);
    ~ProcessOrderLink() override;

    /** Writes an order of rack item IDs to the processor: the process order (which refuses
        anything but an order of the three blocks), then the piece's listeners (the preset
        manager marks the preset changed) and a move of "internalParam" for the host. An order
        the processor already has, or refuses, changes and tells nothing. */
    static corvel::DraggableComponentsSlot::ReorderOperation makeReorderOperation (ShardexProcessor&);

    /** The rack item IDs of an order of process blocks; ids that name no block are left out. */
    static juce::StringArray getItemIDs (const juce::Array<int>& processOrder);
    /** The process blocks of rack item IDs; unknown IDs are left out. */
    static juce::Array<int> getProcessBlocks (const juce::StringArray& itemIDs);

    /** Moves the rack's items to the processor's order, recording and writing nothing. */
    void followProcessOrder();

private:
    void presetStateChanged (corvel::PresetStateManager*) override;

    ShardexProcessor& processor;
    corvel::DraggableComponentsSlot& rack;

    JUCE_DECLARE_NON_COPYABLE (ProcessOrderLink)
};
