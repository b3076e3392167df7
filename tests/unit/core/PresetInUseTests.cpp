// Every way a sound comes back (undo, redo, an A/B switch back, a restore of the instance's own
// state) names the file the sound came from, followed through this instance's renames and its
// own saves in place, or no file: never another file at the old path. The header's Save then
// writes only the file named, and every other file keeps its bytes.

#include "unit/support/PresetTestSupport.h"

#include "core/presets/ABStateSlots.h"

#include <gtest/gtest.h>

#include <map>

using namespace shardex::test;

namespace
{
/** What happens to preset X while the sound is elsewhere. */
enum class Change { deleted, renamedHere, renamedElsewhere, renamedThenNewAtOldPath, savedInPlace };
enum class WayBack { undo, redo, abSwitch, restore };

const char* nameOf (Change c)
{
    switch (c)
    {
        case Change::deleted: return "deleted";
        case Change::renamedHere: return "renamed in the product";
        case Change::renamedElsewhere: return "renamed by another program";
        case Change::renamedThenNewAtOldPath: return "renamed, a new file saved at the old path";
        case Change::savedInPlace: return "saved in place by this instance";
    }

    return "";
}

const char* nameOf (WayBack w)
{
    switch (w)
    {
        case WayBack::undo: return "undo";
        case WayBack::redo: return "redo";
        case WayBack::abSwitch: return "A/B switch back";
        case WayBack::restore: return "restore of the instance's state";
    }

    return "";
}

struct InUseWorld : PresetWorld
{
    InUseWorld()
    {
        x = writePreset (user.getChildFile ("X.qzpreset"), "dry=\"-11\"");
        y = writePreset (user.getChildFile ("Y.qzpreset"), "dry=\"-22\"");
        start();
    }

    corvel::CurrentPreset& current() { return manager().getCurrentPreset(); }
    corvel::PresetFileOperations& operations() { return manager().getFileOperations(); }
    juce::UndoManager& undoManager() { return processor->getUndoManager(); }
    juce::String shownName() { return juce::File (current().getPath()).getFileNameWithoutExtension(); }

    void load (const juce::File& file)
    {
        current().loadPresetFile (file, &undoManager());
        ASSERT_EQ (current().getPath(), file.getFullPathName());
    }

    void undo() { ASSERT_TRUE (processor->getUndoHistory().undo()); }
    void redo() { ASSERT_TRUE (processor->getUndoHistory().redo()); }
    void switchSlot() { processor->getABStates()->performSwitch (undoManager()); }

    void saveInPlace()
    {
        ASSERT_EQ (current().getPath(), x.getFullPathName());
        ASSERT_TRUE (operations().updateCurrentPreset (x, nullptr));
    }

    void change (Change c)
    {
        switch (c)
        {
            case Change::deleted:
                ASSERT_TRUE (operations().deletePreset (x));
                break;
            case Change::renamedHere:
                ASSERT_TRUE (operations().renamePreset (x, "X2"));
                break;
            case Change::renamedElsewhere:
                ASSERT_TRUE (x.moveFileTo (x.getSiblingFile ("X3.qzpreset")));
                break;
            case Change::renamedThenNewAtOldPath:
                // A common way to keep versions: the old one renamed, the new one saved under the name.
                ASSERT_TRUE (operations().renamePreset (x, "X old"));
                ASSERT_TRUE (operations().savePreset (x));
                break;
            case Change::savedInPlace:
                break;
        }
    }

    /** Leaves X for Y in the way the way back undoes, changing X meanwhile. */
    void leaveX (WayBack way, Change c)
    {
        const auto inPlace = c == Change::savedInPlace;

        switch (way)
        {
            case WayBack::undo:
                load (x);
                load (y);

                // Written over while X was back in use, the step before Y still naming the old version.
                if (inPlace)
                {
                    undo();
                    saveInPlace();
                    redo();
                }

                break;
            case WayBack::redo:
                load (y);
                load (x);

                if (inPlace)
                    saveInPlace();

                undo();
                break;
            case WayBack::abSwitch:
                load (x);
                switchSlot();

                // B starts from X as A left it, and writes it over X.
                if (inPlace)
                    saveInPlace();

                load (y);
                break;
            case WayBack::restore:
                load (x);
                processor->getStateInformation (savedState);

                if (inPlace)
                    saveInPlace();

                load (y);
                break;
        }

        if (! inPlace)
            change (c);
    }

