/*
 * Tests the Splint import end to end in folders set up by SplintWorld. It covers which Splint
 * presets are offered, how a stored answer and remembered failures change the offer, and how
 * importAll and importPresets count converted, skipped and failed files. It checks what they leave
 * on disk when reading or writing fails. Further tests load and play a converted preset, compare
 * the import's file with an in-memory conversion, and check that names only Splint uses never
 * enter JUCE's string pool. Last come SplintPresetConverter running the import off the message
 * thread and being stopped part way, and DetachableWorker's stop either waiting for a job or
 * leaving it.
 */
#include "unit/support/SplintTestSupport.h"

#include "core/presets/PresetFile.h"
#include "core/DetachableWorker.h"
#include "core/splint/SplintPresetConverter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <regex>
#include <string>

#include <unistd.h>

using namespace shardex::test;

namespace
{
// Creates the link's parent folder, then a symbolic link to target. An ASSERT in a void helper
// returns only from the helper, so the calling test goes on after a failed link.
void makeLink (const juce::File& target, const juce::File& link)
{
    link.getParentDirectory().createDirectory();
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0) << link.getFullPathName();
}

// Puts all three counts in one string, so a single comparison shows every count when it fails.
juce::String counts (const corvel::SplintImportResult& r)
{
    return juce::String (r.converted) + " converted, " + juce::String (r.skipped) + " skipped, " + juce::String (r.failed) + " failed";
}

/** A converted preset's text with its connections' random ids blanked. */
std::string withoutUuids (const juce::String& text)
{
    // Compiled once for all calls. Only the 32-digit lowercase hex ids are blanked, so two
    // conversions of one preset compare equal.
    static const std::regex uuid ("uuid=\"[0-9a-f]{32}\"");
    return std::regex_replace (text.toStdString(), uuid, "uuid=\"\"");
}

/** What the import wrote for the Splint preset. */
std::string importedText (const corvel::SplintImport& import, const juce::File& splintPreset)
{
    // Imports this one preset, expecting it converted, then reads the file the import names as its
    // target. The file is read even if the import failed.
    EXPECT_EQ (import.importPreset (splintPreset), corvel::SplintImport::Outcome::converted) << splintPreset.getFileName();
    return withoutUuids (import.getTarget (splintPreset).loadFileAsString());
}

/** Whether JUCE's process-wide pool of names holds the name: pooling a fresh copy then gives
    the pool's own text back. (A name it lacks, it takes.) */
bool isPooled (const char* name)
{
    const juce::String fresh (name);
    // getPooledString returns the pool's own copy when it has one, whose pointer differs from the
    // fresh string's. Looking up an absent name adds it, so a second check of the same name would
    // report it pooled.
    return juce::StringPool::getGlobalPool().getPooledString (fresh).getCharPointer() != fresh.getCharPointer();
}
}

TEST (SplintImport, OfferFollowsTheUsersAnswerAndFindsPresetsWithoutCounterpart)
{
    SplintWorld world;
    // start sets up the processor. The offer made before any preset exists creates Splint's
    // folder.
    world.start();

    // Nothing to import: no offer, and Splint's folder exists from then on.
    EXPECT_TRUE (world.offer().isEmpty());
    EXPECT_TRUE (world.splint.isDirectory());

    // Only visible files ending in .qzpreset are offered, including those in subfolders. The
    // hidden preset and notes.txt are left out.
    writeSplintPreset (world.splint.getChildFile ("A.qzpreset"));
    writeSplintPreset (world.splint.getChildFile ("Bank/B.qzpreset"));
    writeSplintPreset (world.splint.getChildFile (".Hidden.qzpreset"));
    world.splint.getChildFile ("notes.txt").replaceWithText ("not a preset");

    // Our folder holds folders and hidden files only: it counts as empty, all are offered.
    world.user.getChildFile ("Empty Bank").createDirectory();
    world.user.getChildFile (".hidden").replaceWithText ("x");
    // Paths are relative to Splint's folder, with "/" between bank and file.
    EXPECT_EQ (world.relativeToSplint (world.offer()).joinIntoString (","), "A.qzpreset,Bank/B.qzpreset");

    // Any answer is stored: ticked never asks again, unticked asks again.
    corvel::splintoffer::storeAnswer (*world.processor, true);
    // The answer is stored as the text "1" or "0".
    EXPECT_EQ (answerStored (*world.processor), "1");
    EXPECT_TRUE (world.offer().isEmpty());

    corvel::splintoffer::storeAnswer (*world.processor, false);
    EXPECT_EQ (answerStored (*world.processor), "0");
    // Nothing was imported, so both presets come back once the answer is unticked.
    EXPECT_EQ (world.offer().size(), 2);
}

