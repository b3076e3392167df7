/*
 * Tests the preset manager: its lists, the recent list, stepping to adjacent presets, undo of
 * loads, how a saved state names the current preset, refusal of paths outside the roots and of
 * broken files, the default preset, the state upgrader, listeners, saving and deleting, and what
 * the current preset follower reports. Each test builds a PresetWorld and starts it, writes preset
 * files into its user, factory or designers roots, and then builds a manager with makeManager.
 * Values are read back through the world's parameters. Work that the manager posts to the message
 * thread is let through with the pump helpers before the test checks it.
 */
#include "unit/support/PresetTestSupport.h"

#include "core/platform/Platform.h"
#include "core/presets/CurrentPresetFollower.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
/** A manager over the product's "PARAMS" piece and the pieces given, on roots the test fills
    first, its list check started. */
std::unique_ptr<corvel::PresetFileManager> makeManager (PresetWorld& w, juce::PropertiesFile* settings = nullptr,
                                                         bool withDesigners = true,
                                                         std::initializer_list<corvel::PresetStateManager*> morePieces = {})
{
    // A false withDesigners passes an empty designers root, so the manager has no designers list;
    // AdjacentPresetsSkipEmptyLists relies on this. The settings file may be null. Only tests that
    // pass one check the stored recent list and the default preset.
    auto m = std::make_unique<corvel::PresetFileManager> (w.processor->getStateAccess(), w.processor->getProcessorParamsSet(),
                                                          w.factory.getFullPathName(),
                                                          withDesigners ? w.designers.getFullPathName() : juce::String(),
                                                          w.user.getFullPathName(), "qzpreset", settings);

    // Extra pieces are added before checking starts, so a state or preset the manager reads can
    // reach them; AStateNeverLoadsAPresetFromOutsideTheRoots uses one as a witness.
    for (auto* piece : morePieces)
        m->addStateManager (*piece);

    // Starts the list check that fills the lists. ListsHoldValidVisiblePresetsInNaturalOrder pumps
    // messages until it ends before it reads any list.
    m->startChecking();
    return m;
}

juce::String currentName (const corvel::PresetFileManager& m)
{
    // With nothing current the path is empty, so this gives an empty name.
    return juce::File (m.getCurrentPreset().getPath()).getFileNameWithoutExtension();
}

int numUndoSteps (juce::UndoManager& um)
{
    // Counts the undo manager's step descriptions, so a load that adds one step shows as 1 and a
    // refused load leaves the count unchanged.
    return um.getUndoDescriptions().size();
}
}

// The user root holds two sortable names, a subfolder, a hidden file, a hidden folder and a file
// with the wrong root element; only the first three should be listed.
TEST (PresetManager, ListsHoldValidVisiblePresetsInNaturalOrder)
{
    PresetWorld world;
    world.start();
    writePreset (world.user.getChildFile ("Prog 10.qzpreset"));
    writePreset (world.user.getChildFile ("prog 9.qzpreset"));
    writePreset (world.user.getChildFile ("Sub/a.qzpreset"));
    writePreset (world.user.getChildFile (".hidden.qzpreset"));
    writePreset (world.user.getChildFile (".Hidden Bank/b.qzpreset"));
    world.user.getChildFile ("broken.qzpreset").replaceWithText ("<Other/>");
    writePreset (world.factory.getChildFile ("F.qzpreset"));
    writePreset (world.designers.getChildFile ("D.qzpreset"));

    // Listed by their names, then read on the manager's list check.
    auto m = makeManager (world);
    // The lists are filled by the check that makeManager starts, not by the constructor, so they
    // are empty until this wait ends.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! m->getLists().isChecking(); }));
    // Natural order compares the number as a number and ignores case, so "prog 9" comes before
    // "Prog 10". The subfolder preset "a" follows them, and the hidden and broken files are
    // missing.
    EXPECT_EQ (fileNames (m->getLists().getUserList()).joinIntoString (","), "prog 9,Prog 10,a");
    EXPECT_EQ (fileNames (m->getLists().getFactoryList()).joinIntoString (","), "F");
    EXPECT_EQ (fileNames (m->getLists().getDesignersList()).joinIntoString (","), "D");
    // The init preset path is expected under the factory root even though the test never writes
    // that file.
    EXPECT_EQ (m->getRoots().getInitPresetFile(), world.factory.getChildFile ("init.qzpreset"));

    // Only the user list follows the disk afterwards.
    writePreset (world.user.getChildFile ("new.qzpreset"));
    // The listener is attached only after the check has ended, so the one call expected below
    // comes from the refresh alone.
    RecordingPresetListener listener;
    listener.listenTo (*m);
    // After the refresh the user list holds prog 9, Prog 10, a and new, which makes 4.
    m->getLists().refreshUserList();
    EXPECT_EQ (m->getLists().getUserList().size(), 4);
    // A user list refresh reports one "userList" call and nothing else.
    EXPECT_EQ (listener.calls.joinIntoString (","), "L:userList");
    listener.stopListening();
}

