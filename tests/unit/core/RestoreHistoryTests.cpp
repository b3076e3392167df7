// A whole state that comes from outside is no undo step: after a restore (the host's project,
// the Standalone's own state; on the message thread or the host's), a program the host or a MIDI
// program change chooses and the preset a new instance starts with, the history is empty and stays
// so once the parameter tree has written the values out. Undo then changes nothing, frozen
// parameters included.

#include "unit/support/ProductProcessor.h"
#include "unit/support/UndoTestSupport.h"

#include "core/presets/MidiProgramsCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace shardex::test;

namespace
{
/** The process-wide "MIDI Programs" list holding one preset for a while, emptied after. */
struct ScopedMidiProgram
{
    explicit ScopedMidiProgram (const juce::File& preset)
    {
        auto programs = std::make_shared<corvel::MidiProgramsCache::Programs>();
        auto* document = programs->documents.add (juce::parseXML (preset).release());
        programs->paths.add (preset.getFullPathName());
        programs->documentsByPath.set (preset.getFullPathName(), document);
        list->publish (std::move (programs));
    }

    ~ScopedMidiProgram() { list->publish (nullptr); }

    juce::SharedResourcePointer<corvel::MidiProgramsCache> list;
};

/** An edit of the drive as an undo step of its own, written out: a history to forget. */
void takeAStep (corvel::PluginProcessor& p)
{
    letTheTreeWriteOut (p);
    auto* drive = p.getParameterTree().getParameter ("bitCrusherDrive");
    p.getUndoManager().beginNewTransaction();
    drive->setValueNotifyingHost (drive->convertTo0to1 (20.0f));
    letTheTreeWriteOut (p);
    EXPECT_TRUE (p.getUndoManager().canUndo());
}
}

TEST (RestoreHistory, AStateFromOutsideLeavesNothingToUndoEvenAfterTheTreeWritesItOut)
{
    ProductPresetWorld world;
    const auto preset = writePreset (world.factory.getChildFile ("P.qzpreset"), "dry=\"-7\" wet=\"-5\" bitCrusherDrive=\"33\"");
    auto& source = world.start();
    world.set ("dry", -12.0f);
    world.set ("wet", -6.0f);
    world.set ("bitCrusherDrive", 61.0f);
    source.getFrozenParams()->setFrozen ("wet", true);
    juce::MemoryBlock saved;
    source.getStateInformation (saved);

    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<ShardexProcessor>()> bringIn;
        float dry, wet, drive;
    };

    auto restored = [&saved] (bool onHostThread)
    {
        auto target = corvel::createPluginInstance<ProductProcessor>();
        takeAStep (*target);

        if (onHostThread)
            std::thread ([&] { target->setStateInformation (saved.getData(), (int) saved.getSize()); }).join();
        else
            target->setStateInformation (saved.getData(), (int) saved.getSize());

        return target;
    };

    const Case cases[] = {
        { "restore on the message thread", [&] { return restored (false); }, -12.0f, -6.0f, 61.0f },
        { "restore on the host's thread", [&] { return restored (true); }, -12.0f, -6.0f, 61.0f },
        { "a program the host chooses", [&]
          {
              auto target = corvel::createPluginInstance<ProductProcessor>();
              // Hosts' own program calls right after construction are ignored for a second.
              while (juce::Time::currentTimeMillis() - target->getConstructionTime() <= 1000)
                  pumpMessages (50);

              takeAStep (*target);
              target->setCurrentProgram (target->getHostPrograms()->indexOfPath (preset.getFullPathName()));
              return target;
          }, -7.0f, -5.0f, 33.0f },
        { "a MIDI program change", [&]
          {
              auto target = corvel::createPluginInstance<ProductProcessor>();
              takeAStep (*target);
              const ScopedMidiProgram program (preset);
              juce::MidiBuffer midi;
              midi.addEvent (juce::MidiMessage::programChange (1, 0), 0);
              target->getMidiControl().processMidi (midi, 0, true);
              target->getMidiControl().applyPendingChanges();
              return target;
          }, -7.0f, -5.0f, 33.0f },
        { "an instance starting with its default preset", [&]
          {
              EXPECT_TRUE (world.manager().getFileOperations().setDefaultPreset (preset));
              return corvel::createPluginInstance<ProductProcessor>();
          }, -7.0f, -5.0f, 33.0f },
    };

    // In this order: the default preset stays in the settings for every instance made after.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto target = c.bringIn();
        letTheTreeWriteOut (*target);
        auto value = [&] (const char* id) { return target->getParameterTree().getRawParameterValue (id)->load(); };

        EXPECT_NEAR (value ("dry"), c.dry, 1.0e-4f);
        EXPECT_NEAR (value ("wet"), c.wet, 1.0e-4f);
        EXPECT_NEAR (value ("bitCrusherDrive"), c.drive, 1.0e-4f);
        EXPECT_FALSE (target->getUndoManager().canUndo());

        const auto before = parameterValues (*target);
        EXPECT_FALSE (target->getUndoHistory().undo());
        letTheTreeWriteOut (*target);
        EXPECT_EQ (differences (parameterValues (*target), before), "");
        EXPECT_FALSE (target->getUndoManager().canUndo());
    }
}

// The history is forgotten on the message thread after a restore on the host's: an undo asked
// for before that takes nothing back into the restored state.
TEST (RestoreHistory, AnUndoRightAfterARestoreOnTheHostsThreadTakesNothingBack)
{
    ProductPresetWorld world;
    auto& source = world.start();
    world.set ("bitCrusherDrive", 61.0f);
    juce::MemoryBlock saved;
    source.getStateInformation (saved);

    auto target = corvel::createPluginInstance<ProductProcessor>();
    letTheTreeWriteOut (*target);
    auto* drive = target->getParameterTree().getParameter ("bitCrusherDrive");
    target->getUndoManager().beginNewTransaction();
    drive->setValueNotifyingHost (drive->convertTo0to1 (20.0f));
    letTheTreeWriteOut (*target);
    ASSERT_TRUE (target->getUndoManager().canUndo());

    std::thread ([&] { target->setStateInformation (saved.getData(), (int) saved.getSize()); }).join();
    EXPECT_FALSE (target->getUndoHistory().undo());
    EXPECT_NEAR (drive->convertFrom0to1 (drive->getValue()), 61.0f, 1.0e-4f);

    letTheTreeWriteOut (*target);
    EXPECT_FALSE (target->getUndoManager().canUndo());
    EXPECT_NEAR (drive->convertFrom0to1 (drive->getValue()), 61.0f, 1.0e-4f);
}