TEST (SplintImport, APartialCounterpartConvertsOnlyTheMissingPresetAndKeepsOurs)
{
    SplintWorld world;
    writeSplintPreset (world.splint.getChildFile ("Top.qzpreset"));
    writeSplintPreset (world.splint.getChildFile ("Bank/Deep.qzpreset"));
    // Our preset at the same relative path counts as the counterpart. Deep is neither offered nor
    // overwritten, and its bytes are kept to prove it.
    const auto ours = writePreset (world.user.getChildFile ("Bank/Deep.qzpreset"), "dry=\"-7\"");
    const auto ourBytes = ours.loadFileAsString();
    world.start();

    EXPECT_EQ (world.relativeToSplint (world.offer()).joinIntoString (","), "Top.qzpreset");

    const auto result = world.import().importAll ({}, {});
    // Deep is skipped, not failed, because ours exists.
    EXPECT_EQ (counts (result), "1 converted, 1 skipped, 0 failed");
    EXPECT_EQ (result.splintFolder, world.splint);
    EXPECT_EQ (ours.loadFileAsString(), ourBytes);

    const auto converted = world.user.getChildFile ("Top.qzpreset");
    EXPECT_TRUE (world.manager().getChecker().isValidPresetFile (converted));
    // The written file begins with an XML header, then a CRLF and a blank line, then the Shardex
    // root.
    EXPECT_TRUE (converted.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Shardex"));

    // Done once: nothing is offered or converted again.
    EXPECT_TRUE (world.offer().isEmpty());
    // A second run skips both presets, since Top now has its counterpart.
    EXPECT_EQ (counts (world.import().importAll ({}, {})), "0 converted, 2 skipped, 0 failed");
}

// What is no Splint preset (another root, even one differing only in case, broken XML, a
// refused document) fails and leaves nothing behind, so it is offered again; a folder named
// like a preset is no preset, though the presets inside it are.
TEST (SplintImport, WhatIsNoSplintPresetLeavesNoFileAndAFolderIsNoPreset)
{
    SplintWorld world;
    // The root is "splint" in lower case, which isSplintPreset refuses.
    writeSplintPreset (world.splint.getChildFile ("lower.qzpreset"), R"(drive="1")", "splint");
    world.splint.getChildFile ("broken.qzpreset").replaceWithText ("<Splint><PARAMS drive=");
    // The document declares an entity; the import refuses it although the rest would read as a
    // Splint preset.
    world.splint.getChildFile ("doctype.qzpreset").replaceWithText ("<!DOCTYPE x [<!ENTITY e \"e\">]><Splint><PARAMS/></Splint>");
    // A directory whose name ends in .qzpreset, with a real preset inside it.
    writeSplintPreset (world.splint.getChildFile ("Folder.qzpreset/Inner.qzpreset"));
    world.start();
    auto expectedEntries = world.ownEntries();

    EXPECT_EQ (world.relativeToSplint (world.offer()).joinIntoString (","),
               "broken.qzpreset,doctype.qzpreset,Folder.qzpreset/Inner.qzpreset,lower.qzpreset");

    const auto result = world.import().importAll ({}, {});
    // Only Inner converts; the wrong root, the truncated XML and the DOCTYPE fail.
    EXPECT_EQ (counts (result), "1 converted, 0 skipped, 3 failed");
    // The only new entries are the bank folder made for Inner and Inner itself; the failures left
    // nothing behind.
    expectedEntries.addArray ({ "Folder.qzpreset", "Folder.qzpreset/Inner.qzpreset" });
    expectedEntries.sort (false);
    EXPECT_EQ (world.ownEntries().joinIntoString (","), expectedEntries.joinIntoString (","));
    // The three failures are offered again, since no counterpart was written for them.
    EXPECT_EQ (world.relativeToSplint (world.offer()).joinIntoString (","), "broken.qzpreset,doctype.qzpreset,lower.qzpreset");
}

TEST (SplintImport, WriteFailuresAreCountedAndLeaveNothingBehind)
{
    SplintWorld world;
    writeSplintPreset (world.splint.getChildFile ("A.qzpreset"));
    writeSplintPreset (world.splint.getChildFile ("New Bank/Sub/B.qzpreset"));
    writeSplintPreset (world.splint.getChildFile ("Existing/C.qzpreset"));
    // Existing is a bank folder already present in ours, so the import finds it rather than making
    // it.
    world.user.getChildFile ("Existing").createDirectory();
    world.start();
    // Both failing runs below must leave exactly these entries.
    const auto before = world.ownEntries();

    {
        // Read-only folders of ours.
        ScopedReadOnlyFolder readOnly (world.user), readOnlyBank (world.user.getChildFile ("Existing"));
        ASSERT_TRUE (readOnly.isReadOnly() && readOnlyBank.isReadOnly());
        const auto result = world.import().importAll ({}, {});
        EXPECT_EQ (counts (result), "0 converted, 0 skipped, 3 failed");
        EXPECT_EQ (world.ownEntries().joinIntoString (","), before.joinIntoString (","));
    }

    {
        // A full disk: the bank folders the import made for a preset it could not write go
        // again; one that was there stays.
        ScopedFileSizeLimit fullDisk (16);
        const auto result = world.import().importAll ({}, {});
        EXPECT_EQ (counts (result), "0 converted, 0 skipped, 3 failed");
        EXPECT_EQ (world.ownEntries().joinIntoString (","), before.joinIntoString (","));
    }

    // Said once, with the count and where the Splint presets are.
    corvel::SplintImportResult failures;
    failures.failed = 3;
    failures.splintFolder = world.splint;
    ASSERT_TRUE (world.processor->getLocalisation().setLanguage ("fr"));
    EXPECT_EQ (corvel::splintoffer::describeFailures (failures),
               juce::String::fromUTF8 ("3 de vos pr\u00e9r\u00e9glages Splint n'ont pas pu \u00eatre import\u00e9s. Ils se trouvent dans ")
                   + world.splint.getFullPathName());
    // The question mark as each language writes it: French after a non-breaking space,
    // Spanish and English right after the word.
    EXPECT_EQ (corvel::splintoffer::getQuestion(), juce::String::fromUTF8 ("Voulez-vous importer vos pr\u00e9r\u00e9glages Splint\u00a0?"));
    EXPECT_EQ (corvel::splintoffer::getDontAskAgainText(), "Ne plus me demander.");
    // An empty result gives no notice at all.
    EXPECT_EQ (corvel::splintoffer::describeFailures ({}), "");

    ASSERT_TRUE (world.processor->getLocalisation().setLanguage ("es"));
    EXPECT_EQ (corvel::splintoffer::getQuestion(), juce::String::fromUTF8 ("\u00bfDesea importar sus presets de Splint?"));
    ASSERT_TRUE (world.processor->getLocalisation().setLanguage ("en"));
    EXPECT_EQ (corvel::splintoffer::getQuestion(), "Do you want to import your Splint presets?");
}

TEST (SplintImport, LinkLoopsInEitherFolderEndTheWalk)
{
    SplintWorld world;
    writeSplintPreset (world.splint.getChildFile ("Bank/E.qzpreset"));
    // Up points from inside the bank back to Splint's folder, and the two Loop links point at each
    // other. A walk that followed links would never end.
    makeLink (world.splint, world.splint.getChildFile ("Bank/Up"));
    makeLink (world.splint.getChildFile ("Bank/Loop B"), world.splint.getChildFile ("Bank/Loop A"));
    makeLink (world.splint.getChildFile ("Bank/Loop A"), world.splint.getChildFile ("Bank/Loop B"));
    writePreset (world.user.getChildFile ("Mine.qzpreset"));
    // Again points our folder back into itself, which matters when the walk looks for
    // counterparts.
    makeLink (world.user, world.user.getChildFile ("Again"));
    world.start();

    const auto offered = world.offer();
    ASSERT_FALSE (offered.isEmpty());
    // Only E must be offered; what the links might add besides is not checked.
    EXPECT_TRUE (world.relativeToSplint (offered).contains ("Bank/E.qzpreset"));

    const auto result = world.import().importAll ({}, {});
    // Despite the loops, E converts exactly once, and nothing is left to offer afterwards.
    EXPECT_EQ (counts (result), "1 converted, 0 skipped, 0 failed");
    EXPECT_TRUE (world.user.getChildFile ("Bank/E.qzpreset").existsAsFile());
    EXPECT_TRUE (world.offer().isEmpty());
}

TEST (SplintImport, AConvertedPresetLoadsAndSoundsBitCrusherFrequencyWaveCrusher)
{
    SplintWorld world;
    writeSplintPreset (world.splint.getChildFile ("Crunch.qzpreset"),
                       R"(bypassDrySignal="1" bypassWetSignal="0" bypassFilter="0" filterType="0" drive="60" crush="40" )"
                       R"(downsamp="20" driveModDepth="25" lowpassFreq="8000" lowpassRes="0.3" wet="0")");
    auto& p = world.start();
    ASSERT_EQ (counts (world.import().importAll ({}, {})), "1 converted, 0 skipped, 0 failed");

    auto& m = world.manager();
    // Refreshed by hand, so the file the import just wrote shows in the list before it is loaded.
    m.getLists().refreshUserList();
    const auto file = world.user.getChildFile ("Crunch.qzpreset");
    ASSERT_TRUE (m.getLists().getUserList().contains (file.getFullPathName()));
    m.getCurrentPreset().loadPresetFile (file, nullptr);
    ASSERT_EQ (m.getCurrentPreset().getPath(), file.getFullPathName());

    EXPECT_EQ (p.getProcessOrder().get(), juce::Array<int> ({ 0, 1, 2 }));
    EXPECT_EQ (world.value ("bitCrusherActive"), 1.0f);
    EXPECT_EQ (world.value ("waveCrusherActive"), 0.0f);
    EXPECT_EQ (world.value ("freqProcessorActive"), 0.0f);
    EXPECT_FLOAT_EQ (world.value ("bitCrusherDrive"), 60.0f);
    EXPECT_NEAR (world.value ("OutputFilterFreq"), 8000.0f, 1.0f);
    // Splint's bypassDrySignal="1" comes back as 0 here.
    EXPECT_EQ (world.value ("bypassDrySignal"), 0.0f);
    // Expected wet: 0 dB plus 20·log10(1/(1 + 3.99999 × 0.3)). That is 20·log10(1/2.199997), about
    // -6.85 dB, checked to within 0.001.
    EXPECT_NEAR (world.value ("wet"), (float) (20.0 * std::log10 (1.0 / (1.0 + 3.99999 * 0.3))), 1.0e-3f);

    juce::StringArray connections;
    // Rows with no destination are skipped, so only real connections count. driveModDepth 25 reads
    // back as depth -0.25.
    for (const auto& c : p.getModulationMatrix().getTree())
        if (c["destination"].toString().isNotEmpty())
            connections.add (c["source"].toString() + ">" + c["destination"].toString() + " " + c["depth"].toString());
    EXPECT_EQ (connections.joinIntoString (","), "LfoProcessor0>bitCrusherDrive -0.25");

    // Twenty blocks of noise from seed 3 make the run repeatable. Every sample must be finite, and
    // the mean square over all 20 × 512 × 2 samples must exceed 1e-4.
    p.setRateAndBufferSizeDetails (48000.0, 512);
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (3);
    double energy = 0.0;

    for (int round = 0; round < 20; ++round)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                block.setSample (ch, i, random.nextFloat() - 0.5f);

        p.processBlock (block, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                ASSERT_TRUE (std::isfinite (block.getSample (ch, i)));
                energy += block.getSample (ch, i) * block.getSample (ch, i);
            }
    }

    EXPECT_GT (energy / (20 * 512 * 2), 1.0e-4) << "the converted preset is silent";
    p.releaseResources();
}