// The recent list must hold at most ten entries, newest first, and no path may appear twice, both
// in memory and in the stored settings.
TEST (PresetManager, RecentListKeepsTheLastTenNewestFirstWithoutDuplicates)
{
    PresetWorld world;
    auto& p = world.start();
    auto& settings = p.getSettings().getFile();
    auto m = makeManager (world, &settings);

    juce::Array<juce::File> files;
    // Writes P1 to P11 with dry -1 to -11, so the eleven loads below differ in sound as well as in
    // name.
    for (int i = 1; i <= 11; ++i)
        files.add (writePreset (world.user.getChildFile ("P" + juce::String (i) + ".qzpreset"), "dry=\"-" + juce::String (i) + "\""));

    for (auto& f : files)
        m->getCurrentPreset().loadPresetFile (f, nullptr);

    // After eleven loads P1 has fallen off the end and P11 is first.
    EXPECT_EQ (fileNames (m->getLists().getRecentList()).joinIntoString (","), "P11,P10,P9,P8,P7,P6,P5,P4,P3,P2");

    // The current preset while clean is not loaded again; another one moves to the front.
    m->getCurrentPreset().loadPresetFile (files[10], nullptr);
    // Loading P11 again while it is current and clean changes nothing. P5 then moves from seventh
    // place to the front instead of being added a second time.
    m->getCurrentPreset().loadPresetFile (files[4], nullptr);
    EXPECT_EQ (fileNames (m->getLists().getRecentList()).joinIntoString (","), "P5,P11,P10,P9,P8,P7,P6,P4,P3,P2");

    // The recent list is stored under the settings key "PARAMS", in a RECENT child, one path per
    // line.
    auto stored = settings.getXmlValue ("PARAMS");
    ASSERT_NE (stored, nullptr);
    ASSERT_NE (stored->getChildByName ("RECENT"), nullptr);
    EXPECT_EQ (stored->getChildByName ("RECENT")->getStringAttribute ("recentFiles"), m->getLists().getRecentList().joinIntoString ("\n"));

    // Twelve stored lines are cut to ten when a manager is built, and written back at once;
    // lines that are no absolute path are dropped, ".." resolved.
    juce::StringArray twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.add (world.user.getFullPathName() + "/x/../R" + juce::String (i) + ".qzpreset");
    // Inserting a relative line at index 3 makes thirteen lines. That line is dropped and the
    // first ten absolute ones, R1 to R10, are kept in stored order.
    twelve.insert (3, "relative/junk.qzpreset");
    auto value = std::make_unique<juce::XmlElement> ("PARAMS");
    value->createNewChildElement ("recent")->setAttribute ("recentFiles", twelve.joinIntoString ("\n"));
    settings.setValue ("PARAMS", value.get());

    auto second = makeManager (world, &settings);
    EXPECT_EQ (fileNames (second->getLists().getRecentList()).joinIntoString (","), "R1,R2,R3,R4,R5,R6,R7,R8,R9,R10");
    EXPECT_EQ (second->getLists().getRecentList()[0], world.user.getFullPathName() + "/R1.qzpreset");
    EXPECT_EQ (settings.getXmlValue ("PARAMS")->getChildByName ("RECENT")->getStringAttribute ("recentFiles"),
               second->getLists().getRecentList().joinIntoString ("\n"));
}

// Stepping runs through user, then factory, then designers presets and wraps at either end. With
// nothing current, either direction is expected to land on f1.
TEST (PresetManager, NextAndPreviousCycleThroughUserFactoryAndDesignerPresets)
{
    PresetWorld world;
    world.start();

    for (auto name : { "u1", "u2" })
        writePreset (world.user.getChildFile (juce::String (name) + ".qzpreset"));
    for (auto name : { "f1", "f2" })
        writePreset (world.factory.getChildFile (juce::String (name) + ".qzpreset"));
    writePreset (world.designers.getChildFile ("d1.qzpreset"));

    auto m = makeManager (world);

    auto fileFor = [&] (const juce::String& name)
    {
        auto folder = name.startsWith ("u") ? world.user : name.startsWith ("f") ? world.factory : world.designers;
        return folder.getChildFile (name + ".qzpreset");
    };

    struct Case { const char* from; int step; const char* expected; };
    const Case cases[] = {
        { "",   +1, "f1" }, { "",   -1, "f1" },
        { "u1", +1, "u2" }, { "u2", +1, "f1" }, { "f2", +1, "d1" }, { "d1", +1, "u1" },
        { "u1", -1, "d1" }, { "f1", -1, "u2" }, { "d1", -1, "f2" },
    };

    auto& current = m->getCurrentPreset();

    for (auto& c : cases)
    {
        // Forgetting the current file leaves no current preset, which is the starting point of the
        // two "" cases.
        if (juce::String (c.from).isEmpty())
            current.forgetFile (juce::File (current.getPath()), false);
        else
            current.loadPresetFile (fileFor (c.from), nullptr);

        // Each step starts from a preset marked dirty, and the expected names show that the step
        // still moves.
        current.getDirtyTracker().presetDirty = true;
        // For example, from u2 with +1 the user list is used up, so the step goes to f1, the first
        // factory preset. From u1 with -1 it wraps to d1, the last designers preset.
        m->getCurrentPreset().loadAdjacentPreset (c.step);
        EXPECT_EQ (currentName (*m), c.expected) << c.from << " " << c.step;
    }

    // A current user preset that is no longer listed leads back to the first user preset.
    const auto gone = writePreset (world.user.getChildFile ("gone.qzpreset"));
    // gone is loaded and then deleted, so the current path names a file the user list no longer
    // holds.
    current.loadPresetFile (gone, nullptr);
    ASSERT_TRUE (gone.deleteFile());
    m->getCurrentPreset().loadAdjacentPreset (+1);
    EXPECT_EQ (currentName (*m), "u1");

    // Steps go through the undo manager.
    m->getCurrentPreset().loadPresetFile (fileFor ("u2"), nullptr);
    // The load above passed no undo manager, so the only step this test adds afterwards is this
    // adjacent load from u2 to f1, and undo returns to u2.
    m->getCurrentPreset().loadAdjacentPreset (+1);
    EXPECT_EQ (currentName (*m), "f1");
    world.processor->getUndoManager().undo();
    // The name the step put back, once looked at.
    runMessagesPostedSoFar();
    EXPECT_EQ (currentName (*m), "u2");
}

