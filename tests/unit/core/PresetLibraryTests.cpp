/*
 * Checks what starting an instance sets up in the preset library: the folders it creates, the
 * presets manager and its roots, the MIDI program list, the lists a file is kept out of, the
 * start-up order of the default preset and the frozen set, and what the plugin state records of
 * the current preset. Most tests build a PresetWorld, write preset files into its folders and only
 * then call start(), because scans and reads happen while the instance is created. Later checks of
 * the lists or program names pump messages first, since the list check and the host's programs
 * settle after creation. The last test covers folderContainsFiles alone.
 */
#include "unit/support/PresetTestSupport.h"

#include "core/presets/PresetFolders.h"

#include <gtest/gtest.h>

using namespace shardex::test;

TEST (PresetLibrary, ANewInstanceLaysOutItsFoldersAndBuildsThePresetsManager)
{
    PresetWorld world;
    auto& p = world.start();

    // Each folder must exist after start alone, before any save, including a midi folder under
    // both the system and the user data roots.
    for (auto folder : { world.factory, world.designers, world.user, world.user.getChildFile ("MIDI Programs"),
                         world.folders.systemData.getChildFile ("midi"), world.folders.userData.getChildFile ("Quenby/Shardex/midi") })
        EXPECT_TRUE (folder.isDirectory()) << folder.getFullPathName();

    auto* m = p.getPresetManager();
    ASSERT_NE (m, nullptr);
    ASSERT_FALSE (m->getStateManagers().isEmpty());
    // Compared by address: the first state manager is the processor's own parameter set itself.
    EXPECT_EQ (m->getStateManagers().getFirst().get(), &p.getProcessorParamsSet());
    EXPECT_EQ (m->getRoots().factory, world.factory);
    EXPECT_EQ (m->getRoots().designers, world.designers);
    EXPECT_EQ (m->getRoots().user, world.user);
    EXPECT_EQ (m->getRoots().extension, ".qzpreset");
    EXPECT_TRUE (m->getCurrentPreset().getPath().isEmpty());

    // Given an empty argument, the root holds only the company and version attributes and no
    // children.
    auto root = p.createPresetRootElement ({});
    EXPECT_EQ (root->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<Shardex company=\"Quenby\" version=\"1.1.4\"/>");
}

TEST (PresetLibrary, MidiProgramsAreListedOncePerProcessInNaturalOrder)
{
    PresetWorld world;
    auto programs = world.user.getChildFile ("MIDI Programs");
    writePreset (programs.getChildFile ("Prog 10.qzpreset"));
    writePreset (programs.getChildFile ("Prog 9.qzpreset"));
    // Left out of the list: this file's root tag is not Shardex, and the hidden ".Prog 1" below is
    // skipped as well.
    programs.getChildFile ("Prog 95.qzpreset").replaceWithText ("<Other><PARAMS/></Other>");
    writePreset (programs.getChildFile ("Prog 99.qzpreset"));
    writePreset (programs.getChildFile (".Prog 1.qzpreset"));

    auto& first = world.start();
    auto& cache = first.getMidiPrograms();
    EXPECT_TRUE (cache.isFilled());
    // Plain text order would put "Prog 10" before "Prog 9"; natural order compares the digits as
    // numbers, so 9 < 10 < 99.
    EXPECT_EQ (fileNames (midiProgramPaths (first)).joinIntoString (","), "Prog 9,Prog 10,Prog 99");
    const auto read = cache.getPrograms();
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->documents.size(), 3);
    // documentsByPath is keyed by the same strings as paths, so paths[0] ("Prog 9") finds its
    // parsed document.
    ASSERT_TRUE (read->documentsByPath.contains (read->paths[0]));
    EXPECT_EQ (read->documentsByPath[read->paths[0]]->getTagName(), "Shardex");

    // A second instance shares the list as the first one filled it.
    writePreset (programs.getChildFile ("Prog 1.qzpreset"));
    // Made after "Prog 1" was written, yet it sees the first instance's cache object and its three
    // paths, not four.
    auto second = corvel::createPluginInstance<FrameworkProcessor>();
    EXPECT_EQ (&second->getMidiPrograms(), &cache);
    EXPECT_EQ (midiProgramPaths (*second).size(), 3);
}

