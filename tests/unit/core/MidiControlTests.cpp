/*
 * Checks the MIDI mapper that ties controller numbers to parameter IDs and the MIDI control that
 * acts on incoming control and program changes. Each test builds a plugin on a processor with
 * three plain 0 to 1 parameters. The mapper tells its listeners of each change, and its map saves
 * into and restores from a preset's XML. Processing MIDI sets parameter values at once and queues
 * the host notifications, learned mappings and program loads. A call to applyPendingChanges or the
 * message thread by itself then delivers them. Program changes pick a preset from a shared list,
 * and the audio path is probed for allocations and locks.
 */
#include "unit/support/FrameworkProcessor.h"
#include "unit/support/HostLog.h"
#include "unit/support/RealtimeProbe.h"
#include "unit/support/TestSupport.h"

#include "core/params/ParamsUtils.h"

#include <gtest/gtest.h>

#include <thread>

using namespace shardex::test;

namespace
{
/** The framework processor plus three plain parameters to map. */
struct MidiTestProcessor : FrameworkProcessor
{
    // Each parameter defaults to 0.5, so a value still at 0.5 shows that no MIDI reached it.
    MidiTestProcessor()
    {
        levelA = qz::ParamsUtils::createAndAddFloatParam (parameters, "levelA", "Level A", { 0.0f, 1.0f }, "", 2, 0.5f, false, true, false, 1);
        levelB = qz::ParamsUtils::createAndAddFloatParam (parameters, "levelB", "Level B", { 0.0f, 1.0f }, "", 2, 0.5f, false, true, false, 1);
        levelC = qz::ParamsUtils::createAndAddFloatParam (parameters, "levelC", "Level C", { 0.0f, 1.0f }, "", 2, 0.5f, false, true, false, 1);
    }

    juce::RangedAudioParameter *levelA, *levelB, *levelC;
};

// Gives each message its own sample position 0, 1, 2 and so on, so the block's order is the list's
// order and the last message of a kind comes last.
juce::MidiBuffer controlChanges (std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiBuffer midi;
    int sample = 0;

    for (auto& m : messages)
        midi.addEvent (m, sample++);

    return midi;
}

// Records each change as "id=controller", where -1 means unmapped, and notes whether every call
// came on the message thread.
struct MappingLog : corvel::ParamsMidiMapper::Listener
{
    void mappingChanged (corvel::ParamsMidiMapper&, const juce::String& id, int controller) override
    {
        calls.add (id + "=" + juce::String (controller));
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    }

    juce::StringArray calls;
    bool onMessageThread = true;
};

/** Puts presets into the process-wide "MIDI Programs" list for one test, and empties it after. */
struct ScopedMidiPrograms
{
    // Program i gets a document named "program i" and a path ending "program i.qzpreset". A
    // program number therefore indexes straight into this list.
    explicit ScopedMidiPrograms (int count)
    {
        auto programs = std::make_shared<corvel::MidiProgramsCache::Programs>();

        for (int i = 0; i < count; ++i)
        {
            auto path = "/presets/MIDI Programs/program " + juce::String (i) + ".qzpreset";
            auto* document = programs->documents.add (new juce::XmlElement ("Shardex"));
            document->setAttribute ("name", "program " + juce::String (i));
            programs->paths.add (path);
            programs->documentsByPath.set (path, document);
        }

        list->publish (std::move (programs));
    }

    // The list is shared by the whole process, so publishing nullptr here leaves later tests with
    // an empty list.
    ~ScopedMidiPrograms() { list->publish (nullptr); }

    juce::SharedResourcePointer<corvel::MidiProgramsCache> list;
};

/** Stands in for the preset manager: records what it was asked to load. */
struct FakeProgramLoader
{
    void attach (corvel::PluginProcessor& p)
    {
        p.getMidiControl().setProgramLoader ([this] (int program, const juce::String& path)
        {
            // Keeps only the file name after the last slash, giving entries such as "2 program
            // 2.qzpreset".
            loads.add (juce::String (program) + " " + path.fromLastOccurrenceOf ("/", false, false));
        });
    }

    juce::StringArray loads;
};
}