TEST (PresetManager, AdjacentPresetsSkipEmptyLists)
{
    PresetWorld world;
    world.start();
    writePreset (world.user.getChildFile ("u1.qzpreset"));
    writePreset (world.user.getChildFile ("u2.qzpreset"));

    auto onlyUser = makeManager (world);
    onlyUser->getCurrentPreset().loadPresetFile (world.user.getChildFile ("u2.qzpreset"), nullptr);
    // Factory and designers roots are empty here, so +1 from u2 wraps to u1 and -1 from u1 wraps
    // back to u2.
    onlyUser->getCurrentPreset().loadAdjacentPreset (+1);
    EXPECT_EQ (currentName (*onlyUser), "u1");
    onlyUser->getCurrentPreset().loadAdjacentPreset (-1);
    EXPECT_EQ (currentName (*onlyUser), "u2");
    onlyUser.reset();

    writePreset (world.factory.getChildFile ("f1.qzpreset"));
    writePreset (world.factory.getChildFile ("f2.qzpreset"));
    // This manager has no designers root. Stepping back from u1, the first user preset, goes to
    // f2, the last factory preset.
    auto noDesigners = makeManager (world, nullptr, false);
    noDesigners->getCurrentPreset().loadPresetFile (world.user.getChildFile ("u1.qzpreset"), nullptr);
    noDesigners->getCurrentPreset().loadAdjacentPreset (-1);
    EXPECT_EQ (currentName (*noDesigners), "f2");
}

TEST (PresetManager, UndoOfALoadBringsBackThePreviousPresetWithItsEditsAndDirtyFlag)
{
    PresetWorld world;
    auto& p = world.start();
    auto& um = p.getUndoManager();
    auto a = writePreset (world.user.getChildFile ("A.qzpreset"), "dry=\"-10\"");
    auto b = writePreset (world.user.getChildFile ("B.qzpreset"), "dry=\"-20\"");
    auto m = makeManager (world);

    // No undo manager is given, so this load adds no step, and the history is cleared again before
    // the load that is counted.
    m->getCurrentPreset().loadPresetFile (a, nullptr);
    EXPECT_FALSE (m->getCurrentPreset().getDirtyTracker().presetDirty);
    // Editing A after the load makes it dirty. Undo of the next load must bring back both the edit
    // and the flag.
    world.set ("dry", -3.0f);
    EXPECT_TRUE (m->getCurrentPreset().isDirty());

    um.clearUndoHistory();
    // The undo step records the previous preset together with its edited value and its dirty flag,
    // not just its path.
    m->getCurrentPreset().loadPresetFile (b, &um);
    EXPECT_EQ (currentName (*m), "B");
    EXPECT_FALSE (m->getCurrentPreset().getDirtyTracker().presetDirty);
    EXPECT_NEAR (world.value ("dry"), -20.0f, 1.0e-4f);
    EXPECT_EQ (numUndoSteps (um), 1);

    // Loading the current clean preset again adds nothing.
    m->getCurrentPreset().loadPresetFile (b, &um);
    // A repeat load of the current clean preset is skipped entirely, so the count stays at 1.
    EXPECT_EQ (numUndoSteps (um), 1);

    // After undo, A is current again with dry -3 and dirty, and A is back at the front of the
    // recent list.
    ASSERT_TRUE (um.undo());
    // The name the step put back, once looked at.
    runMessagesPostedSoFar();
    EXPECT_EQ (currentName (*m), "A");
    EXPECT_TRUE (m->getCurrentPreset().getDirtyTracker().presetDirty);
    EXPECT_NEAR (world.value ("dry"), -3.0f, 1.0e-4f);
    EXPECT_EQ (m->getLists().getRecentList()[0], a.getFullPathName());

    ASSERT_TRUE (um.redo());
    runMessagesPostedSoFar();
    EXPECT_EQ (currentName (*m), "B");
    EXPECT_FALSE (m->getCurrentPreset().getDirtyTracker().presetDirty);

    // While dirty, the current preset loads again and becomes clean.
    world.set ("dry", 0.0f);
    // Because the preset is dirty, the same file is read again, dry returns to -20 and the flag
    // clears.
    m->getCurrentPreset().loadPresetFile (b, nullptr);
    EXPECT_FALSE (m->getCurrentPreset().getDirtyTracker().presetDirty);
    EXPECT_NEAR (world.value ("dry"), -20.0f, 1.0e-4f);
}