// A file in which no piece finds its element (the root alone) is nothing a load takes: no list
// shows it, neither the user's nor the factory's, the host's programs nor the MIDI programs,
// wherever its bytes are read quickly or in full.
TEST (PresetLibrary, AFileWithoutAnyPiecesElementIsListedNowhere)
{
    PresetWorld world;
    const auto programs = world.user.getChildFile ("MIDI Programs");
    // Neither has a child element: the first is only a declaration and an empty root, the second a
    // root with an attribute and an XML comment.
    const char* const bare[] = { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Shardex/>\n",
                                 "<Shardex author=\"Ann\"><!-- not plain --></Shardex>" };

    for (auto folder : { world.user, programs, world.factory })
    {
        ASSERT_TRUE (folder.createDirectory());

        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE (folder.getChildFile ("Bare " + juce::String (i) + ".qzpreset").replaceWithText (bare[i]));
    }

    writePreset (world.user.getChildFile ("Kept.qzpreset"));
    writePreset (programs.getChildFile ("Program.qzpreset"));
    auto& p = world.start();
    auto& m = world.manager();
    // The lists start as the names on disk; the files are read on the manager's list check,
    // and the host's programs follow the lists on the message thread after it.
    const auto listsSettled = [&]
    {
        // Any program name still starting with "Bare" means the host's programs have not yet
        // followed the checked lists.
        for (int i = 0; i < p.getNumPrograms(); ++i)
            if (p.getProgramName (i).startsWith ("Bare"))
                return false;

        return ! m.getLists().isChecking();
    };
    EXPECT_TRUE (pumpMessagesUntil (listsSettled));

    // "Program" shows in the user list as well, because MIDI Programs is a folder under the user
    // root.
    EXPECT_EQ (fileNames (m.getLists().getUserList()).joinIntoString (","), "Kept,Program");
    EXPECT_TRUE (m.getLists().getFactoryList().isEmpty()) << m.getLists().getFactoryList().joinIntoString (",");
    EXPECT_EQ (fileNames (midiProgramPaths (p)).joinIntoString (","), "Program");

    for (int i = 0; i < p.getNumPrograms(); ++i)
        EXPECT_FALSE (p.getProgramName (i).startsWith ("Bare")) << p.getProgramName (i);
}

TEST (PresetLibrary, WithoutAMidiProgramsFolderItIsMadeAndTheListIsEmpty)
{
    PresetWorld world;
    auto& p = world.start();
    EXPECT_TRUE (world.user.getChildFile ("MIDI Programs").isDirectory());
    EXPECT_TRUE (midiProgramPaths (p).isEmpty());
}

TEST (PresetLibrary, TheDefaultPresetIsAppliedBeforeTheDefaultFrozenSet)
{
    PresetWorld world;
    auto a = writePreset (world.user.getChildFile ("Start.qzpreset"), "dry=\"-10\" wet=\"-7\"");

    {
        auto& p = world.start();
        ASSERT_TRUE (p.getPresetManager()->getFileOperations().setDefaultPreset (a));
        p.getFrozenParams()->setFrozen ("dry", true);
        p.getFrozenParams()->saveAsDefault();
        // Destroys the first instance, so the next start reads the saved default preset and frozen
        // set anew.
        world.processor.reset();
    }

    auto& p = world.start();
    auto& m = *p.getPresetManager();
    EXPECT_EQ (m.getCurrentPreset().getPath(), a.getFullPathName());
    // The frozen set applied after the default preset does not mark it dirty.
    EXPECT_FALSE (m.getCurrentPreset().getDirtyTracker().presetDirty);
    EXPECT_NEAR (world.value ("dry"), -10.0f, 1.0e-4f);
    EXPECT_NEAR (world.value ("wet"), -7.0f, 1.0e-4f);
    // "dry" keeps the preset's -10 while being frozen, which holds only if the preset was applied
    // before the frozen set.
    EXPECT_TRUE (p.getFrozenParams()->isFrozen ("dry"));
}