// Splint's presets as Splint writes them convert to the same presets whether the parser meets
// every name in them or only those the conversion and our presets' readers read.
TEST (SplintImport, SplintsOwnPresetsConvertAlikeWhenTheParserMeetsOnlyTheNamesRead)
{
    SplintWorld world;
    auto& p = world.start();
    // One import serves every case, so each case also checks that earlier imports leave it
    // unchanged.
    const auto import = world.import();

    const juce::String everyParameter = R"(bypassDrySignal="1" bypassWetSignal="0" bypassFilter="0" drive="62.5" crush="41" )"
                                        R"(downsamp="12" lfoSyncOrFree="1" lfoSyncedPeriod="5" lfoWaveform="3" lfoFreeRate="2.75" )"
                                        R"(driveModDepth="25" crushModDepth="10" downsampModDepth="5" filterFreqModDepth="40" )"
                                        R"(filterResModDepth="15" lowpassFreq="8000" lowpassRes="0.3" hipassFreq="120" )"
                                        R"(hipassRes="0.2" wet="-3" dry="-12")";

    struct Case { const char* what; juce::String root, params; };
    const Case cases[] = {
        { "every parameter, low-pass", R"(company="Quenby" version="1.0.2")", everyParameter + R"( filterType="0")" },
        { "every parameter, high-pass", R"(company="Quenby" version="1.0.2")", everyParameter + R"( filterType="1")" },
        { "the filter bypassed", R"(company="Quenby" version="1.0.2")",
          R"(bypassFilter="1" filterType="0" lowpassFreq="500" lowpassRes="1" wet="-3" lfoSyncOrFree="0" lfoFreeRate="0.5")" },
        { "an early one, without filter or depths", R"(company="Quenby" version="1.0.0")", R"(drive="40" crush="30" wet="-3")" },
        { "with an author and a description", R"(company="Quenby" version="1.0.2" author="Ann" description="Warm &amp; dusty")",
          everyParameter + R"( filterType="0")" },
        { "values that are no numbers", R"(company="Quenby" version="1.0.2")",
          R"(lowpassFreq="inf" lowpassRes="nan" wet="0" drive="nan" crush="12" driveModDepth="nan" filterFreqModDepth="inf")" },
    };

    for (auto& c : cases)
    {
        // Each case gets its own file, named by its description.
        const auto file = world.splint.getChildFile (juce::String (c.what) + ".qzpreset");
        file.getParentDirectory().createDirectory();
        // The file is written as Splint writes it: an XML declaration, the root on one line, a
        // trailing newline.
        ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Splint " + c.root + "><PARAMS " + c.params
                                           + "/></Splint>\n"));

        // The conversion of the preset as the parser reads it whole.
        auto whole = corvel::presetfile::parse (file);
        ASSERT_NE (whole, nullptr) << c.what;
        corvel::splint::convertPreset (*whole, corvel::SplintConversionTarget::forProcessor (p));

        EXPECT_EQ (importedText (import, file), withoutUuids (corvel::presetfile::textOf (*whole).toString())) << c.what;
    }
}