//==============================================================================
TEST (MidiMapper, MappingMovesReplacesAndOrdersParameters)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<MidiTestProcessor>();
    auto& mapper = p->getMidiMapper();
    MappingLog log;
    mapper.addListener (&log);

    // Mapping a parameter to another controller moves it: after 9, controller 7 drives nothing.
    mapper.mapController (7, "levelA");
    mapper.mapController (9, "levelA");
    mapper.mapController (9, "levelA"); // unchanged: nobody is told
    EXPECT_TRUE (mapper.getParametersForController (7).isEmpty());
    EXPECT_EQ (mapper.getMappedController ("levelA"), 9);

    mapper.mapController (7, "levelB");
    mapper.mapController (7, "levelC");
    mapper.mapController (9, "levelC");
    mapper.mapController (7, "levelC");
    // One controller can drive several parameters. levelC went to 9 and back to 7, and the list
    // still reads levelB then levelC.
    EXPECT_EQ (mapper.getParametersForController (7), juce::StringArray ("levelB", "levelC"));

    // No controller outside 0 to 127: asking for one unmaps.
    mapper.mapController (128, "levelB");
    EXPECT_EQ (mapper.getMappedController ("levelB"), -1);
    EXPECT_EQ (mapper.getParametersForController (7), juce::StringArray ("levelC"));

    // Seven notifications for nine calls. The repeated 9 for levelA tells nobody, and the
    // out-of-range 128 reports levelB=-1.
    EXPECT_EQ (log.calls.joinIntoString (" "), "levelA=7 levelA=9 levelB=7 levelC=7 levelC=9 levelC=7 levelB=-1");
    mapper.removeListener (&log);
}

TEST (MidiMapper, SavesLastParameterFirstAndRoundTripsThroughAPreset)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<MidiTestProcessor>();
    p->getMidiMapper().mapController (7, "levelA");
    p->getMidiMapper().mapController (0, "levelC");
    // "dry" is not one of this processor's parameters, yet its mapping is stored, saved as one of
    // the three attributes and restored.
    p->getMidiMapper().mapController (127, "dry");

    juce::XmlElement preset ("Shardex");
    p->getMidiMapper().appendStateTo (preset);
    auto* element = preset.getChildByName ("MIDIMAPPING");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getNumAttributes(), 3);
    // Only levelC's and levelA's places are pinned; where "dry" falls is left unchecked.
    EXPECT_EQ (element->getAttributeName (0), "levelC");
    EXPECT_EQ (element->getAttributeName (1), "levelA");
    EXPECT_EQ (element->getStringAttribute ("levelA"), "7");

    // Through text, as a preset file carries it, into an instance with other mappings.
    auto reread = juce::parseXML (preset.toString());
    ASSERT_NE (reread, nullptr);
    auto q = corvel::createPluginInstance<MidiTestProcessor>();
    q->getMidiMapper().mapController (5, "levelB");
    MappingLog log;
    q->getMidiMapper().addListener (&log);

    // Restoring replaces the whole map. levelB's earlier mapping to 5 goes, and listeners hear it
    // as levelB=-1.
    EXPECT_TRUE (q->getMidiMapper().restoreStateFrom (*reread));
    q->getMidiMapper().removeListener (&log);

    EXPECT_EQ (q->getMidiMapper().getMappedController ("levelA"), 7);
    EXPECT_EQ (q->getMidiMapper().getMappedController ("levelC"), 0);
    EXPECT_EQ (q->getMidiMapper().getMappedController ("dry"), 127);
    EXPECT_EQ (q->getMidiMapper().getMappedController ("levelB"), -1);
    EXPECT_TRUE (log.calls.contains ("levelB=-1"));

    // The loaded map drives the parameters.
    q->getMidiControl().processMidi (controlChanges ({ juce::MidiMessage::controllerEvent (1, 7, 127) }), 0, false);
    q->getMidiControl().applyPendingChanges();
    EXPECT_FLOAT_EQ (q->levelA->getValue(), 1.0f);
}

TEST (MidiMapper, ControllerNumbersThatAreNoControllerLeaveTheParameterUnmapped)
{
    struct Case { const char* text; int expected; };
    // Only text that, trimmed of spaces, is a whole integer from 0 to 127 maps. Everything else,
    // including -1, 1.5 and a number too large for an int, leaves the parameter unmapped.
    const Case cases[] = { { "0", 0 }, { "64", 64 }, { " 12 ", 12 }, { "127", 127 },
                           { "-1", -1 }, { "128", -1 }, { "-5", -1 }, { "abc", -1 }, { "", -1 },
                           { "7x", -1 }, { "1.5", -1 }, { "99999999999999", -1 } };

    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<MidiTestProcessor>();

    for (auto& c : cases)
    {
        // Every case starts mapped to 33, so a rejected text must unmap rather than keep the old
        // controller.
        p->getMidiMapper().mapController (33, "levelA");
        juce::XmlElement element ("MIDIMAPPING");
        element.setAttribute ("levelA", c.text);
        p->getMidiMapper().loadState (element);

        EXPECT_EQ (p->getMidiMapper().getMappedController ("levelA"), c.expected) << '"' << c.text << '"';
        // Controller 0's list holds levelA exactly when the text parsed as 0, so loading keeps
        // both directions of the map in step.
        EXPECT_EQ (p->getMidiMapper().getParametersForController (0).contains ("levelA"), c.expected == 0) << c.text;
    }
}

