/*
 * Exercises the processor's state handling through JUCE's getStateInformation and
 * setStateInformation. It covers round trips into fresh instances, rejected inputs, restores run
 * on a host thread while the message thread is pumped, the preset dirty flag stored in the state,
 * host programs, the binary wrapper and root layout, MIDI map presets, and the cap on modulation
 * connections. EditorPresetWorld builds the processor and its preset folders. saveState and
 * stateXml return the saved bytes and their XML. restore runs setStateInformation either on the
 * message thread or on its own thread while messages are pumped until it returns. Many checks
 * compare saved XML text, so the order of pieces and attributes is part of what is tested.
 */
#include "unit/support/EditorTestSupport.h"
#include "unit/support/PresetTestSupport.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/StateBlock.h"
#include "unit/support/WavetableFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace shardex::test;

namespace
{
// Returns the bytes exactly as a host would store them, JUCE's binary wrapper included.
juce::MemoryBlock saveState (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Unwraps a save into XML; getXmlFromBinary gives null when the bytes are not in JUCE's binary XML
// form.
std::unique_ptr<juce::XmlElement> stateXml (juce::AudioProcessor& p)
{
    auto block = saveState (p);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

/** The current wavetable's file name, once its loading thread has finished. */
juce::String currentWavetableName (ShardexProcessor& p)
{
    // Polls up to 200 times and pumps messages between polls, because a table may still be
    // loading; returns an empty name if no table finishes in that time.
    for (int i = 0; i < 200; ++i)
    {
        auto table = p.getWaveCrusher().getLoader().getCurrentWavetable();

        if (table != nullptr && table->hasFinishedLoading())
            return juce::File (table->getLoadedPath()).getFileName();

        pumpMessages (10);
    }

    return {};
}

// Child tag names in document order, used to check the fixed order in which the pieces are
// written.
juce::StringArray childTags (const juce::XmlElement& e)
{
    juce::StringArray tags;
    for (auto* c : e.getChildIterator())
        tags.add (c->getTagName());
    return tags;
}

/** Changes every kind of state away from its default. */
void changeEverything (EditorPresetWorld& world)
{
    auto& p = *world.processor;
    world.set ("dry", -12.0f);
    world.set ("bitCrusherCrush", 40.0f);
    world.set ("lfo0FreeRate", 3.5f);
    world.set ("InputFilterFreq", 0.3f);
    // {1, 0, 2} differs from the default order, so a restore that left the order at its default
    // would show up.
    p.getProcessOrder().set ({ 1, 0, 2 });
    p.getMacroNames().set (1, "wobble");
    p.getModulationMatrix().addModulation ("LfoProcessor1", "wet");
    p.getModulationMatrix().addModulation ("MacroProcessor0", "bitCrusherDrive");
    p.getFrozenParams()->setFrozen ("wet", true);
    // The MIDI channel is saved as the root attribute ccMidiChan, which the round trip checks as
    // 5; the editor size is checked through getEditorWidth.
    p.setMidiEnabled (true);
    p.setMidiChannel (5);
    p.setEditorSize (900, 400);
}
}

TEST (PluginState, RoundTripsEveryPieceIntoAFreshInstanceInOrder)
{
    EditorPresetWorld world;
    // Natural sorting puts a9 before a10 and both before b, so the instance starts on a9 and the
    // later switch to b is visible.
    writeFloatWav (world.factory.getChildFile ("waves/b.wav"), std::vector<float> (2048, 0.25f));
    writeFloatWav (world.factory.getChildFile ("waves/a10.wav"), std::vector<float> (2048, 0.5f));
    writeFloatWav (world.factory.getChildFile ("waves/a9.wav"), std::vector<float> (2048, 0.75f));

    auto& first = world.start();
    // Natural order: a9 before a10, a before b.
    EXPECT_EQ (currentWavetableName (first), "a9.wav");

    changeEverything (world);
    // Loading b.wav after the changes moves the wavetable piece away from the table picked at
    // start.
    first.getWaveCrusher().getLoader().loadWavetable (world.factory.getChildFile ("waves/b.wav").getFullPathName(), nullptr);

    const auto saved = saveState (first);
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Shardex");
    EXPECT_EQ (xml->getIntAttribute ("ccMidiChan"), 5);
    // The pieces must appear in this fixed order; the text comparison with the second instance
    // depends on it too.
    EXPECT_EQ (childTags (*xml).joinIntoString (","),
               "INSTANCEPREFS,FROZENPARAMS,PARAMS,MORPHWAVETABLE,PROCESSBLOCKS,MACRONAMES,MODULATIONS,MIDIMAPPING");

    auto second = corvel::createPluginInstance<ProductWithEditor>();
    second->setStateInformation (saved.getData(), (int) saved.getSize());

    // The new instance saves exactly what it was given.
    EXPECT_EQ (stateXml (*second)->toString(), xml->toString());
    EXPECT_EQ (second->getProcessOrder().get(), juce::Array<int> ({ 1, 0, 2 }));
    EXPECT_EQ (second->getMacroNames()[1], "wobble");
    EXPECT_TRUE (qz::ModulationMatrix::findModulation (second->getModulationTree(), "LfoProcessor1", "wet"));
    EXPECT_TRUE (second->getFrozenParams()->isFrozen ("wet"));
    EXPECT_EQ (second->getEditorWidth(), 900);
    // Polls, because the restored table may still be loading after setStateInformation returns.
    EXPECT_EQ (currentWavetableName (*second), "b.wav");
    EXPECT_EQ (second->getParameterTree().getRawParameterValue ("dry")->load(), -12.0f);
}

TEST (PluginState, RejectedBytesChangeNothingAndProcessingGoesOn)
{
    EditorPresetWorld world;
    auto& p = world.start();
    changeEverything (world);
    const auto before = stateXml (p)->toString();

    auto valid = saveState (p);
    juce::MemoryBlock wrongRoot;
    // A valid wrapper around a root with the wrong name.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("Other"), wrongRoot);
    // Half the bytes, so the wrapper's stored length is longer than the data that follows it.
    juce::MemoryBlock truncated (valid.getData(), valid.getSize() / 2);
    juce::MemoryBlock wrongMagic (valid);
    // Overwrites the first magic byte so the wrapper is not recognised.
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    const char garbage[] = "not a state at all";

    // Broken UTF-8 inside a value, and a sequence cut off by the end of the text.
    auto brokenInside = valid, brokenAtEnd = valid;
    auto* insideText = static_cast<char*> (brokenInside.getData());
    // The XML text starts 8 bytes in, after the magic and the length; the search looks for the
    // opening of the editor width's value.
    const auto value = juce::String (juce::CharPointer_UTF8 (insideText + 8)).indexOf ("pluginEditorWidth=\"");
    ASSERT_GE (value, 0);
    // 19 is the length of pluginEditorWidth=" so the 0xf2 lands on the value's first digit: a lead
    // byte of a four-byte UTF-8 sequence followed by an ordinary digit.
    insideText[8 + value + 19] = (char) 0xf2;
    // The last byte is the wrapper's zero, so size - 2 is the last text byte; a lead byte there is
    // cut off by the end of the text.
    static_cast<char*> (brokenAtEnd.getData())[brokenAtEnd.getSize() - 2] = (char) 0xf2;

    // A processing instruction followed by text inside an element: JUCE's parser never returns.
    auto instruction = stateBlockOf (stateXml (p)->toString().replace ("<INSTANCEPREFS", "<?x?>text<INSTANCEPREFS"));

    // Each bad input is tried in turn, and all of them start from the same valid state.
    for (auto* block : { &wrongRoot, &truncated, &wrongMagic, &brokenInside, &brokenAtEnd, &instruction })
        p.setStateInformation (block->getData(), (int) block->getSize());

    // sizeof includes the string's terminating NUL.
    p.setStateInformation (garbage, (int) sizeof (garbage));
    // Only the 8 header bytes: magic and length with no text after them.
    p.setStateInformation (valid.getData(), 8);
    p.setStateInformation (nullptr, 0);

    // After every rejection processing must not stay suspended, and the saved text must equal the
    // earlier one exactly.
    EXPECT_FALSE (p.isSuspended());
    EXPECT_EQ (stateXml (p)->toString(), before);
}

TEST (PluginState, ARestoreOffTheMessageThreadTellsListenersOnTheMessageThread)
{
    struct MidiListener : corvel::PluginProcessor::Listener
    {
        // Only midiEnabledChanged records anything; it notes whether each call arrived on the
        // message thread.
        void midiEnabledChanged (corvel::PluginProcessor&, bool) override { onMessageThread.add (juce::MessageManager::existsAndIsCurrentThread()); }
        void midiProgramChangeEnabledChanged (corvel::PluginProcessor&, bool) override {}
        void midiChannelChanged (corvel::PluginProcessor&, int) override {}
        juce::Array<bool> onMessageThread;
    } listener;

    EditorPresetWorld world;
    auto& source = world.start();
    changeEverything (world);
    const auto saved = saveState (source);

    auto target = corvel::createPluginInstance<ProductWithEditor>();
    target->addListener (&listener);
    RecordingPresetListener presets;
    presets.listenTo (*target->getPresetManager());

    // The host thread is joined before any messages are pumped, so anything sent to the message
    // thread is still queued during the first checks.
    std::thread host ([&] { target->setStateInformation (saved.getData(), (int) saved.getSize()); });
    host.join();

    // Applied on the host's thread, with processing running again afterwards...
    EXPECT_FALSE (target->isSuspended());
    EXPECT_EQ (target->getProcessOrder().get(), juce::Array<int> ({ 1, 0, 2 }));
    EXPECT_TRUE (target->isMidiEnabled());
    // Although MIDI is already enabled, no listener has been called yet, so the notice is not made
    // on the host thread.
    EXPECT_TRUE (listener.onMessageThread.isEmpty());

    // ...and the listeners hear of it on the message thread.
    pumpMessages (100);
    // Exactly one call, made on the message thread, for MIDI going from off (the default) to on.
    EXPECT_EQ (listener.onMessageThread, juce::Array<bool> ({ true }));
    // Delivering the queued notices must not change the state: a save equals the bytes that were
    // restored.
    EXPECT_EQ (saveState (*target), saved);

    presets.stopListening();
    target->removeListener (&listener);
}

TEST (PluginState, ARestoreOffARunningMessageThreadReturnsWithItsConnectionsInPlace)
{
    EditorPresetWorld world;
    auto& source = world.start();
    changeEverything (world);
    const auto saved = saveState (source);
    const auto expected = source.getModulationMatrix().getConnections().size();

    auto target = corvel::createPluginInstance<ProductWithEditor>();
    // A precondition: a fresh instance has a different number of connections, so the later check
    // can tell whether the restore was applied.
    ASSERT_NE (target->getModulationMatrix().getConnections().size(), expected);

    // As under JUCE's LV2 wrapper on Linux: the host restores on its thread while the
    // plug-in's message thread keeps running. The next block must find the restored
    // connections, so they are in place when the restore returns.
    std::atomic<bool> returned { false };
    int connectionsOnReturn = -1;
    bool suspendedOnReturn = true;

    // The host thread captures its results before it sets returned, so they show the state at the
    // moment setStateInformation returns, not after later message processing.
    std::thread host ([&]
    {
        target->setStateInformation (saved.getData(), (int) saved.getSize());
        connectionsOnReturn = target->getModulationMatrix().getConnections().size();
        suspendedOnReturn = target->isSuspended();
        returned = true;
    });

    // Unlike the previous test, messages are pumped while the host thread restores.
    while (! returned)
        pumpMessages (1);

    host.join();
    EXPECT_EQ (connectionsOnReturn, expected);
    EXPECT_FALSE (suspendedOnReturn);
}

namespace
{
/** A restore on the message thread, or on a host thread while the message thread keeps
    running, as under JUCE's wrappers on Linux. */
void restore (juce::AudioProcessor& p, const juce::MemoryBlock& state, bool onHostThread)
{
    if (! onHostThread)
    {
        p.setStateInformation (state.getData(), (int) state.getSize());
        return;
    }

    // returned is set only after setStateInformation, so the loop pumps until the restore finishes
    // and the join then just reaps the thread.
    std::atomic<bool> returned { false };
    std::thread host ([&] { p.setStateInformation (state.getData(), (int) state.getSize()); returned = true; });

    while (! returned)
        pumpMessages (1);

    host.join();
}

/** The dirty flag a save of the state stores with the current preset. */
juce::String savedDirtyFlag (juce::AudioProcessor& p)
{
    auto xml = stateXml (p);
    auto* last = xml != nullptr ? xml->getChildByName ("lastPreset") : nullptr;
    // Gives "none" when the state has no lastPreset child, so a missing record differs from both
    // "0" and "1".
    return last != nullptr ? last->getStringAttribute ("dirty") : "none";
}
}

TEST (PluginState, ARestoredPresetKeepsTheDirtyFlagItWasSavedWith)
{
    EditorPresetWorld world;
    auto& source = world.start();
    changeEverything (world);
    // Saving a preset makes the current preset clean, so the next state records dirty as "0".
    ASSERT_TRUE (world.manager().getFileOperations().savePreset (world.manager().getRoots().getUserPresetFile ({}, "Saved")));
    const auto clean = saveState (source);
    // An edit after that save makes the second state record dirty as "1".
    world.set ("dry", 3.0f);
    const auto edited = saveState (source);

    // Holds a reference, so each case reads the saved block rather than a copy.
    struct Case { const juce::MemoryBlock& state; const char* dirty; };

    for (auto onHostThread : { false, true })
    {
        for (auto c : { Case { clean, "0" }, Case { edited, "1" } })
        {
            // A fresh instance for each case and path, so nothing carries over from the previous
            // restore.
            auto target = corvel::createPluginInstance<ProductWithEditor>();
            restore (*target, c.state, onHostThread);

            // The restore's own notices (parameters, connections) arrive later on the message
            // thread; they are not edits.
            pumpMessages (300);
            // presetDirty is cast to int to compare it with the saved flag string.
            EXPECT_EQ (juce::String ((int) target->getPresetManager()->getCurrentPreset().getDirtyTracker().presetDirty.load()), c.dirty) << onHostThread;
            EXPECT_EQ (savedDirtyFlag (*target), c.dirty) << onHostThread;

            // An edit after it is one.
            std::thread ([&] { target->getParameterTree().getParameter ("wet")->setValueNotifyingHost (0.9f); }).join();
            EXPECT_TRUE (pumpMessagesUntil ([&] { return target->getPresetManager()->getCurrentPreset().getDirtyTracker().presetDirty.load(); })) << onHostThread;
        }
    }
}

TEST (PluginState, ASaveRightAfterAChangeStoresThePresetAsDirty)
{
    EditorPresetWorld world;
    auto& p = world.start();
    ASSERT_TRUE (world.manager().getFileOperations().savePreset (world.manager().getRoots().getUserPresetFile ({}, "Saved")));
    // Right after a save, the flag stored in the state is "0".
    ASSERT_EQ (savedDirtyFlag (p), "0");

    // Host automation on its own thread, the save before the change is told anywhere.
    std::thread ([&] { world.set ("dry", 2.0f); }).join();
    EXPECT_EQ (savedDirtyFlag (p), "1");

    ASSERT_TRUE (world.manager().getFileOperations().savePreset (world.manager().getRoots().getUserPresetFile ({}, "Saved")));
    // Saving the preset again clears the stored flag.
    EXPECT_EQ (savedDirtyFlag (p), "0");

    // A control on the message thread, saved at once.
    world.set ("wet", -2.0f);
    EXPECT_EQ (savedDirtyFlag (p), "1");
}

TEST (PluginState, ARestoreOffTheMessageThreadTellsTheInterfaceOnTheMessageThreadOnly)
{
    struct InterfaceListener : corvel::PresetStateManager::Listener,
                               corvel::FrozenPresetStateManager::Listener,
                               corvel::ParamsMidiMapper::Listener
    {
        // Files each notice by the thread it arrived on; addIfNotAlreadyThere keeps one entry per
        // name however often it is heard.
        void heard (const char* what)
        {
            (juce::MessageManager::existsAndIsCurrentThread() ? heardOnMessageThread : heardElsewhere).addIfNotAlreadyThere (what);
        }

        void presetStateChanged (corvel::PresetStateManager* piece) override { heard (piece->getId().toRawUTF8()); }
        void frozenStateChanged (corvel::FrozenPresetStateManager&, const juce::String&, bool) override { heard ("frozen"); }
        void mappingChanged (corvel::ParamsMidiMapper&, const juce::String&, int) override { heard ("mapping"); }

        juce::StringArray heardOnMessageThread, heardElsewhere;
    } listener;

    EditorPresetWorld world;
    auto& source = world.start();
    changeEverything (world);
    // Mapping controller 20 makes the mapping piece differ from the target's default, so the
    // restore produces a mapping notice.
    source.getMidiMapper().mapController (20, "dry");
    const auto saved = saveState (source);

    auto target = corvel::createPluginInstance<ProductWithEditor>();
    // The saved state freezes wet but not dry, so freezing dry here beforehand means the restore
    // changes the frozen state of both parameters.
    target->getFrozenParams()->setFrozen ("dry", true);
    // The six pieces whose IDs are expected below; each ID matches the XML tag its piece is saved
    // under.
    std::vector<corvel::PresetStateManager*> pieces { &target->getProcessorParamsSet(), target->getFrozenParams(),
                                                      &target->getMidiMapper(), &target->getModulationMatrix(),
                                                      &target->getMacroNamesState(), &target->getProcessOrder().getState() };
    for (auto* piece : pieces)
        piece->addListener (static_cast<corvel::PresetStateManager::Listener*> (&listener));
    target->getFrozenParams()->addFrozenListener (&listener);
    target->getMidiMapper().addListener (static_cast<corvel::ParamsMidiMapper::Listener*> (&listener));

    // Restores on a host thread while the message thread is pumped; the extra pumping afterwards
    // delivers the queued notices.
    restore (*target, saved, true);
    pumpMessages (100);

    // Nothing may be heard off the message thread; the message names what was.
    EXPECT_TRUE (listener.heardElsewhere.isEmpty()) << listener.heardElsewhere.joinIntoString (", ");
    for (auto* what : { "PARAMS", "FROZENPARAMS", "MIDIMAPPING", "MODULATIONS", "MACRONAMES", "PROCESSBLOCKS", "frozen", "mapping" })
        EXPECT_TRUE (listener.heardOnMessageThread.contains (what)) << what;

    for (auto* piece : pieces)
        piece->removeListener (static_cast<corvel::PresetStateManager::Listener*> (&listener));
    target->getFrozenParams()->removeFrozenListener (&listener);
    target->getMidiMapper().removeListener (static_cast<corvel::ParamsMidiMapper::Listener*> (&listener));
}

TEST (PluginState, OlderStatesLoadAsTheySounded)
{
    EditorPresetWorld world;
    auto& p = world.start();

    // An older layout with separate bandpass and lowpass frequencies chosen by InputFilterType,
    // and a modulation into OutputFilterCombFreq.
    auto old = juce::parseXML (R"(<Shardex><PARAMS InputFilterType="1" InputFilterBandpassFreq="1500" InputFilterLowpassFreq="500"/>
        <MODULATIONS><matrix><connection source="EnvProcessor0" destination="OutputFilterCombFreq" depth="0.5"/></matrix></MODULATIONS></Shardex>)");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*old, block);
    p.setStateInformation (block.getData(), (int) block.getSize());

    // The result of 1500 shows that type 1 took the bandpass value into the single InputFilterFreq
    // and ignored the lowpass 500.
    EXPECT_NEAR (p.getParameterTree().getRawParameterValue ("InputFilterFreq")->load(), 1500.0f, 0.01f);
    EXPECT_EQ (p.getParameterTree().getRawParameterValue ("LegacyEnvMode")->load(), 1.0f);
    // The old comb-frequency destination comes back as a connection into OutputFilterFreq.
    EXPECT_TRUE (qz::ModulationMatrix::findModulation (p.getModulationTree(), "EnvProcessor0", "OutputFilterFreq"));
}

TEST (HostPrograms, ProgramsAreThePresetsUserFirstAndLoadOnTheMessageThread)
{
    EditorPresetWorld world;
    for (auto name : { "u1", "u2" })
        writePreset (world.user.getChildFile (juce::String (name) + ".qzpreset"), "dry=\"-20\"");
    for (auto name : { "f1", "f2", "f3" })
        writePreset (world.factory.getChildFile (juce::String (name) + ".qzpreset"),
                     "dry=\"-" + juce::String (juce::String (name).getTrailingIntValue()) + "\"");

    auto& p = world.start();
    ASSERT_EQ (p.getNumPrograms(), 5);
    // Index 2 being f1 shows that the two user presets come first.
    EXPECT_EQ (p.getProgramName (2), "f1");
    // An index out of range gives an empty name.
    EXPECT_EQ (p.getProgramName (9), "");

    // Right after construction a host's program request is ignored.
    p.setCurrentProgram (2);
    // dry did not become f1's -1, so the request was ignored.
    EXPECT_NE (world.value ("dry"), -1.0f);

    // Sleeps just over a second, after which program requests are honoured.
    juce::Thread::sleep (1050);
    std::thread audio ([&] { p.setCurrentProgram (3); });
    audio.join();
    // Requested from another thread, program 3 (f2) is not applied until messages run.
    EXPECT_NE (world.value ("dry"), -2.0f);
    pumpMessages (50);
    EXPECT_EQ (world.value ("dry"), -2.0f);
    EXPECT_EQ (p.getCurrentProgram(), 3);

    // The user browses elsewhere; the host's same program again loads it again.
    world.manager().getCurrentPreset().loadPresetFile (world.factory.getChildFile ("f3.qzpreset"), nullptr);
    EXPECT_EQ (p.getCurrentProgram(), 4);
    p.setCurrentProgram (3);
    // Asked on the message thread, the same program loads again at once.
    EXPECT_EQ (world.value ("dry"), -2.0f);
    EXPECT_EQ (p.getCurrentProgram(), 3);
}

TEST (HostPrograms, WithoutPresetsThereAreNoPrograms)
{
    EditorPresetWorld world;
    auto& p = world.start();
    EXPECT_EQ (p.getNumPrograms(), 0);
    // With no presets there are no programs, and the current program reads 0.
    EXPECT_EQ (p.getCurrentProgram(), 0);
}

TEST (PluginState, AFreshInstanceWritesTheWrapperTheRootAndThePiecesInOrder)
{
    EditorPresetWorld world;
    auto& p = world.start();
    const auto bytes = saveState (p);
    const auto* data = static_cast<const char*> (bytes.getData());

    // JUCE's binary wrapper: "VC2!", the length, the text, one zero byte.
    ASSERT_GT (bytes.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (data), 0x21324356u);
    // The stored length is the size minus the 8 header bytes and the trailing zero, which is the
    // text alone.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (data + 4), bytes.getSize() - 9);
    EXPECT_EQ (data[bytes.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (data + 8, (int) bytes.getSize() - 9);
    EXPECT_TRUE (text.startsWith (R"(<?xml version="1.0" encoding="UTF-8"?>)"));
    EXPECT_TRUE (text.contains (R"(<Shardex pluginEditorWidth="-1" pluginEditorHeight="-1" isMidiEnabled="0" isMidiProgramChangeEnabled="0" ccMidiChan="0">)"));
    // The text is written on a single line, with no newlines.
    EXPECT_FALSE (text.containsChar ('\n'));

    auto xml = juce::parseXML (text);
    EXPECT_EQ (childTags (*xml).joinIntoString (","),
               "INSTANCEPREFS,FROZENPARAMS,PARAMS,MORPHWAVETABLE,PROCESSBLOCKS,MACRONAMES,MODULATIONS,MIDIMAPPING");

    // A root tag in capitals is accepted.
    xml->setTagName ("SHARDEX");
    // Changing a macro name shows that the restore of the capitalised root was actually applied,
    // not just accepted.
    xml->getChildByName ("MACRONAMES")->setAttribute ("item0", "loud");
    juce::MemoryBlock capitals;
    juce::AudioProcessor::copyXmlToBinary (*xml, capitals);
    p.setStateInformation (capitals.getData(), (int) capitals.getSize());
    EXPECT_EQ (p.getMacroNames()[0], "loud");
}

TEST (MidiMapPresets, AMapSavedAsAPresetComesBackAndProgramChangesLoadThePresetsList)
{
    EditorPresetWorld world;
    // b is written before a; the natural order the program change uses still puts a first.
    writePreset (world.user.getChildFile ("MIDI Programs/b.qzpreset"), "dry=\"-30\"");
    writePreset (world.user.getChildFile ("MIDI Programs/a.qzpreset"), "dry=\"-40\"");
    auto& p = world.start();

    auto* maps = p.getMidiMapManager();
    ASSERT_NE (maps, nullptr);
    p.getMidiMapper().mapController (74, "dry");
    const auto file = maps->getRoots().getUserPresetFile ({}, "knobs");
    ASSERT_TRUE (maps->getFileOperations().savePreset (file));

    // After unmapping, loading the saved map preset must bring controller 74 back.
    p.getMidiMapper().unmapParameter ("dry");
    EXPECT_LT (p.getMidiMapper().getMappedController ("dry"), 0);
    maps->getCurrentPreset().loadPresetFile (file, nullptr);
    EXPECT_EQ (p.getMidiMapper().getMappedController ("dry"), 74);

    // Program change 0 is the first "MIDI Programs" preset in natural order, through the
    // presets manager.
    p.setMidiEnabled (true);
    p.setMidiProgramChangeEnabled (true);
    juce::MidiBuffer midi;
    // Program change 0 on channel 3 selects a.qzpreset, whose dry is -40.
    midi.addEvent (juce::MidiMessage::programChange (3, 0), 0);
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    p.prepareToPlay (48000.0, 64);
    p.processBlock (block, midi);
    // Called by hand, so the change taken in by processBlock is applied without pumping messages.
    p.getMidiControl().applyPendingChanges();
    EXPECT_EQ (world.value ("dry"), -40.0f);
}

TEST (PluginState, AStateWithThousandsOfConnectionsKeepsOnlyModulatableOnesUpToTheCap)
{
    struct LogCapture : juce::Logger
    {
        void logMessage (const juce::String& message) override { messages.add (message); }
        juce::StringArray messages;
    };

    EditorPresetWorld world;
    auto& p = world.start();
    auto& matrix = p.getModulationMatrix();
    const auto& sources = matrix.getSourceNames();
    const auto& destinations = matrix.getDestinationIDs();
    const auto cap = sources.size() * destinations.size();
    // 9 sources times 82 modulatable parameters gives a cap of 738.
    ASSERT_EQ (cap, 9 * 82) << "one connection per source and modulatable parameter";

    // Every pair once, in order, among connections into a parameter that takes no modulation,
    // into IDs that name nothing, empty rows, and pairs again.
    auto state = stateXml (p);
    auto* list = state->getChildByName ("MODULATIONS")->getChildByName ("matrix");
    list->deleteAllChildElements();
    juce::StringArray expected;

    // Rows are made by i % 8. Kinds 0-2 go into InputFilterType, which takes no modulation, and
    // kind 3 goes into a name that does not exist. Kinds 4-7 list new valid pairs, except that
    // kind 7 below i 100 is an empty row and kind 6 below i 2000 repeats the pair just listed. For
    // example, i 4 lists pair 0, i 5 lists pair 1, i 6 repeats pair 1 and i 7 is empty.
    for (int i = 0, pair = 0; i < 10000; ++i)
    {
        auto* c = list->createNewChildElement ("connection");
        const auto kind = i % 8;

        if (kind == 7 && i < 100)
        {
            expected.add (":");  // an unfinished row: kept, and counted
            continue;
        }

        // Early on, every eighth is the pair just listed, again.
        const bool repeat = kind == 6 && i < 2000;
        const int listed = repeat ? pair - 1 : pair;
        const auto& from = sources[i % sources.size()];
        const auto to = kind < 3 ? juce::String ("InputFilterType") : kind == 3 ? "NoSuchParameter" + juce::String (i)
                                                                               : destinations[listed % destinations.size()];
        // For listed pairs the source is pair / 82, so destinations run inside sources: pair 82 is
        // the second source with the first destination.
        c->setAttribute ("source", kind < 4 ? from : sources[listed / destinations.size() % sources.size()]);
        c->setAttribute ("destination", to);
        c->setAttribute ("depth", 0.5);

        // The comma operator records the expected pair and advances pair in one statement.
        if (kind >= 4 && ! repeat)
            expected.add (c->getStringAttribute ("source") + ":" + to), ++pair;
    }

    // Keeps the first 738 expected rows in file order; the 12 empty rows from the first 100 count
    // toward the cap along with the pairs.
    expected.removeRange (cap, expected.size());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*state, block);

    // The logger is installed only around the restore, so only what the load logs is captured.
    LogCapture log;
    juce::Logger::setCurrentLogger (&log);
    p.setStateInformation (block.getData(), (int) block.getSize());
    juce::Logger::setCurrentLogger (nullptr);

    juce::StringArray kept;

    for (const auto& child : p.getModulationTree())
        kept.add (child[qz::ModulationIds::source].toString() + ":" + child[qz::ModulationIds::destination].toString());

    EXPECT_EQ (kept.size(), cap);
    EXPECT_EQ (kept, expected);
    EXPECT_EQ (matrix.getConnections().size(), cap);

    // One line for the list, naming what was left out and why.
    ASSERT_EQ (log.messages.size(), 1) << log.messages.joinIntoString ("\n");
    // The single line must mention the 10000 rows that were in the state.
    EXPECT_TRUE (log.messages[0].contains ("10000")) << log.messages[0];
}

TEST (PluginState, ConnectionsALoadLeavesOutMakeNoUndoStepAndLeaveThePresetClean)
{
    EditorPresetWorld world;
    auto& p = world.start();
    auto& matrix = p.getModulationMatrix();
    auto& undo = p.getUndoManager();
    auto& manager = world.manager();
    auto& tree = matrix.getTree();

    // A preset of two connections, then the same file with what a load leaves out: a parameter
    // that takes no modulation, one that does not exist, and a pair again.
    tree.removeAllChildren (nullptr);
    matrix.addModulation ("LfoProcessor0", "bitCrusherDrive");
    matrix.addModulation ("LfoProcessor1", "wet");
    const auto other = world.user.getChildFile ("Other.qzpreset");
    const auto mixed = world.user.getChildFile ("Mixed.qzpreset");
    ASSERT_TRUE (world.user.createDirectory());
    ASSERT_TRUE (manager.getFileOperations().savePreset (mixed));
    tree.removeAllChildren (nullptr);
    ASSERT_TRUE (manager.getFileOperations().savePreset (other));

    auto xml = juce::parseXML (mixed);
    ASSERT_NE (xml, nullptr);
    auto* list = xml->getChildByName ("MODULATIONS")->getChildByName ("matrix");
    ASSERT_NE (list, nullptr);

    // Three rows a load leaves out: a parameter that takes no modulation, a name that does not
    // exist, and the LfoProcessor1-to-wet pair a second time.
    for (auto* to : { "InputFilterType", "NoSuchParameter", "wet" })
    {
        auto* c = list->createNewChildElement ("connection");
        c->setAttribute ("source", "LfoProcessor1");
        c->setAttribute ("destination", to);
        c->setAttribute ("depth", 0.5);
    }

    ASSERT_TRUE (mixed.replaceWithText (xml->toString()));

    // With the editor open, its rows made and those in sight built; loaded as the browser
    // does (one undo step) and as the host's program change does (none).
    OpenEditor editor (p);
    editor->setSize (1100, 579);

    for (auto* loadUndo : { &undo, (juce::UndoManager*) nullptr })
    {
        SCOPED_TRACE (loadUndo != nullptr ? "undoable load" : "load without undo");
        // Loading Other first makes the Mixed load a real change, and clearing the history leaves
        // only that load's steps to count.
        manager.getCurrentPreset().loadPresetFile (other, nullptr);
        undo.clearUndoHistory();
        manager.getCurrentPreset().loadPresetFile (mixed, loadUndo);
        // Runs the notices the load posted, so deferred work also counts toward dirtiness and undo
        // steps.
        runMessagesPostedSoFar();

        // Only the two valid connections remain, and leaving out the rest neither marks the preset
        // dirty nor adds an undo step.
        ASSERT_EQ (tree.getNumChildren(), 2);
        EXPECT_FALSE (manager.getCurrentPreset().isDirty());
        EXPECT_EQ (undo.getUndoDescriptions().size(), loadUndo != nullptr ? 1 : 0);
    }
}