// A Splint preset naming thousands of attributes and elements of its own imports without one
// of those names reaching JUCE's pool, kept for the process's life, and converts to the
// preset it would be without them.
TEST (SplintImport, NamesOfASplintPresetsOwnNeverReachTheParserAndItConvertsAsWithoutThem)
{
    SplintWorld world;
    world.start();
    const auto import = world.import();
    const juce::String params = R"(bypassFilter="0" filterType="0" drive="60" lowpassFreq="8000" lowpassRes="0.3" )"
                                R"(driveModDepth="25" wet="0" dry="-12")";

    juce::String own, ownElements;

    // 3000 attributes unknown to the conversion, repeated on the root, on PARAMS and on
    // SplintNotes.
    for (int i = 0; i < 3000; ++i)
        own << " splintOwn" << i << "=\"" << i << "\"";

    // 300 unknown elements, each holding a PARAMS with its own drive. The result must still match
    // the plain preset, so only the top-level PARAMS is read.
    for (int i = 0; i < 300; ++i)
        ownElements << "<splintOwnTag" << i << " splintOwnInner=\"1\" drive=\"1\"><PARAMS drive=\"2\"/></splintOwnTag" << i << ">";

    const auto plain = writeSplintPreset (world.splint.getChildFile ("Plain.qzpreset"), params);
    const auto flooded = world.splint.getChildFile ("Own.qzpreset");
    ASSERT_TRUE (flooded.replaceWithText ("<Splint company=\"Quenby\"" + own + " version=\"1.0.2\"><PARAMS" + own + " " + params
                                          + "/>" + ownElements + "<SplintNotes" + own + ">text</SplintNotes></Splint>"));

    // The pool drops names no string holds any more at most every half minute: not before
    // they are looked for.
    juce::StringPool::getGlobalPool().garbageCollect();
    // The plain preset, with the same PARAMS and nothing else, sets what the flooded one must
    // become.
    const auto expected = importedText (import, plain);
    EXPECT_EQ (importedText (import, flooded), expected);

    const std::pair<const char*, bool> names[] = {
        { "splintOwn0", false }, { "splintOwn2999", false }, { "splintOwnTag0", false }, { "splintOwnTag299", false },
        { "splintOwnInner", false }, { "SplintNotes", false },
        // What the conversion read, which the parser met.
        { "lowpassRes", true }, { "driveModDepth", true },
    };

    for (auto [name, pooled] : names)
        EXPECT_EQ (isPooled (name), pooled) << name;
}