//==============================================================================
TEST (MidiControl, ControlChangesOnTheChosenChannelMoveParametersAsHostChanges)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<MidiTestProcessor>();
    p->getMidiMapper().mapController (7, "levelA");
    p->getMidiMapper().mapController (7, "levelB");
    p->setMidiEnabled (true);

    struct Case { int setting, messageChannel; bool applies; };
    // Setting 0 listens on every channel; otherwise only the matching channel applies. For
    // example, setting 1 ignores a message on 16.
    const Case cases[] = { { 3, 3, true }, { 3, 4, false }, { 0, 3, true }, { 0, 4, true }, { 16, 16, true }, { 1, 16, false } };

    for (auto& c : cases)
    {
        p->levelA->setValueNotifyingHost (0.5f);
        p->levelB->setValueNotifyingHost (0.5f);
        p->setMidiChannel (c.setting);

        // HostLog records a begin, a value change and an end for each mapped parameter, in mapping
        // order.
        HostLog host (*p);
        auto midi = controlChanges ({ juce::MidiMessage::controllerEvent (c.messageChannel, 7, 0) });
        p->processMidi (midi);
        p->getMidiControl().applyPendingChanges();

        EXPECT_EQ (p->levelA->getValue(), c.applies ? 0.0f : 0.5f) << c.setting << " " << c.messageChannel;
        EXPECT_EQ (host.events.joinIntoString (" "),
                   c.applies ? "begin levelA levelA end levelA begin levelB levelB end levelB" : "")
            << c.setting << " " << c.messageChannel;
    }
}

TEST (MidiControl, ValuesScaleBy127AndTheLastOfABlockWins)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<MidiTestProcessor>();
    p->getMidiMapper().mapController (1, "levelA");
    p->getMidiMapper().mapController (2, "levelB");

    // Trace: controller 1 sends 10 then 64, and the later wins, so levelA is 64/127. Controller 2
    // at 127 gives levelB 1.0. The note-on is ignored, and unmapped controller 3 leaves levelC at
    // 0.5.
    auto midi = controlChanges ({ juce::MidiMessage::controllerEvent (1, 1, 10), juce::MidiMessage::controllerEvent (1, 2, 127),
                                  juce::MidiMessage::controllerEvent (1, 1, 64), juce::MidiMessage::noteOn (1, 1, 0.5f),
                                  juce::MidiMessage::controllerEvent (1, 3, 5) });
    const auto before = midi.getNumEvents();
    HostLog host (*p);
    p->processMidi (midi);

    // The sound has the values at once; the host hears of them from the message thread.
    EXPECT_NEAR (p->levelA->getValue(), 64.0f / 127.0f, 1.0e-6f);
    EXPECT_FLOAT_EQ (p->levelB->getValue(), 1.0f);
    EXPECT_FLOAT_EQ (p->levelC->getValue(), 0.5f);
    EXPECT_TRUE (host.events.isEmpty());
    p->getMidiControl().applyPendingChanges();

    EXPECT_NEAR (p->levelA->getValue(), 64.0f / 127.0f, 1.0e-6f);
    EXPECT_EQ (host.events.joinIntoString (" "), "begin levelA levelA end levelA begin levelB levelB end levelB");
    // The control reads the buffer without removing any event from it.
    EXPECT_EQ (midi.getNumEvents(), before);
}

TEST (MidiControl, TheMessageThreadAppliesQueuedChangesByItself)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<MidiTestProcessor>();
    p->getMidiMapper().mapController (74, "levelA");

    auto midi = controlChanges ({ juce::MidiMessage::controllerEvent (1, 74, 127) });
    // MIDI is processed on a separate thread and applyPendingChanges is never called. The message
    // thread alone must bring levelA to 1.0 while messages are pumped.
    std::thread audio ([&] { p->processMidi (midi); });
    audio.join();

    EXPECT_TRUE (pumpMessagesUntil ([&] { return p->levelA->getValue() == 1.0f; }));
}

