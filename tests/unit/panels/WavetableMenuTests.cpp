// The wavetable chooser: the menu lists what the loader lists, choosing is one undo step,
// the arrows wrap round, and a table outside the menu shows as "---".

#include "unit/support/LookTestSupport.h"
#include "unit/support/TestSupport.h"
#include "unit/support/WavetableFiles.h"

#include "core/InstanceTick.h"
#include "engine/WavetableLoader.h"
#include "lookandfeel/ShardexLookAndFeel.h"
#include "panels/FilesMenuComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
/** A waves folder of listed and unlisted files, nested folders and a link loop. */
class WavetableMenu : public ::testing::Test
{
protected:
    WavetableMenu()
    {
        for (auto* name : { "A.wav", "a.wav", "B.WAV", "sub/deep/e.wav", "sub/f.wav" })
            writePcmWav (waves.getChildFile (name), 2048);

        writePcmWav (waves.getChildFile ("c2047.wav"), 2047);
        writePcmWav (waves.getChildFile ("c4096.wav"), 4096);
        writeRawFloats (waves.getChildFile ("d.wav.rest"), std::vector<float> (2048, 0.25f));
        writeRawFloats (waves.getChildFile ("onlyRest/g.wav.rest"), std::vector<float> (2048, 0.25f));
        waves.getChildFile ("notes.txt").replaceWithText ("not a table");
        waves.getChildFile ("onlyText").createDirectory();
        waves.getChildFile ("onlyText/x.wav").replaceWithText ("not a table either");
        EXPECT_TRUE (waves.createSymbolicLink (waves.getChildFile ("sub/loop"), true));
        writePcmWav (outside, 2048);

        loader.setUpFolders (waves, folders.root.getChildFile ("restored"));
        listed = loader.findWavetableFiles();
        waitForCurrent();
        chooser = std::make_unique<FilesMenuComponent> (loader, &undo, corvel::InstanceTick::getFreeStanding(), "morph wave");
        chooser->setSize (120, 20);
    }

    ~WavetableMenu() override
    {
        chooser.reset();
        loader.releaseCurrentWavetable();
    }

    void waitForCurrent()
    {
        if (auto current = loader.getCurrentWavetable())
            current->waitUntilFinished (5000);

        pumpMessages (20);
    }

    juce::String path (const char* relative) const { return waves.getChildFile (relative).getFullPathName(); }
    juce::String current() const { return loader.getCurrentWavetable()->getPath(); }

    /** The items of a menu as "name" or "folder[...]", ticks as "*". */
    static juce::String describe (const juce::PopupMenu& menu)
    {
        juce::StringArray items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& item = it.getItem();
            auto text = item.text + (item.isTicked ? "*" : "");
            items.add (item.subMenu != nullptr ? text + "[" + describe (*item.subMenu) + "]" : text);
        }

        return items.joinIntoString (",");
    }

    // The product's look gives the chooser's buttons their colours, as in the editor.
    ShardexLookAndFeel look;
    ScopedDefaultLook defaultLook { look };
    ScopedTestFolders folders;
    juce::File waves = folders.root.getChildFile ("waves"), outside = folders.root.getChildFile ("elsewhere/o.wav");
    WavetableLoader loader;
    juce::UndoManager undo;
    juce::Array<juce::File> listed;
    std::unique_ptr<FilesMenuComponent> chooser;
};
}

TEST_F (WavetableMenu, ListsExactlyTheLoadersFilesOnceInNestedMenus)
{
    juce::StringArray expected;

    for (auto& f : listed)
        expected.add (f.getFullPathName());

    const juce::StringArray all { path ("A.wav"), path ("a.wav"), path ("B.WAV"), path ("sub/deep/e.wav"), path ("sub/f.wav") };
    EXPECT_EQ (expected, all);
    EXPECT_EQ (chooser->getMenuFiles(), expected);
    EXPECT_EQ (describe (chooser->createMenu()), "A*,a,B,sub[deep[e],f]");

    // Item IDs follow the menu files.
    chooser->menuItemChosen (4);
    waitForCurrent();
    EXPECT_EQ (current(), path ("sub/deep/e.wav"));
    EXPECT_EQ (describe (chooser->createMenu()), "A,a,B,sub*[deep*[e*],f]");
}

TEST_F (WavetableMenu, ChoosingIsOneUndoStepAndTheCurrentFileAddsNone)
{
    EXPECT_EQ (chooser->getCurrentFile(), path ("A.wav"));
    EXPECT_TRUE (chooser->isShowingPicture());

    // Another letter case is another file here.
    chooser->menuItemChosen (2);
    waitForCurrent();
    EXPECT_EQ (current(), path ("a.wav"));
    EXPECT_EQ (describe (chooser->createMenu()), "A,a*,B,sub[deep[e],f]");

    chooser->menuItemChosen (3);
    waitForCurrent();
    EXPECT_EQ (current(), path ("B.WAV"));

    // Undo goes back one choice; the chooser follows without a load of its own.
    ASSERT_TRUE (undo.undo());
    waitForCurrent();
    EXPECT_EQ (current(), path ("a.wav"));
    EXPECT_EQ (chooser->getCurrentFile(), path ("a.wav"));
    EXPECT_TRUE (undo.canRedo());

    // Choosing the current file again, or nothing, adds no step (the redo survives).
    chooser->menuItemChosen (2);
    chooser->menuItemChosen (0);
    waitForCurrent();
    EXPECT_TRUE (undo.canRedo());
    EXPECT_EQ (current(), path ("a.wav"));

    // A file gone since the menu was built is ignored.
    waves.getChildFile ("B.WAV").deleteFile();
    chooser->menuItemChosen (3);
    waitForCurrent();
    EXPECT_EQ (current(), path ("a.wav"));
}

TEST_F (WavetableMenu, ArrowsWrapRoundAndAFileOutsideShowsDashes)
{
    const auto n = chooser->getMenuFiles().size();

    struct Step
    {
        int delta;
        int expectedIndex;
    };

    // From the first: previous is the last, next is the first again, then the second.
    for (auto step : { Step { -1, n - 1 }, Step { 1, 0 }, Step { 1, 1 } })
    {
        chooser->stepFile (step.delta);
        waitForCurrent();
        EXPECT_EQ (current(), chooser->getMenuFiles()[step.expectedIndex]);
    }

    // A table from elsewhere (a preset's) shows "---"; next from there is the first file.
    loader.loadWavetable (outside.getFullPathName(), &undo);
    waitForCurrent();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! chooser->isShowingPicture(); }));
    EXPECT_EQ (chooser->getTextButton().getButtonText(), "---");
    EXPECT_TRUE (chooser->getTextButton().isVisible());
    EXPECT_FALSE (chooser->getThumbnailButton().isVisible());
    EXPECT_EQ (describe (chooser->createMenu()), "A,a,B,sub[deep[e],f]");

    chooser->stepFile (1);
    waitForCurrent();
    EXPECT_EQ (current(), path ("A.wav"));
    EXPECT_TRUE (chooser->isShowingPicture());

    // The arrows only show with the pointer over the chooser.
    EXPECT_FALSE (chooser->getPreviousArrow().isVisible());
    EXPECT_FALSE (chooser->getNextArrow().isVisible());
}