TEST (SplintPresetConverter, ImportsOnItsThreadThenTellsTheManagersListenersOnTheMessageThread)
{
    SplintWorld world;
    writeSplintPreset (world.splint.getChildFile ("One.qzpreset"));
    writeSplintPreset (world.splint.getChildFile ("Bank/Two.qzpreset"));
    world.splint.getChildFile ("bad.qzpreset").replaceWithText ("junk");
    world.start();

    RecordingPresetListener listener;
    listener.listenTo (world.manager());
    std::optional<corvel::SplintImportResult> finished;
    bool listHadThem = false;

    {
        // The converter lives only in this block, so it is destroyed after finishing and before
        // the results are checked.
        corvel::SplintPresetConverter converter (world.manager().getLists(), world.import());
        converter.onFinished = [&] (const corvel::SplintImportResult& r)
        {
            // Runs on the message thread. By then the user list must already hold both converted
            // presets.
            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
            listHadThem = world.manager().getLists().getUserList().size() == 2;
            finished = r;
        };

        converter.start();
        // isImporting is true as soon as start returns, before any message is pumped.
        EXPECT_TRUE (converter.isImporting());
        // onFinished is delivered on the message thread, so the loop is pumped until it has run.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return finished.has_value(); }));
        EXPECT_FALSE (converter.isImporting());
        EXPECT_EQ (converter.getProgress(), 1.0);
    }

    EXPECT_EQ (counts (*finished), "2 converted, 0 skipped, 1 failed");
    EXPECT_EQ (finished->splintFolder, world.splint);
    EXPECT_TRUE (listHadThem);
    // The manager's listeners hear one user-list change for the whole import, not one per preset.
    EXPECT_EQ (listener.calls.joinIntoString (","), "L:userList");
    listener.stopListening();
}