TEST (MidiControl, OnlyAnEnabledProcessorReadsMidi)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<MidiTestProcessor>();
    p->getMidiMapper().mapController (7, "levelA");
    p->prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> audio (2, 64);

    for (auto enabled : { false, true })
    {
        p->setMidiEnabled (enabled);
        audio.clear();
        auto midi = controlChanges ({ juce::MidiMessage::controllerEvent (1, 7, 127) });
        // With MIDI disabled the processor's block leaves levelA at 0.5; enabled, the same block
        // sets it to 1.0.
        p->processBlock (audio, midi);
        p->getMidiControl().applyPendingChanges();
        EXPECT_EQ (p->levelA->getValue(), enabled ? 1.0f : 0.5f) << enabled;
    }

    p->releaseResources();
}

TEST (MidiControl, FrameworkParametersTakeTheControllerValue)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<MidiTestProcessor>();
    // A framework parameter with range 0 to 10 takes 10 from a controller value of 127. The
    // mapping to an unknown ID alongside it is tolerated and does nothing.
    auto* param = p->getParamSet().addParam (std::make_unique<corvel::Param> ("depth", "Depth", "", 0.0, 10.0, 0.0, 0.0));
    p->getMidiMapper().mapController (20, "depth");
    p->getMidiMapper().mapController (20, "noSuchParameter");

    auto midi = controlChanges ({ juce::MidiMessage::controllerEvent (1, 20, 127) });
    p->processMidi (midi);
    p->getMidiControl().applyPendingChanges();

    EXPECT_DOUBLE_EQ (param->getValue(), 10.0);
}

TEST (MidiControl, LearnMapsTheControllerOnTheMessageThread)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<MidiTestProcessor>();
    auto& control = p->getMidiControl();
    MappingLog log;
    p->getMidiMapper().addListener (&log);
    p->setMidiChannel (2);

    control.setLearnTarget ("levelA");
    // The channel 3 message is ignored because the channel is set to 2. Controller 21 on channel 2
    // is learned and its value 100 also applies, giving 100/127.
    auto midi = controlChanges ({ juce::MidiMessage::controllerEvent (3, 21, 1), juce::MidiMessage::controllerEvent (2, 21, 100) });
    std::thread audio ([&] { p->processMidi (midi); });
    audio.join();

    // The learned mapping waits for the message thread, so no listener has heard anything yet.
    EXPECT_TRUE (log.calls.isEmpty());
    control.applyPendingChanges();

    EXPECT_EQ (p->getMidiMapper().getMappedController ("levelA"), 21);
    EXPECT_NEAR (p->levelA->getValue(), 100.0f / 127.0f, 1.0e-6f);
    EXPECT_TRUE (log.onMessageThread);

    // Cleared: a further controller drives what it drives and maps nothing.
    control.clearLearnTarget();
    auto next = controlChanges ({ juce::MidiMessage::controllerEvent (2, 22, 0) });
    p->processMidi (next);
    control.applyPendingChanges();
    EXPECT_EQ (p->getMidiMapper().getMappedController ("levelA"), 21);
    // Only the learned mapping was ever announced; controller 22 mapped nothing.
    EXPECT_EQ (log.calls, juce::StringArray ("levelA=21"));
    p->getMidiMapper().removeListener (&log);
}

//==============================================================================
TEST (MidiControl, ProgramChangeLoadsTheProgramOfItsNumberOnAnyChannel)
{
    ScopedTestFolders folders;
    ScopedMidiPrograms programs (5);
    auto p = corvel::createPluginInstance<MidiTestProcessor>();
    FakeProgramLoader loader;
    loader.attach (*p);
    p->setMidiChannel (3);

    struct Case { bool enabled; juce::MidiMessage message; const char* loaded; };
    // Program changes ignore the channel setting (3 here); the program number indexes the
    // five-entry list.
    const Case cases[] = {
        { true, juce::MidiMessage::programChange (1, 0), "0 program 0.qzpreset" },
        { true, juce::MidiMessage::programChange (16, 4), "4 program 4.qzpreset" },
        { true, juce::MidiMessage::programChange (3, 5), "" },   // past the list
        { true, juce::MidiMessage::programChange (3, 127), "" },
        { false, juce::MidiMessage::programChange (3, 1), "" },  // program change switched off
    };

    for (auto& c : cases)
    {
        loader.loads.clear();
        auto midi = controlChanges ({ c.message });
        p->getMidiControl().processMidi (midi, p->getMidiChannel(), c.enabled);
        p->getMidiControl().applyPendingChanges();
        EXPECT_EQ (loader.loads.joinIntoString ("|"), c.loaded) << c.message.getDescription();
    }
}