TEST (PresetManager, StateNamesTheCurrentPresetByRootAndRelativePath)
{
    PresetWorld world;
    world.start();
    auto a = writePreset (world.user.getChildFile ("Bank/A.qzpreset"));
    writePreset (world.factory.getChildFile ("F.qzpreset"));
    auto m = makeManager (world);

    // With nothing loaded, the state holds the PARAMS piece but no lastPreset element.
    juce::XmlElement empty ("state");
    m->getCurrentPreset().getStateXml (empty);
    EXPECT_EQ (empty.getChildByName ("lastPreset"), nullptr);
    EXPECT_NE (empty.getChildByName ("PARAMS"), nullptr);

    m->getCurrentPreset().loadPresetFile (a, nullptr);
    world.set ("dry", -7.0f);
    juce::XmlElement state ("state");
    m->getCurrentPreset().getStateXml (state);
    auto* last = state.getChildByName ("lastPreset");
    ASSERT_NE (last, nullptr);
    // PARAMS comes first, and lastPreset carries root, path and dirty in that order.
    EXPECT_EQ (state.getChildElement (0)->getTagName(), "PARAMS");
    EXPECT_EQ (last->getAttributeName (0), "root");
    EXPECT_EQ (last->getAttributeName (1), "path");
    EXPECT_EQ (last->getAttributeName (2), "dirty");
    // The path is stored relative to the named root with forward slashes, here "Bank/A.qzpreset"
    // under USER.
    EXPECT_EQ (last->getStringAttribute ("root"), "USER");
    EXPECT_EQ (last->getStringAttribute ("path"), "Bank/A.qzpreset");
    EXPECT_EQ (last->getStringAttribute ("dirty"), "1");

    // Another manager restores the preset, then the state's own values and dirty flag.
    auto other = makeManager (world);
    // The second manager starts on F with dry 5. The restore must replace both with what the state
    // holds.
    other->getCurrentPreset().loadPresetFile (world.factory.getChildFile ("F.qzpreset"), nullptr);
    world.set ("dry", 5.0f);
    RecordingPresetListener listener;
    listener.listenTo (*other);
    listener.calls.clear();
    // The preset named by the state is made current, then the state's own dry of -7 and its dirty
    // flag are applied over it.
    ASSERT_TRUE (other->getCurrentPreset().setStateXml (state, {}));
    // The name, once the message thread has looked at the file: a restore reads none.
    runMessagesPostedSoFar();
    EXPECT_EQ (other->getCurrentPreset().getPath(), a.getFullPathName());
    EXPECT_TRUE (other->getCurrentPreset().getDirtyTracker().presetDirty);
    EXPECT_NEAR (world.value ("dry"), -7.0f, 1.0e-4f);
    EXPECT_TRUE (listener.calls.contains ("L:loaded A.qzpreset A"));
    EXPECT_EQ (listener.calls[listener.calls.size() - 1], "L:dirty A.qzpreset 1");
    listener.stopListening();
}

TEST (PresetManager, AStateNeverLoadsAPresetFromOutsideTheRoots)
{
    PresetWorld world;
    world.start();
    auto a = writePreset (world.user.getChildFile ("A.qzpreset"), "dry=\"-10\"");
    // Its EXTRA element would survive the state's restore: proof that it was read.
    auto evil = world.folders.root.getChildFile ("evil.qzpreset");
    // The file holds dry -30 and an EXTRA element. Either would show up if it were loaded.
    evil.replaceWithText ("<Shardex><PARAMS dry=\"-30\"/><EXTRA value=\"evil\"/></Shardex>");

    // The cases cover a relative path climbing out of the user root, an absolute path, backslashes
    // climbing out of the factory root, an unknown root, a missing root, and the legacy element
    // with outside paths in several spellings, including a lowercase tag.
    const juce::String outsideStates[] = {
        "<lastPreset root=\"USER\" path=\"../../../../evil.qzpreset\" dirty=\"1\"/>",
        "<lastPreset root=\"USER\" path=\"" + evil.getFullPathName() + "\" dirty=\"1\"/>",
        "<lastPreset root=\"FACTORY\" path=\"..\\..\\evil.qzpreset\" dirty=\"1\"/>",
        "<lastPreset root=\"SOMEWHERE\" path=\"evil.qzpreset\" dirty=\"1\"/>",
        "<lastPreset path=\"evil.qzpreset\" dirty=\"1\"/>",
        "<PARAMSLastLoadedPreset preset=\"" + evil.getFullPathName() + "\" dirty=\"1\"/>",
        "<paramslastloadedpreset preset=\"" + world.user.getFullPathName() + "/../../../../evil.qzpreset\" dirty=\"1\"/>",
        "<PARAMSLastLoadedPreset preset=\"C:\\ProgramData\\Quenby\\..\\..\\..\\evil.qzpreset\" dirty=\"1\"/>",
    };

    for (auto& lastPreset : outsideStates)
    {
        // Each case gets a fresh manager with a text piece set to "mine". Any other value
        // afterwards would mean evil was read.
        TextPiece extra ("extra", {}, "mine");
        auto m = makeManager (world, nullptr, true, { &extra });
        m->getCurrentPreset().loadPresetFile (a, nullptr);
        RecordingPresetListener listener;
        listener.listenTo (*m);
        listener.calls.clear();

        // The state's own PARAMS sets dry -20, so that value is what must remain after the
        // restore.
        auto state = juce::parseXML ("<Shardex><PARAMS dry=\"-20\"/>" + lastPreset + "</Shardex>");
        ASSERT_NE (state, nullptr);
        EXPECT_TRUE (m->getCurrentPreset().setStateXml (*state, {}));

        // The sound is the state's: no preset is in use, not the one in use before.
        EXPECT_TRUE (m->getCurrentPreset().getPath().isEmpty()) << lastPreset;
        EXPECT_TRUE (m->getCurrentPreset().getDirtyTracker().presetDirty) << lastPreset;
        EXPECT_NEAR (world.value ("dry"), -20.0f, 1.0e-4f) << lastPreset;
        EXPECT_EQ (extra.value, "mine") << lastPreset;
        EXPECT_FALSE (listener.calls.joinIntoString ("\n").contains ("evil")) << lastPreset;
        listener.stopListening();
    }

    // A file outside the roots is never loaded or made current directly either.
    auto m = makeManager (world);
    // This manager has loaded nothing. dry is still -20 from the last state restored in the loop,
    // not -30 from evil.
    m->getCurrentPreset().loadPresetFile (evil, nullptr);
    EXPECT_TRUE (m->getCurrentPreset().getPath().isEmpty());
    EXPECT_NEAR (world.value ("dry"), -20.0f, 1.0e-4f);
}

