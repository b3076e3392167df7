// The main panel's rack of the process blocks and the processor's process order: a drag
// writes the order (one undo step, told to the preset and to the host), and the rack follows
// every change of the order, writing nothing back.

#include "unit/support/ControlTestSupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/PresetTestSupport.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/UndoTestSupport.h"

#include "editor/ShardexEditor.h"
#include "panels/ShardexMainComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace shardex::test;

namespace
{
corvel::DraggableComponentsSlot& rackOf (OpenEditor& open)
{
    return dynamic_cast<ShardexEditor&> (*open).getMainPanel().getRack();
}

juce::String shown (corvel::DraggableComponentsSlot& rack) { return rack.getItemIDs().joinIntoString (" "); }

juce::String order (ShardexProcessor& p)
{
    return ProcessOrderLink::getItemIDs (p.getProcessOrder().get()).joinIntoString (" ");
}

/** A drag by the handle whose timer swaps the cells given, in turn. */
void drag (corvel::DraggableComponentsSlot& rack, std::initializer_list<std::pair<int, int>> swaps)
{
    const juce::DragAndDropTarget::SourceDetails details { juce::var ("item"), rack.getCells()[0], {} };
    rack.dragOperationStarted (details);

    for (auto [from, to] : swaps)
        rack.swapItems (0, from, 0, to, rack.getUndoManager());

    rack.dragOperationEnded (details);
}

int countOf (const juce::StringArray& events, const juce::String& event)
{
    int n = 0;

    for (auto& e : events)
        n += e == event ? 1 : 0;

    return n;
}

/** Who hears of the "processBlocks" piece, and on which thread. */
struct OrderListener : corvel::PresetStateManager::Listener
{
    explicit OrderListener (ShardexProcessor& p) : piece (p.getProcessOrder().getState()) { piece.addListener (this); }
    ~OrderListener() override { piece.removeListener (this); }

    void presetStateChanged (corvel::PresetStateManager*) override
    {
        ++(juce::MessageManager::existsAndIsCurrentThread() ? calls : callsElsewhere);
    }

    corvel::PresetStateManager& piece;
    std::atomic<int> calls { 0 }, callsElsewhere { 0 };
};

/** What the rack tells its listeners, and on which thread. */
struct RackLog : corvel::DraggableComponentsSlot::Listener
{
    void itemsReordered (corvel::DraggableComponentsSlot*, const juce::StringArray& ids) override
    {
        orders.add (ids.joinIntoString (" "));
        offTheMessageThread = offTheMessageThread || ! juce::MessageManager::existsAndIsCurrentThread();
    }

    juce::StringArray orders;
    bool offTheMessageThread = false;
};
}