TEST (SplintPresetConverter, StoppingEndsTheWorkerQuicklyAndListsWhatItConverted)
{
    SplintWorld world;

    // 400 presets spread over seven banks make the import long enough to be stopped in the middle.
    for (int i = 0; i < 400; ++i)
        writeSplintPreset (world.splint.getChildFile ("Bank " + juce::String (i % 7) + "/P" + juce::String (i) + ".qzpreset"),
                           R"(drive="40" crush="30" wet="-3" lowpassFreq="900" lowpassRes="0.4" driveModDepth="10")");

    world.start();
    bool finishedCalled = false;
    // JUCE's timer thread, once something starts it, lives as long as the process: the
    // worker is one of the others.
    const auto threadsButTheTimer = [] { return countThreads() - countThreadsNamed ("JUCE Timer"); };
    const auto threadsBefore = threadsButTheTimer();
    int writtenAtStop = 0;

    {
        corvel::SplintPresetConverter converter (world.manager().getLists(), world.import());
        converter.onFinished = [&] (const corvel::SplintImportResult&) { finishedCalled = true; };
        converter.start();

        // Waits up to about five seconds for the first progress, so the stop comes after at least
        // one preset was done.
        for (int i = 0; i < 5000 && converter.getProgress() == 0.0; ++i)
            juce::Thread::sleep (1);

        converter.stop();
        // The count taken right after stop; the worker may still finish the one preset it had in
        // hand.
        writtenAtStop = corvel::presetfile::findFiles (world.user, ".qzpreset").size();
    }

    // Once the worker is gone, at most the preset it had in hand was added after the stop.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return threadsButTheTimer() <= threadsBefore; }, 10000)) << "the worker runs on";
    // A stopped converter never calls onFinished.
    EXPECT_FALSE (finishedCalled);

    // Stopped part of the way; whatever was written is complete and listed.
    const auto written = corvel::presetfile::findFiles (world.user, ".qzpreset");
    EXPECT_LE (written.size(), writtenAtStop + 1);
    EXPECT_GT (written.size(), 0);
    EXPECT_LT (written.size(), 400);
    // The list matches the files on disk, so a preset written after the stop was listed too.
    EXPECT_EQ (world.manager().getLists().getUserList().size(), written.size());

    for (auto& f : written)
        EXPECT_TRUE (world.manager().getChecker().isValidPresetFile (f)) << f.getFullPathName();
}