TEST (PresetLibrary, ThePluginStateCarriesTheCurrentPresetAndItsDirtyFlag)
{
    PresetWorld world;
    auto a = writePreset (world.user.getChildFile ("Bank/A.qzpreset"), "dry=\"-10\"");
    auto& p = world.start();
    p.getPresetManager()->getCurrentPreset().loadPresetFile (a, nullptr);
    world.set ("dry", -4.0f);

    juce::MemoryBlock state;
    p.getStateInformation (state);
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    auto* last = xml->getChildByName ("lastPreset");
    ASSERT_NE (last, nullptr);
    EXPECT_EQ (last->getStringAttribute ("root"), "USER");
    // The path is stored relative to the root named by "root", not as a full path.
    EXPECT_EQ (last->getStringAttribute ("path"), "Bank/A.qzpreset");
    EXPECT_EQ (last->getStringAttribute ("dirty"), "1");

    auto restored = corvel::createPluginInstance<FrameworkProcessor>();
    restored->setStateInformation (state.getData(), (int) state.getSize());
    // The name, once the message thread has looked at the file: a restore reads none.
    runMessagesPostedSoFar();
    EXPECT_EQ (restored->getPresetManager()->getCurrentPreset().getPath(), a.getFullPathName());
    EXPECT_TRUE (restored->getPresetManager()->getCurrentPreset().getDirtyTracker().presetDirty);
    // -4 is the edited value carried in the state, not the file's -10.
    EXPECT_NEAR (restored->getParameterTree().getRawParameterValue ("dry")->load(), -4.0f, 1.0e-4f);
}

TEST (PresetLibrary, AProjectWhoseLastPresetPointsOutsideTheRootsLoadsNothingFromThere)
{
    PresetWorld world;
    auto& p = world.start();
    auto evil = world.folders.root.getChildFile ("evil.qzpreset");
    evil.replaceWithText ("<Shardex><PARAMS dry=\"-30\" wet=\"-30\"/></Shardex>");

    juce::XmlElement root ("Shardex");
    root.createNewChildElement ("lastPreset")->setAttribute ("root", "USER");
    // The ".." steps climb out of the user root to the file above it.
    root.getChildByName ("lastPreset")->setAttribute ("path", "../../../../evil.qzpreset");
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (root, state);

    const auto wetBefore = world.value ("wet");
    p.setStateInformation (state.getData(), (int) state.getSize());
    // Nothing is loaded: no path is named and "wet" keeps its value rather than the file's -30.
    EXPECT_TRUE (p.getPresetManager()->getCurrentPreset().getPath().isEmpty());
    EXPECT_NEAR (world.value ("wet"), wetBefore, 1.0e-4f);

    // A later save of "the current preset" has nowhere outside to go.
    EXPECT_FALSE (p.getPresetManager()->getFileOperations().savePreset (evil));
    // The file outside the roots keeps its exact text.
    EXPECT_EQ (evil.loadFileAsString(), "<Shardex><PARAMS dry=\"-30\" wet=\"-30\"/></Shardex>");
}

TEST (PresetLibrary, FolderContainsFilesSearchesSubFoldersAndCanSkipHiddenFiles)
{
    ScopedTestFolders folders;
    auto folder = folders.root.getChildFile ("waves");

    // Both a folder that does not exist and a default File give false.
    EXPECT_FALSE (corvel::folderContainsFiles (folder, "*.wav", true));
    EXPECT_FALSE (corvel::folderContainsFiles (juce::File(), "*.wav", true));

    folder.getChildFile ("deep/.hidden.wav").create();
    // With the third argument true, hidden files are skipped, so ".hidden.wav" counts only when it
    // is false.
    EXPECT_FALSE (corvel::folderContainsFiles (folder, "*.wav", true));
    EXPECT_TRUE (corvel::folderContainsFiles (folder, "*.wav", false));

    folder.getChildFile ("deep/er/a.wav").create();
    EXPECT_TRUE (corvel::folderContainsFiles (folder, "*.wav", true));
    // The pattern filters by name: a ".wav" file does not match "*.qzpreset".
    EXPECT_FALSE (corvel::folderContainsFiles (folder, "*.qzpreset", false));
}