TEST (MidiControl, ABurstOfProgramChangesLoadsOnlyTheLast)
{
    ScopedTestFolders folders;
    ScopedMidiPrograms programs (5);
    auto p = corvel::createPluginInstance<MidiTestProcessor>();
    FakeProgramLoader loader;
    loader.attach (*p);
    p->setMidiEnabled (true);
    p->setMidiProgramChangeEnabled (true);

    // Three program changes over two blocks. Only the last, program 2, is loaded, and the extra
    // tick afterwards shows that no earlier load is still pending.
    auto first = controlChanges ({ juce::MidiMessage::programChange (1, 1), juce::MidiMessage::programChange (1, 3) });
    auto second = controlChanges ({ juce::MidiMessage::programChange (9, 2) });
    p->processMidi (first);
    p->processMidi (second);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! loader.loads.isEmpty(); }));
    p->getTick().tickNow();

    EXPECT_EQ (loader.loads, juce::StringArray ("2 program 2.qzpreset"));
}

TEST (MidiControl, AnEmptyProgramListLoadsNothing)
{
    ScopedTestFolders folders;
    // Without ScopedMidiPrograms the shared list is empty, so program 0 has no preset to load.
    auto p = corvel::createPluginInstance<MidiTestProcessor>();
    FakeProgramLoader loader;
    loader.attach (*p);

    auto midi = controlChanges ({ juce::MidiMessage::programChange (1, 0) });
    p->getMidiControl().processMidi (midi, 0, true);
    p->getMidiControl().applyPendingChanges();
    EXPECT_TRUE (loader.loads.isEmpty());
}

//==============================================================================
TEST (MidiControl, TheAudioThreadNeitherAllocatesNorLocks)
{
    ScopedTestFolders folders;
    ScopedMidiPrograms programs (3);
    auto p = corvel::createPluginInstance<MidiTestProcessor>();
    p->getMidiMapper().mapController (7, "levelA");
    p->getMidiMapper().mapController (7, "levelB");
    p->getMidiControl().setLearnTarget ("levelC");
    p->setMidiEnabled (true);
    p->setMidiProgramChangeEnabled (true);

    // One message for each path: a controller driving two parameters, an unmapped controller while
    // a learn target is set, a program change, a pitch wheel and an all-notes-off.
    auto midi = controlChanges ({ juce::MidiMessage::controllerEvent (1, 7, 3), juce::MidiMessage::controllerEvent (1, 8, 3),
                                  juce::MidiMessage::programChange (1, 2), juce::MidiMessage::pitchWheel (1, 100),
                                  juce::MidiMessage::allNotesOff (1) });
    // Starting at -1 makes the expectations fail if the audio thread never stores its counts.
    int allocations = -1, locks = -1;

    std::thread audio ([&]
    {
        ScopedRealtimeProbe probe;
        for (int i = 0; i < 100; ++i)
            p->processMidi (midi);
        allocations = probe.allocations();
        locks = probe.locks();
    });
    audio.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
}

TEST (MidiControl, MapPresetsLoadWhileAudioRuns)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<MidiTestProcessor>();
    std::atomic<bool> running { true };
    // mapA sends controller 7 to levelA and 9 to levelB, and mapB sends 9 to levelA and 7 to
    // levelC. The two maps therefore give levelA different values.
    auto midi = controlChanges ({ juce::MidiMessage::controllerEvent (1, 7, 127), juce::MidiMessage::controllerEvent (1, 9, 0) });

    std::thread audio ([&]
    {
        while (running.load())
            p->processMidi (midi);
    });

    juce::XmlElement mapA ("MIDIMAPPING"), mapB ("MIDIMAPPING");
    mapA.setAttribute ("levelA", 7);
    mapA.setAttribute ("levelB", 9);
    mapB.setAttribute ("levelA", 9);
    mapB.setAttribute ("levelC", 7);

    // Maps alternate while audio runs, and the last pass (i = 299, odd) loads mapA.
    for (int i = 0; i < 300; ++i)
    {
        p->getMidiMapper().loadState ((i & 1) != 0 ? mapA : mapB);
        p->getMidiControl().applyPendingChanges();
    }

    running.store (false);
    audio.join();
    // One more block after the audio thread stops, so the final values come from mapA alone:
    // levelA 1.0 from controller 7, levelB 0.0 from controller 9.
    p->processMidi (midi);
    p->getMidiControl().applyPendingChanges();

    // The last map loaded (mapA) is the one in use.
    EXPECT_FLOAT_EQ (p->levelA->getValue(), 1.0f);
    EXPECT_FLOAT_EQ (p->levelB->getValue(), 0.0f);
}