TEST (SplintImport, AnsweredFailuresAreOfferedAgainOnlyOnceTheyChanged)
{
    SplintWorld world;
    writeSplintPreset (world.splint.getChildFile ("Good.qzpreset"));
    const auto broken = world.splint.getChildFile ("Bank/Broken.qzpreset");
    broken.getParentDirectory().createDirectory();
    broken.replaceWithText ("<Splint><PARAMS drive=");
    auto& p = world.start();

    // Imports only what is offered, then stores the result; storing it is what makes a failure
    // remembered.
    auto importOffered = [&]
    {
        const auto result = world.import().importPresets (world.offer(), {}, {});
        corvel::splintoffer::rememberImport (p, result);
        return result;
    };

    EXPECT_EQ (counts (importOffered()), "1 converted, 0 skipped, 1 failed");
    EXPECT_TRUE (world.offer().isEmpty()) << "the same failure, unchanged";

    // A new Splint preset is offered, alone; importing it does not retry the old failure.
    writeSplintPreset (world.splint.getChildFile ("New.qzpreset"));
    EXPECT_EQ (world.relativeToSplint (world.offer()).joinIntoString (","), "New.qzpreset");
    EXPECT_EQ (counts (importOffered()), "1 converted, 0 skipped, 0 failed");
    EXPECT_TRUE (world.offer().isEmpty());

    // Changed since it failed: offered again, and once it converts it is forgotten.
    writeSplintPreset (broken);
    // The time is set 10 s ahead, so the rewritten file counts as changed since it failed.
    ASSERT_TRUE (broken.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (10)));
    EXPECT_EQ (world.relativeToSplint (world.offer()).joinIntoString (","), "Bank/Broken.qzpreset");
    EXPECT_EQ (counts (importOffered()), "1 converted, 0 skipped, 0 failed");
    // Once no failure remains, the settings key is removed rather than left empty.
    EXPECT_FALSE (p.getSettings()->containsKey (corvel::splintoffer::failedImportsKey));
}

TEST (SplintImport, TheFailureNoticeNamesFiveFailedPresetsThenHowManyMore)
{
    SplintWorld world;
    auto& p = world.start();
    ASSERT_TRUE (p.getLocalisation().setLanguage ("fr"));

    corvel::SplintImportResult result;
    result.splintFolder = world.splint;

    for (int i = 0; i < 8; ++i)
    {
        result.failures.push_back ({ "Bank/P" + juce::String (i) + ".qzpreset", 0 });
        result.failed = i + 1;

        const auto lines = juce::StringArray::fromLines (corvel::splintoffer::describeFailures (result));
        // Expected lines: one sentence, up to five paths, and one more line past five. At 8
        // failures that is 1 + 5 + 1 = 7 lines.
        EXPECT_EQ (lines.size(), 1 + juce::jmin (i + 1, 5) + (i + 1 > 5 ? 1 : 0)) << lines.joinIntoString ("|");
        EXPECT_EQ (lines[1], "Bank/P0.qzpreset");
    }

    const auto lines = juce::StringArray::fromLines (corvel::splintoffer::describeFailures (result));
    EXPECT_TRUE (lines[0].startsWith ("8 ")) << lines[0];
    EXPECT_EQ (lines[5], "Bank/P4.qzpreset");
    // 8 failures less the 5 named leaves 3, said in French.
    EXPECT_EQ (lines[6], "et 3 de plus");
}