TEST (PresetManager, LegacyPathsOfOtherSystemsMapToTheDataFolders)
{
    PresetWorld world;
    world.start();
    auto factoryPreset = writePreset (world.factory.getChildFile ("x.qzpreset"), "dry=\"-11\"");
    auto userPreset = writePreset (world.user.getChildFile ("Bank/y.qzpreset"), "dry=\"-12\"");
    auto m = makeManager (world);

    // A legacy absolute path under the shared program data folder maps to the factory root by its
    // name below "presets".
    auto state = juce::parseXML ("<Shardex><PARAMSLastLoadedPreset preset=\"X:\\ProgramData\\Quenby\\Shardex\\presets\\x.qzpreset\" dirty=\"1\"/></Shardex>");
    EXPECT_TRUE (m->getCurrentPreset().setStateXml (*state, {}));
    EXPECT_EQ (m->getCurrentPreset().getPath(), factoryPreset.getFullPathName());
    EXPECT_TRUE (m->getCurrentPreset().getDirtyTracker().presetDirty);

    // A path under the roaming application data folder maps to the user root, keeping the Bank
    // subfolder. With no dirty attribute the preset is clean.
    state = juce::parseXML ("<Shardex><PARAMSLastLoadedPreset preset=\"C:\\Users\\bob\\AppData\\Roaming\\Quenby\\Shardex\\presets\\Bank\\y.qzpreset\"/></Shardex>");
    EXPECT_TRUE (m->getCurrentPreset().setStateXml (*state, {}));
    EXPECT_EQ (m->getCurrentPreset().getPath(), userPreset.getFullPathName());
    // The state has no PARAMS here, so dry -12 comes from the preset file itself.
    EXPECT_FALSE (m->getCurrentPreset().getDirtyTracker().presetDirty);
    EXPECT_NEAR (world.value ("dry"), -12.0f, 1.0e-4f);
}

TEST (PresetManager, BrokenPresetFilesAreRefusedWithNothingChanged)
{
    PresetWorld world;
    auto& p = world.start();
    auto& um = p.getUndoManager();
    auto a = writePreset (world.user.getChildFile ("A.qzpreset"), "dry=\"-10\"");
    auto m = makeManager (world);
    m->getCurrentPreset().loadPresetFile (a, nullptr);
    world.set ("dry", -5.0f);
    um.clearUndoHistory();

    RecordingPresetListener listener;
    listener.listenTo (*m);
    listener.calls.clear();

    struct Case { const char* name; const char* content; };
    // The cases are plain text, cut-off XML, a wrong root, a root with no pieces, a root holding
    // only an unknown piece, and a document that declares an entity.
    const Case cases[] = {
        { "text",      "this is not XML" },
        { "truncated", "<Shardex company=\"Quenby\"><PARAMS dry=\"-1\"" },
        { "wrongRoot", "<Other><PARAMS dry=\"-1\"/></Other>" },
        { "noPieces",  "<Shardex company=\"Quenby\" version=\"1.1.4\"/>" },
        { "otherOnly", "<Shardex><SOMETHING dry=\"-1\"/></Shardex>" },
        { "entities",  "<!DOCTYPE Shardex [<!ENTITY v \"-1\">]><Shardex><PARAMS dry=\"&v;\"/></Shardex>" },
    };

    for (auto& c : cases)
    {
        auto file = world.user.getChildFile (juce::String (c.name) + ".qzpreset");
        file.replaceWithText (c.content);

        // Each file is loaded once with the undo manager and once without it. Neither load may add
        // a step, change the sound, or replace A as current.
        m->getCurrentPreset().loadPresetFile (file, &um);
        m->getCurrentPreset().loadPresetFile (file, nullptr);

        EXPECT_NEAR (world.value ("dry"), -5.0f, 1.0e-4f) << c.name;
        EXPECT_EQ (m->getCurrentPreset().getPath(), a.getFullPathName()) << c.name;
        EXPECT_TRUE (m->getCurrentPreset().isDirty()) << c.name;
    }

    // A refused load reports nothing to listeners, and no case leaves an undo step.
    EXPECT_TRUE (listener.calls.isEmpty()) << listener.calls.joinIntoString ("\n");
    EXPECT_EQ (numUndoSteps (um), 0);
    listener.stopListening();
}

TEST (PresetManager, AValueThatIsNoFiniteNumberLoadsAsItsDefaultWithTheRestOfThePreset)
{
    PresetWorld world;
    world.start();
    auto m = makeManager (world);

    // dry defaults to -6 dB, wet to -6 dB.
    struct Case { const char* name; const char* params; float dry, wet; };
    // For example, "nan": dry -1 loads as written, while wet is no number and falls back to its
    // default of -6. "huge": 1e300 is not a finite float, so dry falls back to -6.
    const Case cases[] = {
        { "nan",      R"(dry="-1" wet="nan")", -1.0f, -6.0f },
        { "infinite", R"(dry="inf" wet="-2")", -6.0f, -2.0f },
        { "huge",     R"(dry="1e300" wet="-3")", -6.0f, -3.0f },
    };

    for (auto& c : cases)
    {
        world.set ("dry", 5.0f);
        world.set ("wet", 5.0f);
        auto file = writePreset (world.user.getChildFile (juce::String (c.name) + ".qzpreset"), c.params);

        // The bad value does not refuse the file. It becomes current and clean, with its other
        // values applied.
        m->getCurrentPreset().loadPresetFile (file, nullptr);

        EXPECT_EQ (m->getCurrentPreset().getPath(), file.getFullPathName()) << c.name;
        EXPECT_FALSE (m->getCurrentPreset().getDirtyTracker().presetDirty) << c.name;
        EXPECT_NEAR (world.value ("dry"), c.dry, 1.0e-4f) << c.name;
        EXPECT_NEAR (world.value ("wet"), c.wet, 1.0e-4f) << c.name;
    }
}