TEST (ProcessRack, ADragWritesTheOrderAsOneUndoStepThatOutlivesTheEditor)
{
    EditorControlRig rig;
    auto& p = *rig.processor;
    auto& undo = rig.undo();
    auto open = std::make_unique<OpenEditor> (p);
    auto* rack = &rackOf (*open);
    ASSERT_EQ (shown (*rack), "bitCrusher waveCrusher ringMod");
    ASSERT_FALSE (p.getPresetManager()->getCurrentPreset().isDirty());

    // A knob's edit leaves its transaction open, as a drag finds it.
    undo.beginNewTransaction();
    rig.setReal ("bitCrusherDrive", 70.0f);
    rig.flushToTree();

    GestureLog host (p);
    const auto internalBefore = p.getInternalParam()->getValue();
    drag (*rack, { { 0, 2 } });

    EXPECT_EQ (shown (*rack), "ringMod waveCrusher bitCrusher");
    EXPECT_EQ (p.getProcessOrder().get(), juce::Array<int> ({ 1, 2, 0 }));
    const auto snapshot = p.getProcessOrder().snapshot();
    EXPECT_EQ (juce::Array<int> (snapshot.ids, snapshot.size), juce::Array<int> ({ 1, 2, 0 })) << "what the audio thread reads";
    juce::XmlElement saved ("S");
    p.getProcessOrder().getState().appendStateTo (saved);
    EXPECT_EQ (saved.getChildByName ("PROCESSBLOCKS")->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               R"(<PROCESSBLOCKS item0="1" item1="2" item2="0" type="INTARRAY"/>)");
    EXPECT_EQ (countOf (host.events, "value internalParam"), 1) << host.joined();
    EXPECT_EQ (host.events.joinIntoString (","), "begin internalParam,value internalParam,end internalParam");
    EXPECT_NEAR (p.getInternalParam()->getValue(), std::fmod (internalBefore + 0.1f, 1.0f), 1.0e-6f);
    EXPECT_TRUE (p.getPresetManager()->getCurrentPreset().isDirty());

    // Dropped back on its own cell: nothing is written, told or recorded.
    host.clear();
    drag (*rack, { { 1, 1 } });
    EXPECT_TRUE (host.events.isEmpty()) << host.joined();
    EXPECT_EQ (order (p), "ringMod waveCrusher bitCrusher");

    // One undo takes back the drag (not the knob); the rack follows. The tree writes out what
    // the undo moved before the redo: that is no step of its own, and the redo stays.
    auto& history = p.getUndoHistory();
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (order (p), "bitCrusher waveCrusher ringMod");
    EXPECT_EQ (shown (*rack), "bitCrusher waveCrusher ringMod");
    EXPECT_FLOAT_EQ (rig.getReal ("bitCrusherDrive"), 70.0f);
    letTheTreeWriteOut (p);
    ASSERT_TRUE (history.redo());
    EXPECT_EQ (shown (*rack), "ringMod waveCrusher bitCrusher");
    letTheTreeWriteOut (p);

    // With the editor closed, undo and redo still reorder the sound; a new editor shows it.
    open.reset();
    host.clear();
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (order (p), "bitCrusher waveCrusher ringMod");
    EXPECT_EQ (countOf (host.events, "value internalParam"), 1) << "an undo is an edit the host must see";
    letTheTreeWriteOut (p);
    open = std::make_unique<OpenEditor> (p);
    rack = &rackOf (*open);
    EXPECT_EQ (shown (*rack), "bitCrusher waveCrusher ringMod");
    ASSERT_TRUE (history.redo());
    EXPECT_EQ (shown (*rack), "ringMod waveCrusher bitCrusher");
    letTheTreeWriteOut (p);
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (shown (*rack), "bitCrusher waveCrusher ringMod");
    letTheTreeWriteOut (p);
    EXPECT_FLOAT_EQ (rig.getReal ("bitCrusherDrive"), 70.0f);
    ASSERT_TRUE (history.undo()) << "the knob's step is next, not a write-out of the rack's";
    EXPECT_NEAR (rig.getReal ("bitCrusherDrive"), 0.0f, 1.0e-4f);
    EXPECT_EQ (shown (*rack), "bitCrusher waveCrusher ringMod");
}

// A restore, on the message thread or on a host's thread, rearranges the rack on the message
// thread only, and the rack writes nothing back: the piece is told once (the restore's own),
// the host hears nothing, and the order is the restored one from the start.
TEST (ProcessRack, TheRackFollowsARestoredStateAndWritesNothingBack)
{
    ScopedTestFolders folders;
    auto source = corvel::createPluginInstance<ProductWithEditor>();
    ASSERT_TRUE (source->getProcessOrder().set ({ 2, 1, 0 }));
    juce::MemoryBlock state;
    source->getStateInformation (state);

    for (bool onHostThread : { false, true })
    {
        SCOPED_TRACE (onHostThread ? "host thread" : "message thread");
        auto p = corvel::createPluginInstance<ProductWithEditor>();
        OpenEditor open (*p);
        auto& rack = rackOf (open);
        RackLog log;
        rack.addListener (&log);
        OrderListener heard (*p);
        GestureLog host (*p);

        if (onHostThread)
        {
            std::thread restore ([&] { p->setStateInformation (state.getData(), (int) state.getSize()); });
            restore.join();
            EXPECT_TRUE (log.orders.isEmpty()) << "nothing moves before the message thread runs";
            ASSERT_TRUE (pumpMessagesUntil ([&] { return shown (rack) == "waveCrusher ringMod bitCrusher"; }));
            pumpMessages (50);
        }
        else
        {
            p->setStateInformation (state.getData(), (int) state.getSize());
        }

        EXPECT_EQ (shown (rack), "waveCrusher ringMod bitCrusher");
        EXPECT_EQ (p->getProcessOrder().get(), juce::Array<int> ({ 2, 1, 0 }));
        EXPECT_FALSE (log.offTheMessageThread);
        EXPECT_EQ (heard.calls.load(), 1);
        EXPECT_EQ (heard.callsElsewhere.load(), 0);
        EXPECT_EQ (countOf (host.events, "value internalParam"), 0) << host.joined();
        rack.removeListener (&log);
    }
}