TEST (DetachableWorker, StoppingNeverKillsAJobThatDoesNotStopItFinishesOnItsOwn)
{
    auto jobEnded = std::make_shared<std::atomic<bool>> (false);
    auto readReturns = std::make_shared<juce::WaitableEvent>();
    bool doneCalled = false;

    {
        // The worker goes out of scope at the end of this block while its job is still blocked.
        corvel::DetachableWorker worker ("test");

        // Like a read that blocks on a network folder: it ignores the request to stop and
        // returns only when the test lets it (or, should stop wait for it, much later).
        worker.start ([jobEnded, readReturns] (const corvel::DetachableWorker::ShouldStop&)
                      {
                          readReturns->wait (10000);
                          *jobEnded = true;
                      },
                      [&] { doneCalled = true; });

        // stop(50) gives up after its wait and returns false. The worker then no longer counts as
        // running, though the job goes on.
        EXPECT_FALSE (worker.stop (50));
        EXPECT_FALSE (worker.isRunning());
    }

    // Had stop waited for the job, this flag would already be true.
    EXPECT_FALSE (*jobEnded) << "stop waited for the job";
    readReturns->signal();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return jobEnded->load(); }, 5000)) << "the job was cut short";
    pumpMessages (50);
    // After another 50 ms of pumping, onDone has still not run: a job that was stopped gets no
    // onDone even when it later ends.
    EXPECT_FALSE (doneCalled);

    // One that checks ends at the request and is waited for.
    corvel::DetachableWorker worker ("test");
    std::atomic<bool> sawStop { false };
    worker.start ([&] (const corvel::DetachableWorker::ShouldStop& shouldStop)
                  {
                      while (! shouldStop())
                          juce::Thread::sleep (1);

                      sawStop = true;
                  },
                  [] {});
    // This job polls shouldStop and ends well within the wait, so stop returns true.
    EXPECT_TRUE (worker.stop (5000));
    EXPECT_TRUE (sawStop);
}

// What a job holds goes with its thread; a host may unload the plug-in as soon as the worker
// was stopped or said it was done, so none of the job's code may still run then.
TEST (DetachableWorker, AJobThatReturnedHasLetGoOfAllItHeldByTheTimeStopOrOnDoneComes)
{
    // Its destructor sleeps 300 ms before setting released. A worker that reported the end before
    // the job's captures were destroyed would be caught.
    struct SlowToLetGo
    {
        explicit SlowToLetGo (std::shared_ptr<std::atomic<bool>> f) : released (std::move (f)) {}
        SlowToLetGo (const SlowToLetGo&) = default;

        ~SlowToLetGo()
        {
            if (armed)
            {
                juce::Thread::sleep (300);
                *released = true;
            }
        }

        std::shared_ptr<std::atomic<bool>> released;
        bool armed = false;
    };

    // The returned job holds the only shared_ptr to the armed object, so the 300 ms destructor
    // runs when the last copy of the job is destroyed.
    const auto jobHolding = [] (std::shared_ptr<std::atomic<bool>> released)
    {
        auto held = std::make_shared<SlowToLetGo> (released);
        held->armed = true;
        return [held] (const corvel::DetachableWorker::ShouldStop&) {};
    };

    // Both ends are checked: stop called right after start, and waiting for onDone.
    for (const bool stopped : { true, false })
    {
        auto released = std::make_shared<std::atomic<bool>> (false);
        bool done = false;
        corvel::DetachableWorker worker ("test");
        worker.start (jobHolding (released), [&] { done = true; });

        if (stopped)
            EXPECT_TRUE (worker.stop (5000));
        else
            ASSERT_TRUE (pumpMessagesUntil ([&] { return done; }, 5000));

        // released must already be true, so the slow destructor finished before stop returned or
        // onDone ran.
        EXPECT_TRUE (*released) << (stopped ? "after stop" : "when onDone came");
    }
}