TEST (PresetManager, ListenersHearOfTheCurrentPresetWhenAddedAndOfTheFirstChangeOnly)
{
    PresetWorld world;
    world.start();
    auto a = writePreset (world.user.getChildFile ("A.qzpreset"));
    auto m = makeManager (world);

    RecordingPresetListener first ("first"), second ("second");
    // Attaching a listener while nothing is current produces no call.
    first.listenTo (*m);
    EXPECT_TRUE (first.calls.isEmpty());

    m->getCurrentPreset().loadPresetFile (a, nullptr);
    first.calls.clear();
    // Attaching a second listener repeats the loaded and dirty calls to every listener.
    second.listenTo (*m);

    // Every listener hears it, not only the new one.
    EXPECT_EQ (first.calls.joinIntoString (","), "first:loaded A.qzpreset A,first:dirty A.qzpreset 0");
    EXPECT_EQ (second.calls.joinIntoString (","), "second:loaded A.qzpreset A,second:dirty A.qzpreset 0");

    first.calls.clear();
    // The first edit is reported through the message thread, so the test waits for the call
    // instead of checking at once.
    world.set ("dry", -1.0f);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! first.calls.isEmpty(); }));
    world.set ("dry", -2.0f);
    // Three active intervals give time for any further report. None comes, because only the change
    // from clean to dirty is told.
    pumpMessages (3 * corvel::InstanceTick::activeIntervalMs);
    EXPECT_EQ (first.calls.joinIntoString (","), "first:dirty A.qzpreset 1");

    first.stopListening();
    second.stopListening();
}

TEST (PresetManager, SavingMakesThePresetCurrentCleanListedAndRecent)
{
    PresetWorld world;
    world.start();
    auto& m = world.manager();
    RecordingPresetListener listener;
    listener.listenTo (m);

    world.set ("dry", -9.0f);
    // The "../" in the name is not allowed to climb out of the bank folder, as the assert on the
    // next line shows.
    auto file = m.getRoots().getUserPresetFile ("My Bank", "../Deep");
    ASSERT_EQ (file, world.user.getChildFile ("My Bank/Deep.qzpreset"));
    // Saving makes the file current and clean, adds it to the user list and the front of the
    // recent list, and reports "saved", while the sound stays at -9.
    ASSERT_TRUE (m.getFileOperations().savePreset (file));

    EXPECT_EQ (m.getCurrentPreset().getPath(), file.getFullPathName());
    EXPECT_FALSE (m.getCurrentPreset().getDirtyTracker().presetDirty);
    EXPECT_TRUE (m.getLists().getUserList().contains (file.getFullPathName()));
    EXPECT_EQ (m.getLists().getRecentList()[0], file.getFullPathName());
    EXPECT_TRUE (listener.calls.contains ("L:saved Deep.qzpreset Deep"));
    EXPECT_NEAR (world.value ("dry"), -9.0f, 1.0e-4f);
    listener.stopListening();
}

TEST (PresetManager, DeleteMovesToANewTrashOrLeavesEverythingAsItWas)
{
    PresetWorld world;
    world.start();
    auto a = writePreset (world.user.getChildFile ("A.qzpreset"));
    auto b = writePreset (world.user.getChildFile ("B.qzpreset"));
    auto f = writePreset (world.factory.getChildFile ("F.qzpreset"));
    auto m = makeManager (world);
    m->getCurrentPreset().loadPresetFile (b, nullptr);
    m->getCurrentPreset().loadPresetFile (a, nullptr);
    RecordingPresetListener listener;
    listener.listenTo (*m);
    listener.calls.clear();

    // A blocked Trash: the move fails, the preset stays on disk and in the lists.
    auto trash = corvel::platform::getTrashFolder();
    // The trash folder must not exist at the start, so each case below sets it up itself.
    ASSERT_FALSE (trash.exists());
    trash.createDirectory();
    // A plain file where the "files" folder belongs makes the move fail.
    trash.getChildFile ("files").replaceWithText ("in the way");
    const auto userBefore = m->getLists().getUserList(), recentBefore = m->getLists().getRecentList();

    // A failed delete leaves the file, both lists, the current path and the listeners untouched.
    EXPECT_FALSE (m->getFileOperations().deletePreset (a));
    EXPECT_TRUE (a.existsAsFile());
    EXPECT_EQ (m->getLists().getUserList(), userBefore);
    EXPECT_EQ (m->getLists().getRecentList(), recentBefore);
    EXPECT_EQ (m->getCurrentPreset().getPath(), a.getFullPathName());
    EXPECT_TRUE (listener.calls.isEmpty());

    // No Trash at all: it is made, and the preset goes there.
    trash.deleteRecursively();
    // With no trash folder at all, deleting creates it and writes the file together with a
    // matching .trashinfo entry.
    ASSERT_TRUE (m->getFileOperations().deletePreset (a));
    EXPECT_FALSE (a.exists());
    EXPECT_TRUE (trash.getChildFile ("files/A.qzpreset").existsAsFile());
    EXPECT_TRUE (trash.getChildFile ("info/A.qzpreset.trashinfo").existsAsFile());
    EXPECT_EQ (fileNames (m->getLists().getUserList()).joinIntoString (","), "B");
    EXPECT_EQ (fileNames (m->getLists().getRecentList()).joinIntoString (","), "B");
    EXPECT_TRUE (m->getCurrentPreset().getPath().isEmpty());
    // The recent list held B and A. Removing A leaves one entry, which is reported after the
    // delete.
    EXPECT_EQ (listener.calls.joinIntoString (","), "L:deleted A.qzpreset A,L:recent 1");

    // Only user presets can go.
    EXPECT_FALSE (m->getFileOperations().deletePreset (f));
    EXPECT_FALSE (m->getFileOperations().deletePreset (world.user.getChildFile ("../../outside.qzpreset")));
    EXPECT_TRUE (f.existsAsFile());
    listener.stopListening();
}