TEST (ProcessRack, APresetWithAnIncompleteOrderLeavesRackAndProcessorAsTheyAre)
{
    EditorPresetWorld world;
    auto& p = world.start();
    OpenEditor open (p);
    auto& rack = rackOf (open);

    // bit-crusher, wave-crusher, frequency processor to wave-crusher, frequency processor, bit-crusher.
    drag (rack, { { 0, 1 }, { 1, 2 } });
    ASSERT_EQ (order (p), "waveCrusher ringMod bitCrusher");
    ASSERT_EQ (shown (rack), "waveCrusher ringMod bitCrusher");

    const auto preset = world.user.getChildFile ("Two Blocks.qzpreset");
    writePreset (preset, R"(dry="-10"/><PROCESSBLOCKS type="INTARRAY" item0="0" item1="2")");
    GestureLog host (p);
    world.manager().getCurrentPreset().loadPresetFile (preset, &p.getUndoManager());

    EXPECT_FLOAT_EQ (world.value ("dry"), -10.0f) << "the rest of the preset loads";
    EXPECT_EQ (order (p), "waveCrusher ringMod bitCrusher");
    EXPECT_EQ (shown (rack), "waveCrusher ringMod bitCrusher");
    // The load sets the preset's parameters (the hidden one to its default); the order's own
    // handling writes and tells nothing, so no gesture moves it.
    EXPECT_EQ (countOf (host.events, "begin internalParam"), 0) << host.joined();
}

// The order reaches the sound: with the bit-crusher on and a 200 Hz shift, a block after the
// drag differs from the same block in the order before it.
TEST (ProcessRack, BlocksRenderedAfterADragDifferFromThePreviousOrders)
{
    ScopedTestFolders folders;
    juce::AudioBuffer<float> rendered[2];

    for (int dragged = 0; dragged < 2; ++dragged)
    {
        auto p = corvel::createPluginInstance<ProductWithEditor>();
        for (auto [id, value] : { std::pair<const char*, float> { "bitCrusherActive", 1.0f }, { "freqProcessorActive", 1.0f },
                                  { "bitCrusherDrive", 60.0f }, { "freqProcessorFreqShiftFreq", 200.0f } })
        {
            auto& parameter = *p->getParameterTree().getParameter (id);
            parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
        }

        {
            OpenEditor open (*p);

            if (dragged == 1)
                drag (rackOf (open), { { 0, 2 } });
        }

        p->setRateAndBufferSizeDetails (48000.0, 512);
        p->prepareToPlay (48000.0, 512);
        auto& buffer = rendered[dragged];
        buffer.setSize (2, 512);
        juce::MidiBuffer midi;

        for (int block = 0; block < 8; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) (block * 512 + i)));

            p->processBlock (buffer, midi);
        }

        p->releaseResources();
    }

    float difference = 0.0f;

    for (int i = 0; i < 512; ++i)
        difference = juce::jmax (difference, std::abs (rendered[0].getSample (0, i) - rendered[1].getSample (0, i)));

    EXPECT_GT (difference, 0.01f);
}