    void comeBack (WayBack way)
    {
        switch (way)
        {
            case WayBack::undo: undo(); break;
            case WayBack::redo: redo(); break;
            case WayBack::abSwitch: switchSlot(); break;
            case WayBack::restore: processor->setStateInformation (savedState.getData(), (int) savedState.getSize()); break;
        }
    }

    /** Every preset file's bytes. */
    std::map<juce::String, juce::MemoryBlock> filesNow() const
    {
        std::map<juce::String, juce::MemoryBlock> files;

        for (const auto& entry : juce::RangedDirectoryIterator (user, true, "*.qzpreset"))
        {
            juce::MemoryBlock bytes;
            entry.getFile().loadFileAsData (bytes);
            files[entry.getFile().getFullPathName()] = bytes;
        }

        return files;
    }

    juce::File x, y;
    juce::MemoryBlock savedState;
};
}

TEST (PresetInUse, EveryWayBackNamesTheFileTheSoundCameFromOrNoneAndSaveWritesOnlyThatOne)
{
    struct Row
    {
        Change change;
        const char* named;
    };

    const Row rows[] = {
        { Change::deleted, "" },
        { Change::renamedHere, "X2" },
        { Change::renamedElsewhere, "" },
        { Change::renamedThenNewAtOldPath, "X old" },
        { Change::savedInPlace, "X" },
    };

    for (const auto way : { WayBack::undo, WayBack::redo, WayBack::abSwitch, WayBack::restore })
    {
        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (nameOf (way)) + ", X " + nameOf (row.change));
            InUseWorld w;
            w.leaveX (way, row.change);
            w.comeBack (way);

            // The header hears what the current preset says, once its looks are done.
            runMessagesPostedSoFar();
            EXPECT_NEAR (w.value ("dry"), -11.0f, 1.0e-4f) << "X's sound";
            EXPECT_EQ (w.shownName(), row.named);

            // The header's Save writes the file it names, or nothing; no other file changes.
            const auto before = w.filesNow();
            const juce::File named (w.current().getPath());
            auto refusal = corvel::PresetFileOperations::UpdateRefusal::none;
            const auto saved = w.operations().updateCurrentPreset (named, &refusal);
            EXPECT_EQ (saved, named != juce::File());
            EXPECT_EQ (refusal == corvel::PresetFileOperations::UpdateRefusal::noPresetInUse, named == juce::File());

            for (const auto& [path, bytes] : w.filesNow())
            {
                if (path != named.getFullPathName())
                {
                    EXPECT_TRUE (before.count (path) == 1 && before.at (path) == bytes) << path << " was written";
                }
            }
        }
    }
}

// The file of the preset in use replaced or taken away by another program: Save says why and
// writes nothing; a Save asked for one preset never writes another that came in use since.
TEST (PresetInUse, SaveRefusesAFileThatIsNoLongerTheOneTheSoundCameFrom)
{
    using UpdateRefusal = corvel::PresetFileOperations::UpdateRefusal;

    struct Case
    {
        const char* what;
        std::function<void (InUseWorld&)> change;
        UpdateRefusal refusal;
    };

    const Case cases[] = {
        { "replaced by another program", [] (InUseWorld& w) { writePreset (w.x, "dry=\"-33\""); }, UpdateRefusal::changedElsewhere },
        { "deleted by another program", [] (InUseWorld& w) { ASSERT_TRUE (w.x.deleteFile()); }, UpdateRefusal::gone },
        { "another preset in use", [] (InUseWorld& w) { w.load (w.y); }, UpdateRefusal::noPresetInUse },
        { "a factory preset in use", [] (InUseWorld& w) { w.load (writePreset (w.factory.getChildFile ("X.qzpreset"))); },
          UpdateRefusal::noPresetInUse },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        InUseWorld w;
        w.load (w.x);
        c.change (w);
        const auto before = w.filesNow();

        auto refusal = UpdateRefusal::none;
        EXPECT_FALSE (w.operations().updateCurrentPreset (w.x, &refusal));
        EXPECT_EQ (refusal, c.refusal);
        EXPECT_TRUE (w.filesNow() == before);
    }
}