TEST (PresetManager, DeletingAPresetClearsTheCurrentPresetOnlyWhenItIsThatOne)
{
    PresetWorld world;
    world.start();
    auto a = writePreset (world.user.getChildFile ("A.qzpreset"));
    auto b = writePreset (world.user.getChildFile ("B.qzpreset"));
    auto c = writePreset (world.user.getChildFile ("C.qzpreset"));
    auto m = makeManager (world);
    m->getCurrentPreset().loadPresetFile (a, nullptr);

    // Another preset goes: the current one stays current, with its dirty flag.
    world.set ("dry", -3.0f);
    // The dirty flag is set through the message thread, so the test waits for it before deleting.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return m->getCurrentPreset().getDirtyTracker().presetDirty.load(); }));
    // Deleting B leaves A current and dirty.
    ASSERT_TRUE (m->getFileOperations().deletePreset (b));
    EXPECT_EQ (m->getCurrentPreset().getPath(), a.getFullPathName());
    EXPECT_TRUE (m->getCurrentPreset().getDirtyTracker().presetDirty);
    EXPECT_EQ (fileNames (m->getLists().getUserList()).joinIntoString (","), "A,C");

    // The current one goes: there is none any more.
    ASSERT_TRUE (m->getFileOperations().deletePreset (a));
    // Deleting the current preset clears the current path, and C stays on disk.
    EXPECT_TRUE (m->getCurrentPreset().getPath().isEmpty());
    EXPECT_EQ (fileNames (m->getLists().getUserList()).joinIntoString (","), "C");
    EXPECT_TRUE (c.existsAsFile());
}

TEST (PresetManager, DefaultPresetLoadsWhenAManagerIsBuiltOnlyFromInsideTheRoots)
{
    PresetWorld world;
    auto& p = world.start();
    auto& settings = p.getSettings().getFile();
    auto a = writePreset (world.user.getChildFile ("A.qzpreset"), "dry=\"-10\"");
    auto outside = writePreset (world.folders.root.getChildFile ("outside.qzpreset"), "dry=\"-30\"");
    auto m = makeManager (world, &settings);

    // A default outside the roots is refused.
    EXPECT_FALSE (m->getFileOperations().setDefaultPreset (outside));
    ASSERT_TRUE (m->getFileOperations().setDefaultPreset (a));
    // Setting the same default twice still leaves exactly one DEFAULT child, as counted below.
    ASSERT_TRUE (m->getFileOperations().setDefaultPreset (a));
    auto stored = settings.getXmlValue ("PARAMS");
    ASSERT_NE (stored, nullptr);
    int numDefaults = 0;
    for (auto* child : stored->getChildIterator())
        numDefaults += child->hasTagName ("DEFAULT") ? 1 : 0;
    EXPECT_EQ (numDefaults, 1);
    // The static getter reads the default straight from the settings under the given key.
    EXPECT_EQ (corvel::PresetFileOperations::getDefaultPreset (settings, "PARAMS"), a.getFullPathName());

    world.set ("dry", 0.0f);
    // A manager built with these settings loads the default at once: A becomes current and clean,
    // with dry -10 replacing 0.
    auto second = makeManager (world, &settings);
    EXPECT_EQ (second->getCurrentPreset().getPath(), a.getFullPathName());
    EXPECT_FALSE (second->getCurrentPreset().getDirtyTracker().presetDirty);
    EXPECT_NEAR (world.value ("dry"), -10.0f, 1.0e-4f);

    // A default naming a file elsewhere (an edited settings file) is ignored.
    stored->getChildByName ("DEFAULT")->setAttribute ("defaultPreset", world.user.getFullPathName() + "/../../../../outside.qzpreset");
    // The edited default climbs out of the user root, so the next manager loads nothing and dry
    // stays 0.
    settings.setValue ("PARAMS", stored.get());
    world.set ("dry", 0.0f);
    auto third = makeManager (world, &settings);
    EXPECT_TRUE (third->getCurrentPreset().getPath().isEmpty());
    EXPECT_NEAR (world.value ("dry"), 0.0f, 1.0e-4f);
}

TEST (PresetManager, TheStateUpgraderSeesEveryPresetAndStateBeforeAnyPieceReadsIt)
{
    PresetWorld world;
    world.start();
    auto a = writePreset (world.user.getChildFile ("A.qzpreset"), "dry=\"-10\"");
    auto m = makeManager (world);

    juce::StringArray seen;
    // The upgrader gets the parsed root and the file it came from, and it runs before any piece
    // reads its values.
    m->getCurrentPreset().stateUpgrader = [&] (juce::XmlElement& root, const juce::File& file)
    {
        seen.add (file.getFileName());

        if (auto* params = root.getChildByName ("PARAMS"))
            params->setAttribute ("dry", -15.0);
    };

    m->getCurrentPreset().loadPresetFile (a, nullptr);
    EXPECT_NEAR (world.value ("dry"), -15.0f, 1.0e-4f);

    juce::XmlElement state ("Shardex");
    state.createNewChildElement ("PARAMS")->setAttribute ("dry", -1.0);
    // The state's dry of -1 is upgraded to -15 too, so the upgrader also runs on state restores.
    EXPECT_TRUE (m->getCurrentPreset().setStateXml (state, {}));
    EXPECT_NEAR (world.value ("dry"), -15.0f, 1.0e-4f);
    // A restore has no file, so its entry is an empty name, which leaves the trailing comma.
    EXPECT_EQ (seen.joinIntoString (","), "A.qzpreset,");
}

namespace
{
using FollowerEvent = corvel::CurrentPresetFollower::Event;

// Turns follower events into the names used in the expected event lists below.
juce::String followerEventName (FollowerEvent event)
{
    switch (event)
    {
        case FollowerEvent::saved:        return "saved";
        case FollowerEvent::loaded:       return "loaded";
        case FollowerEvent::renamed:      return "renamed";
        case FollowerEvent::deleted:      return "deleted";
        case FollowerEvent::dirtyChanged: return "dirty";
    }

    // Returned only for a value outside the five listed events.
    return {};
}
}

// What the header and the footer show of the current preset: the file follows loads, renames
// and deletes of the current file only, a load is clean until told otherwise, a rename keeps
// the flag, and a flag told of another file changes nothing. Every event is handed on, and
// says whether it changed what is shown.
TEST (CurrentPresetFollower, FollowsTheCurrentFileItsFlagAndWhetherItIsTheUsers)
{
    // A, B and F exist before the world starts. The steps load, rename and delete them.
    PresetWorld world;
    const auto a = writePreset (world.user.getChildFile ("A.qzpreset"));
    const auto b = writePreset (world.user.getChildFile ("B.qzpreset"));
    const auto f = writePreset (world.factory.getChildFile ("F.qzpreset"));
    world.start();
    auto& m = world.manager();
    auto& current = m.getCurrentPreset();
    auto& files = m.getFileOperations();

    std::unique_ptr<corvel::CurrentPresetFollower> follower;
    // Writes what the follower shows as text, for example "A dirty user", or "none" when it holds
    // no file.
    auto shown = [&]
    {
        const auto& file = follower->getFile();
        return (file == juce::File() ? juce::String ("none") : file.getFileNameWithoutExtension())
             + (follower->isDirty() ? " dirty" : "") + (follower->isUserFile() ? " user" : "");
    };

    juce::String before = "none";
    juce::StringArray heard;
    // The callback checks that "changed" is true exactly when the shown text differs from the last
    // one, and always for a load.
    follower = std::make_unique<corvel::CurrentPresetFollower> (m.getRoots(), current, files, [&] (FollowerEvent event, bool changed)
    {
        const auto now = shown();
        heard.addIfNotAlreadyThere (followerEventName (event));
        // For example, when another file is renamed the text stays "A dirty user", so "changed"
        // must be false.
        EXPECT_EQ (changed, now != before || event == FollowerEvent::loaded) << followerEventName (event) << ": " << now;
        before = now;
    });

    struct Step { const char* what; std::function<void()> action; const char* events; const char* shows; };
    // Each step lists the events it must cause, deduplicated and sorted, and what the follower
    // must show afterwards.
    const Step steps[] = {
        { "nothing current yet", [&] { current.tellCurrentPreset(); }, "", "none" },
        { "a load", [&] { current.loadPresetFile (a, nullptr); }, "dirty,loaded", "A user" },
        { "an edit", [&]
          {
              world.set ("dry", -3.0f);
              ASSERT_TRUE (pumpMessagesUntil ([&] { return current.getDirtyTracker().presetDirty.load(); }));
          }, "dirty", "A dirty user" },
        { "another file renamed", [&] { ASSERT_TRUE (files.renamePreset (b, "B2")); }, "renamed", "A dirty user" },
        { "the current file renamed", [&] { ASSERT_TRUE (files.renamePreset (a, "A2")); }, "renamed", "A2 dirty user" },
        { "another file deleted", [&] { ASSERT_TRUE (files.deletePreset (world.user.getChildFile ("B2.qzpreset"))); },
          "deleted", "A2 dirty user" },
        { "a factory preset loaded", [&] { current.loadPresetFile (f, nullptr); }, "dirty,loaded", "F" },
        { "a save, which loads what it wrote", [&] { ASSERT_TRUE (files.savePreset (world.user.getChildFile ("C.qzpreset"))); },
          "dirty,loaded,saved", "C user" },
        { "the current file deleted", [&] { ASSERT_TRUE (files.deletePreset (world.user.getChildFile ("C.qzpreset"))); },
          "deleted", "none" },
        { "a flag with no current file", [&] { current.getDirtyTracker().setDirty (true); }, "dirty", "none" },
    };

    // Each step clears the heard events, acts, and then lets posted messages through before
    // checking.
    for (auto& step : steps)
    {
        heard.clear();
        step.action();
        // Twenty milliseconds lets the events posted by the step reach the follower and the
        // callback.
        pumpMessages (20);
        // The false argument makes the sort case-sensitive; it does not reverse the order.
        heard.sort (false);
        EXPECT_EQ (heard.joinIntoString (","), step.events) << step.what;
        EXPECT_EQ (shown(), step.shows) << step.what;
    }

    // Reset here while heard and before, which are declared after the follower and used by its
    // callback, still exist.
    follower.reset();
}
