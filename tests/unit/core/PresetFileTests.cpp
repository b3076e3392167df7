/*
 * Checks preset files end to end against a small manager with two pieces: the bytes a save writes,
 * which files count as presets, and how author and description are read back. It also checks how
 * typed bank and preset names become one legal file name inside the user folder, and how paths
 * from outside are resolved before any containment test. Failed saves must keep the earlier file,
 * leave no temporary file and tell no listener. The trash tests move items into a folder laid out
 * as the freedesktop trash, with a record of where each came from. The last test traces how long
 * names are cut by UTF-8 bytes so that a save and its temporary both fit.
 */
#include "unit/support/PresetTestSupport.h"

#include "core/platform/Platform.h"
#include "core/platform/SafeFiles.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetSummaries.h"
#include "core/presets/SaveFailureText.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
// A manager of its own with exactly two pieces, alpha and beta, so that the saved bytes and the
// piece lookups can be predicted exactly.
struct SmallManager
{
    // The extension passed here, "qzpreset", is the one every name built in these tests ends in.
    // Alpha goes in through the constructor, so it is the first piece; beta is added after it.
    explicit SmallManager (PresetWorld& w)
        : world (w),
          manager (w.processor->getStateAccess(), alpha, w.factory.getFullPathName(), w.designers.getFullPathName(),
                   w.user.getFullPathName(), "qzpreset", nullptr)
    {
        // Beta must be added before checking starts so the checker knows both pieces; the saved
        // file lists them in this order, ALPHA then BETA.
        manager.addStateManager (beta);
        manager.startChecking();
    }

    PresetWorld& world;
    // Declared before manager, so both pieces are built before manager's constructor receives
    // alpha; members are initialized in declaration order, not in the order of the initializer
    // list. Alpha has no type, so its element is written without a type attribute; beta's "Kind"
    // is written back as type="KIND".
    TextPiece alpha { "alpha", {}, "1" }, beta { "beta", "Kind", "2" };
    corvel::PresetFileManager manager;
};
}

TEST (PresetFiles, SavedBytesAreTheRootAttributesInOrderThenOneElementPerPiece)
{
    PresetWorld world;
    world.start();
    SmallManager small (world);
    auto& m = small.manager;

    // Author and description become root attributes after company and version; with them the
    // opening tag is long enough to wrap.
    m.getCurrentPreset().setPresetInfo ("Ann Example-Writer", "Warm pad");
    auto file = world.user.getChildFile ("A.qzpreset");
    ASSERT_TRUE (m.getFileOperations().savePreset (file));

    // The author pushes the line past 60 characters, so the description wraps under the tag.
    EXPECT_EQ (file.loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
               "<Shardex company=\"Quenby\" version=\"1.1.4\" author=\"Ann Example-Writer\"\r\n"
               "         description=\"Warm pad\">\r\n"
               "  <ALPHA value=\"1\"/>\r\n"
               "  <BETA value=\"2\" type=\"KIND\"/>\r\n"
               "</Shardex>\r\n");

    // Empty author and description are left out entirely, so the root tag closes right after
    // version.
    m.getCurrentPreset().setPresetInfo ({}, {});
    auto plain = world.user.getChildFile ("B.qzpreset");
    ASSERT_TRUE (m.getFileOperations().savePreset (plain));
    EXPECT_TRUE (plain.loadFileAsString().contains ("<Shardex company=\"Quenby\" version=\"1.1.4\">\r\n"));

    // Saving leaves no temporary file behind.
    EXPECT_EQ (world.user.getNumberOfChildFiles (juce::File::findFiles, "*"), 2);
}

TEST (PresetFiles, ValidityFollowsRootTagExtensionAndVisibility)
{
    PresetWorld world;
    world.start();
    SmallManager small (world);
    auto folder = world.user;
    folder.createDirectory();

    // Shown here: the root tag and the extension match in any case. A .qzpreset file needs no
    // piece, while an .xml file needs a known piece element (lowercase counts) or a known type on
    // the root. Hidden files and DTD entities are refused, and so is a leading blank line before
    // the declaration only when it comes with a processing instruction inside the root.
    struct Case { const char* name; const char* content; bool valid; };
    const Case cases[] = {
        { "ok.qzpreset",          "<Shardex><ALPHA value=\"3\"/></Shardex>", true },
        { "caps.qzpreset",        "<SHARDEX><ALPHA/></SHARDEX>", true },
        { "noPieces.qzpreset",    "<Shardex/>", true },
        { "UPPER.QZPRESET",       "<Shardex/>", true },
        { "piece.xml",            "<Shardex><alpha/></Shardex>", true },
        { "typed.xml",            "<Shardex type=\"KIND\"/>", true },
        { "noPiece.xml",          "<Shardex><other/></Shardex>", false },
        { "extraChar.qzpreset",   "<Shardexx><ALPHA/></Shardexx>", false },
        { "text.qzpreset",        "not xml at all", false },
        { "empty.qzpreset",       "", false },
        { ".hidden.qzpreset",     "<Shardex><ALPHA/></Shardex>", false },
        { "entity.qzpreset",      "<!DOCTYPE Shardex [<!ENTITY a \"x\">]><Shardex><ALPHA value=\"&a;\"/></Shardex>", false },
        { "declared.qzpreset",    "\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Shardex><ALPHA/></Shardex>", true },
        // JUCE's parser would never return from this one.
        { "instruction.qzpreset", "<?xml version=\"1.0\"?><Shardex><ALPHA/><?x?>text</Shardex>", false },
    };

    // Nesting: a deep tree would run the parser's recursion out of stack; quoted "/>", empty
    // elements and comments do not count as levels, nor hide any.
    auto nested = [] (int levels, const juce::String& inner = {})
    {
        // Shardex counts as the first level, so levels - 1 wrappers give exactly levels: nested
        // (3) is Shardex holding two nested a elements. Each a carries "/>" inside a quoted
        // attribute, which must not be taken as closing the element.
        return "<Shardex><ALPHA/>" + juce::String::repeatedString ("<a x=\"/>\">", levels - 1) + inner
             + juce::String::repeatedString ("</a>", levels - 1) + "</Shardex>";
    };
    struct DepthCase { juce::String content; bool valid; };
    // At the limit the file passes, even with 100 empty elements and comments holding "<c>" at the
    // deepest level; one level more fails. The comments holding "</a>" must not close a level, so
    // that file is still one too deep. The 200000-level case has to be refused before any
    // recursive parse.
    const DepthCase depthCases[] = {
        { nested (corvel::presetfile::maxNestingDepth), true },
        { nested (corvel::presetfile::maxNestingDepth, juce::String::repeatedString ("<b/><!-- <c> -->", 100)), true },
        { nested (corvel::presetfile::maxNestingDepth + 1), false },
        { nested (200000), false },
        { nested (corvel::presetfile::maxNestingDepth + 1, juce::String::repeatedString ("<!-- </a> -->", 100)), false },
    };

    // The same file name is used for every depth case; replaceWithText overwrites it each time, so
    // each check sees only its own content.
    for (auto& c : depthCases)
    {
        auto file = folder.getChildFile ("deep.qzpreset");
        file.replaceWithText (c.content);
        EXPECT_EQ (small.manager.getChecker().isValidPresetFile (file), c.valid) << c.content.substring (0, 80);
    }

    for (auto& c : cases)
    {
        auto file = folder.getChildFile (c.name);
        file.replaceWithText (c.content);
        EXPECT_EQ (small.manager.getChecker().isValidPresetFile (file), c.valid) << c.name;
    }

    // A folder with the preset extension, a file that does not exist and a default File are all
    // refused rather than failing a read.
    auto directory = folder.getChildFile ("folder.qzpreset");
    directory.createDirectory();
    EXPECT_FALSE (small.manager.getChecker().isValidPresetFile (directory));
    EXPECT_FALSE (small.manager.getChecker().isValidPresetFile (folder.getChildFile ("missing.qzpreset")));
    EXPECT_FALSE (small.manager.getChecker().isValidPresetFile (juce::File()));

    // A huge file is not read at all.
    auto huge = folder.getChildFile ("huge.qzpreset");
    {
        // The stream lives in this inner block so that it is flushed and closed before the file is
        // checked below.
        juce::FileOutputStream out (huge);
        out << "<Shardex><ALPHA value=\"";
        // The filler alone is maxFileBytes, so with the tags around it the file is over the limit
        // by those few bytes.
        juce::MemoryBlock filler ((size_t) corvel::presetfile::maxFileBytes, true);
        filler.fillWith ('1');
        out.write (filler.getData(), filler.getSize());
        out << "\"/></Shardex>";
    }
    EXPECT_FALSE (small.manager.getChecker().isValidPresetFile (huge));
}

TEST (PresetFiles, DescriptionAndAuthorFallBackToTheFirstPiecesElement)
{
    PresetWorld world;
    world.start();
    SmallManager small (world);
    auto& m = small.manager;

    // The root carries both attributes, and so does ALPHA, so the root's must win.
    auto onRoot = juce::parseXML ("<Shardex author=\"Root A\" description=\"Root D\"><ALPHA author=\"P\" description=\"Q\"/></Shardex>");
    auto onPiece = juce::parseXML ("<Shardex><alpha author=\"Piece A\" description=\"Piece D\"/></Shardex>");
    // BETA is not the first piece, so its author is not used as a fallback and the read gives an
    // empty string.
    auto onOther = juce::parseXML ("<Shardex><BETA author=\"B\" description=\"B\" type=\"KIND\"/></Shardex>");

    EXPECT_EQ (m.getChecker().readAuthor (*onRoot), "Root A");
    EXPECT_EQ (m.getChecker().readDescription (*onRoot), "Root D");
    EXPECT_EQ (m.getChecker().readAuthor (*onPiece), "Piece A");
    EXPECT_EQ (m.getChecker().readDescription (*onPiece), "Piece D");
    EXPECT_EQ (m.getChecker().readAuthor (*onOther), "");

    auto file = world.user.getChildFile ("p.qzpreset");
    world.user.createDirectory();
    file.replaceWithText (onPiece->toString());
    // The summary reads the file from disk and takes the same fallback to the alpha element as the
    // direct reads above.
    EXPECT_EQ (corvel::presetsummaries::get (m.getChecker(), file).description, "Piece D");
    EXPECT_EQ (corvel::presetsummaries::get (m.getChecker(), file).author, "Piece A");
    // Content that does not parse gives an empty description rather than a failure.
    file.replaceWithText ("broken");
    EXPECT_EQ (corvel::presetsummaries::get (m.getChecker(), file).description, "");
}

TEST (PresetFiles, TypedNamesBecomeOneLegalFileNameInsideTheirBank)
{
    PresetWorld world;
    world.start();
    SmallManager small (world);
    auto& m = small.manager;
    auto bank = world.user.getChildFile ("Bass");

    // Separators and leading dots are dropped rather than followed, so "../x" stays in Bass.
    // Characters not allowed in a name are removed and blanks trimmed: "  Pad: warm?  " becomes
    // "Pad warm". A bank that is empty once cleaned refuses the name ("../../.."), while an empty
    // bank means the user folder itself.
    struct Case { const char* bank; const char* name; const char* expected; };
    const Case cases[] = {
        { "Bass", "../x",            "Bass/x" },
        { "Bass", "..\\..\\x",       "Bass/x" },
        { "Bass", "/etc/passwd",     "Bass/etcpasswd" },
        { "Bass", "~/.bashrc",       "Bass/~.bashrc" },
        { "Bass", ".hidden",         "Bass/hidden" },
        { "Bass", "  Pad: warm?  ",  "Bass/Pad warm" },
        { "../../..", "x",           "" },
        { "/tmp", "x",               "tmp/x" },
        { "", "Lead",                "Lead" },
        { "Bass", "..",              "" },
        { "Bass", "",                "" },
        { "Bass", "   ",             "" },
        { "Bass", "/",               "" },
        // Format characters show nothing yet reorder or hide what is shown.
        { "Bass", "abc\u202egnp.exe", "Bass/abcgnp.exe" },
        { "Ba\u200bss", "x\u2066y\u2069\u00adz", "Bass/xyz" },
        { "Bass", "\ufeff\u200d\U000e0041", "" },
        { "Bass", "\u00e9t\u00e9 \U0001f3b9", "Bass/\u00e9t\u00e9 \U0001f3b9" },
    };

    for (auto& c : cases)
    {
        auto file = m.getRoots().getUserPresetFile (juce::String::fromUTF8 (c.bank), juce::String::fromUTF8 (c.name));

        // An empty expected string marks a case where no file may be named at all.
        if (*c.expected == 0)
        {
            EXPECT_EQ (file, juce::File()) << c.bank << " | " << c.name;
            continue;
        }

        // Compared as full path text, so "~" must stay a plain character and never become a home
        // folder.
        EXPECT_EQ (file.getFullPathName(), world.user.getFullPathName() + "/" + juce::String::fromUTF8 (c.expected) + ".qzpreset")
            << c.bank << " | " << c.name;
        EXPECT_TRUE (file.isAChildOf (world.user));
    }

    // The "../x" name lands in the Bass bank itself, not merely somewhere under the user folder.
    EXPECT_TRUE (m.getRoots().getUserPresetFile ("Bass", "../x").isAChildOf (bank));

    // A lone surrogate (a paste's) is no character: a name of its bytes no listing shows.
    EXPECT_EQ (m.getRoots().getUserPresetFile ("Bass", "a" + juce::String::charToString (0xd800)).getFileName(),
               juce::String::fromUTF8 ("a\xef\xbf\xbd.qzpreset"));
}

// Pure path arithmetic: none of these paths are created, so only the text decides.
TEST (PresetFiles, PathsFromOutsideAreResolvedBeforeAnyContainmentTest)
{
    using namespace corvel::presetfile;
    const juce::File root ("/data/presets");

    EXPECT_EQ (resolveBelow (root, "a/b.qzpreset"), juce::File ("/data/presets/a/b.qzpreset"));
    EXPECT_FALSE (isInside (resolveBelow (root, "../x.qzpreset"), root));
    EXPECT_FALSE (isInside (resolveBelow (root, "a/../../../../../../x"), root));
    EXPECT_FALSE (isInside (resolveBelow (root, "a\\..\\..\\x"), root));
    // An absolute path handed in as relative gives no file at all instead of being joined to the
    // root.
    EXPECT_EQ (resolveBelow (root, "/etc/passwd"), juce::File());
    // An empty path resolves to the root itself, and isInside is false for the root, so the root
    // does not count as inside itself.
    EXPECT_FALSE (isInside (resolveBelow (root, ""), root));
    EXPECT_TRUE (isInside (resolveBelow (root, "./a/./b/../c"), root));

    // And back, from the paths alone.
    EXPECT_EQ (pathBelow (juce::File ("/data/presets/a/b.qzpreset"), root), "a/b.qzpreset");
    // pathBelow gives the part after the root with forward slashes, and an empty string for the
    // root itself or anything not under it.
    EXPECT_EQ (pathBelow (juce::File ("/data/presets/b.qzpreset"), root), "b.qzpreset");
    EXPECT_EQ (pathBelow (juce::File ("/data/presets/a/b.qzpreset"), juce::File ("/")), "data/presets/a/b.qzpreset");
    EXPECT_EQ (pathBelow (root, root), "");
    // The comparison is by whole folder names, so /data/presets2 is not below /data/presets though
    // its text starts the same.
    EXPECT_EQ (pathBelow (juce::File ("/data/presets2/b.qzpreset"), root), "") << "a sibling that starts alike";
    EXPECT_EQ (pathBelow (juce::File ("/data/b.qzpreset"), root), "");

    // The ".." steps above the filesystem root collapse into it, giving /b; relative paths and "~"
    // are refused.
    EXPECT_EQ (fileFromAbsolutePath ("/a/../../../b"), juce::File ("/b"));
    EXPECT_EQ (fileFromAbsolutePath ("relative/path"), juce::File());
    EXPECT_EQ (fileFromAbsolutePath ("~/x"), juce::File());
}

TEST (PresetFiles, AFailedWriteReportsNothingAndKeepsTheFileThatWasThere)
{
    PresetWorld world;
    world.start();
    SmallManager small (world);
    auto& m = small.manager;
    RecordingPresetListener listener;

    auto file = world.user.getChildFile ("Keep.qzpreset");
    // The good copy is saved before the listener is attached, so its notifications are not
    // counted.
    ASSERT_TRUE (m.getFileOperations().savePreset (file));
    const auto good = file.loadFileAsString();
    listener.listenTo (m);
    listener.calls.clear();
    // A value of 550 characters makes the saved file far larger than 64 bytes, so the limited
    // write must fail.
    small.alpha.value = juce::String::repeatedString ("long value ", 50);

    // Writes past 64 bytes fail while the limit holds.
    const auto saved = [&]
    {
        // The limit lives only inside the lambda, so it is lifted again before the file is read
        // back below.
        ScopedFileSizeLimit limit (64);
        return m.getFileOperations().savePreset (file);
    }();

    EXPECT_FALSE (saved);
    EXPECT_EQ (file.loadFileAsString(), good);
    EXPECT_TRUE (listener.calls.isEmpty()) << listener.calls.joinIntoString ("\n");
    // Still one file: the failed write left no temporary beside Keep.qzpreset.
    EXPECT_EQ (world.user.getNumberOfChildFiles (juce::File::findFiles, "*"), 1);

    // Outside the roots, or onto a folder: refused before anything is written.
    auto outside = world.folders.root.getChildFile ("outside.qzpreset");
    EXPECT_FALSE (m.getFileOperations().savePreset (outside));
    EXPECT_FALSE (outside.exists());
    // The ".." is resolved first, so this path, which leads out of the user folder, is refused
    // like the one above.
    EXPECT_FALSE (m.getFileOperations().savePreset (world.user.getChildFile ("../outside.qzpreset")));
    world.user.getChildFile ("dir.qzpreset").createDirectory();
    // A folder bearing the preset extension is refused, not replaced.
    EXPECT_FALSE (m.getFileOperations().savePreset (world.user.getChildFile ("dir.qzpreset")));
    EXPECT_TRUE (listener.calls.isEmpty());
    listener.stopListening();
}

TEST (PresetFiles, ASaveLoadsAgainInEveryScriptOrFailsWithItsReasonAndKeepsTheFile)
{
    PresetWorld world;
    world.start();
    auto& m = world.manager();
    using corvel::presetfile::Refusal;
    // Repeats a UTF-8 snippet; with the counts below the descriptions run into tens of thousands
    // of bytes.
    auto repeated = [] (const char* utf8, int times) { return juce::String::repeatedString (juce::String::fromUTF8 (utf8), times); };

    // A lone surrogate (a host's or a paste's) is no character: the replacement character
    // stands for it.
    const auto lone = [] (juce::juce_wchar c) { return juce::String::charToString (c); };
    const auto replacement = juce::String::fromUTF8 ("\xef\xbf\xbd");

    // An empty readBack means the description must come back exactly as it was set.
    struct Case { const char* what; juce::String description; Refusal refusal; juce::String readBack = {}; };
    const Case cases[] = {
        { "lone surrogates", lone (0xd800) + "a" + lone (0xdfff) + lone (0xdbff), Refusal::none, replacement + "a" + replacement + replacement },
        { "Cyrillic", repeated ("\xd1\x8f", 6000), Refusal::none },
        { "Chinese", repeated ("\xe4\xb8\xad", 20000), Refusal::none },
        { "Arabic and emoji", repeated ("\xd8\xb9\xf0\x9f\x98\x80 ", 10000), Refusal::none },
        { "Greek, Latin and lines", repeated ("\xce\xb1\xce\xb2 ab\n", 2000), Refusal::none },
        // Each line end of one value makes JUCE's parser read the value again: seconds.
        { "30,000 lines", repeated ("line\n", 30000), Refusal::notXml },
        { "100,000 ampersands", repeated ("&", 100000), Refusal::notXml },
        { "larger than a preset may be", repeated ("x", (int) corvel::presetfile::maxFileBytes), Refusal::tooLarge },
    };

    // A first good save, so every failed case below has a file whose bytes must stay unchanged.
    const auto file = world.user.getChildFile ("Long Description.qzpreset");
    ASSERT_TRUE (m.getFileOperations().savePreset (file));
    auto kept = file.loadFileAsString();

    for (auto& c : cases)
    {
        m.getCurrentPreset().setPresetInfo ("Ann", c.description);
        // Sentinels that neither outcome leaves in place, so the checks below show the call wrote
        // both outputs.
        int error = -1;
        auto unreadable = Refusal::missing;
        const auto saved = m.getFileOperations().savePreset (file, &error, &unreadable);
        // A save succeeds exactly when the case expects no refusal, and the refusal reported must
        // match the case.
        EXPECT_EQ (saved, c.refusal == Refusal::none) << c.what;
        EXPECT_EQ (unreadable, c.refusal) << c.what;

        if (saved)
        {
            // Read from the file by the lists' quick read and by the load's checks, characters
            // beyond ASCII as UTF-8.
            const auto description = c.readBack.isNotEmpty() ? c.readBack : c.description;
            const auto summary = m.getChecker().readPresetSummary (file);
            EXPECT_TRUE (summary.valid) << c.what;
            EXPECT_TRUE (summary.description == description) << c.what;
            const auto checked = m.getChecker().checkPresetFile (file);
            ASSERT_NE (checked.root, nullptr) << c.what;
            EXPECT_TRUE (m.getChecker().readDescription (*checked.root) == description) << c.what;
            // A successful save also makes the saved file the current preset's path.
            EXPECT_EQ (m.getCurrentPreset().getPath(), file.getFullPathName()) << c.what;
            // The latest good bytes are kept, so a later failed case is compared with the last
            // file actually written.
            kept = file.loadFileAsString();
            EXPECT_TRUE (kept.contains (description.substring (0, 1))) << c.what;
        }
        else
        {
            // A refusal is not an error from the operating system, so the error code is 0, yet the
            // failure text still explains it.
            EXPECT_EQ (error, 0) << c.what;
            EXPECT_TRUE (file.loadFileAsString() == kept) << c.what;
            EXPECT_TRUE (corvel::describeSaveFailure (error, unreadable).isNotEmpty()) << c.what;
        }
    }

    // Only one preset file is left: no failed save left a temporary or a second copy.
    EXPECT_EQ (world.user.getNumberOfChildFiles (juce::File::findFiles, "*.qzpreset"), 1);
}

TEST (Trash, CreatesTheFreedesktopFoldersAndRecordsWhereEachItemCameFrom)
{
    ScopedTestFolders folders;
    const auto trash = folders.userData.getChildFile ("Trash");
    // The trash sits under the test's user data folder and is not created until something is moved
    // into it.
    ASSERT_EQ (corvel::platform::getTrashFolder(), trash);
    ASSERT_FALSE (trash.exists());

    auto folder = folders.root.getChildFile ("my presets");
    folder.createDirectory();
    auto first = folder.getChildFile ("Warm Pad%.qzpreset");
    first.replaceWithText ("one");

    ASSERT_TRUE (corvel::platform::moveToTrash (first));
    EXPECT_FALSE (first.exists());
    EXPECT_EQ (trash.getChildFile ("files/Warm Pad%.qzpreset").loadFileAsString(), "one");

    // The recorded path is percent-encoded: a blank becomes %20 and a percent sign %25, while the
    // file in files/ keeps its own name.
    const auto info = trash.getChildFile ("info/Warm Pad%.qzpreset.trashinfo").loadFileAsString();
    EXPECT_TRUE (info.startsWith ("[Trash Info]\nPath="
                                  + folder.getFullPathName().replace (" ", "%20") + "/Warm%20Pad%25.qzpreset\nDeletionDate="))
        << info;

    // A second item of the same name gets its own name; nothing is overwritten.
    first.replaceWithText ("two");
    ASSERT_TRUE (corvel::platform::moveToTrash (first));
    EXPECT_EQ (trash.getChildFile ("files/Warm Pad%.qzpreset").loadFileAsString(), "one");
    // A clash gets " 2" before the extension, in both files/ and info/, and the first item is left
    // as it was.
    EXPECT_EQ (trash.getChildFile ("files/Warm Pad% 2.qzpreset").loadFileAsString(), "two");
    EXPECT_TRUE (trash.getChildFile ("info/Warm Pad% 2.qzpreset.trashinfo").existsAsFile());

    // Moving an item that does not exist counts as success.
    EXPECT_TRUE (corvel::platform::moveToTrash (folder.getChildFile ("never there")));
}

TEST (Trash, AFailedMoveLeavesTheItemAndNoInfoFile)
{
    ScopedTestFolders folders;
    auto trash = corvel::platform::getTrashFolder();
    trash.createDirectory();
    // A plain file named "files" blocks the move into the trash.
    trash.getChildFile ("files").replaceWithText ("a file where the folder should be");

    auto item = folders.root.getChildFile ("x.qzpreset");
    item.replaceWithText ("keep me");
    EXPECT_FALSE (corvel::platform::moveToTrash (item));
    EXPECT_EQ (item.loadFileAsString(), "keep me");
    // No info record is left for an item that was never moved.
    EXPECT_EQ (trash.getChildFile ("info").getNumberOfChildFiles (juce::File::findFiles), 0);
}

namespace
{
juce::String times (int count, const char* utf8)
{
    return juce::String::repeatedString (juce::String::fromUTF8 (utf8), count);
}

/** A bank below the user folder whose path takes `length` bytes: folders of up to 250 bytes
    made one in another. */
juce::File bankWithPathOfLength (const juce::File& userRoot, int length)
{
    auto bank = userRoot.getChildFile ("Deep");

    while (true)
    {
        EXPECT_TRUE (bank.createDirectory());
        // The extra byte is for the slash before the next folder. With length 4000 and a path of
        // 3000 bytes, left is 999 and a 250-byte folder is added; once left is 250 or less, the
        // last folder makes the path exactly length bytes.
        const int left = length - (int) bank.getFullPathName().getNumBytesAsUTF8() - 1;

        if (left <= 0)
            return bank;

        // Each new folder is a child of the last; createDirectory makes it at the top of the next
        // pass.
        bank = juce::File (bank.getFullPathName() + "/" + juce::String::repeatedString ("d", juce::jmin (250, left)));
    }
}
}

TEST (PresetFiles, LongNamesAreCutByBytesBetweenCharactersSoTheSaveAndItsTemporaryFit)
{
    using corvel::presetfile::NameRefusal;
    PresetWorld world;
    world.start();
    auto& m = world.manager();

    // 255 bytes less the temporary's ".", "_temp", eight hex digits and "_NNN", less
    // ".qzpreset": 228 bytes.
    struct Case { juce::String typed; juce::String saved; };
    // Worked against 228 bytes: a three-byte character fits 76 times (228), a four-byte one 57
    // times, and an eight-byte flag or skin-toned pair 28 times (224; 29 would be 232). "x" with
    // 75 two-part accented letters of three bytes is 226. 227 "a" and a blank fill 228, and the
    // trailing blank is then dropped. "x" with 113 two-byte accents is 227.
    const Case cases[] = {
        { times (80, "\u20ac"), times (76, "\u20ac") },
        { times (128, "\u20ac"), times (76, "\u20ac") },
        { times (70, "\U0001f600"), times (57, "\U0001f600") },
        { times (255, "a"), times (228, "a") },
        // Never before an accent, half a flag or a skin tone; never ending in a blank.
        { "x" + times (114, "e\u0301"), "x" + times (75, "e\u0301") },
        { times (40, "\U0001f1eb\U0001f1f7"), times (28, "\U0001f1eb\U0001f1f7") },
        { times (40, "\U0001f44d\U0001f3fd"), times (28, "\U0001f44d\U0001f3fd") },
        { times (227, "a") + " b", times (227, "a") },
        // One letter under more accents than fit: cut between them rather than refused.
        { "x" + times (300, "\u0301"), "x" + times (113, "\u0301") },
        { "a/b", "ab" },
        { "../x", "x" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.typed.substring (0, 12) + "... (" + juce::String (c.typed.length()) + " characters)");
        // Starts as a refusal so that the check below proves the call reset it to none.
        auto why = NameRefusal::unusable;
        const auto file = m.getRoots().getUserPresetFile ({}, c.typed, &why);
        EXPECT_EQ (why, NameRefusal::none);
        EXPECT_EQ (file.getFileName(), c.saved + ".qzpreset");
        ASSERT_TRUE (m.getFileOperations().savePreset (file));
        EXPECT_TRUE (file.existsAsFile());
        // The saved name plus what the temporary adds must stay within the file-name limit, so
        // that the temporary can be created too.
        EXPECT_LE ((int) file.getFileName().getNumBytesAsUTF8() + corvel::safefiles::temporaryNameExtraBytes,
                   corvel::presetfile::maxFileNameBytes);
    }

    // Banks are cut alike, and the preset lands in the bank so named.
    auto why = NameRefusal::unusable;
    // The bank of 100 three-byte characters is cut to 76 like a preset name, and the preset is
    // named inside the cut bank.
    const auto inBank = m.getRoots().getUserPresetFile (times (100, "\u20ac"), "Lead", &why);
    EXPECT_EQ (why, NameRefusal::none);
    EXPECT_EQ (inBank, world.user.getChildFile (times (76, "\u20ac") + "/Lead.qzpreset"));
    ASSERT_TRUE (m.getFileOperations().savePreset (inBank));
    // 90 four-byte characters are cut to 57, which is 228 bytes.
    EXPECT_EQ (m.getFileOperations().createBank (world.user, times (90, "\U0001f600"), &why), world.user.getChildFile (times (57, "\U0001f600")));
    EXPECT_EQ (why, NameRefusal::none);

    // Names with nothing usable left, and names that no cut makes fit below a deep bank.
    const auto deep = bankWithPathOfLength (world.user, 4000);
    struct Refused { juce::File folder; juce::String typed; NameRefusal refusal; };
    const Refused refused[] = {
        { world.user, "/", NameRefusal::unusable },
        { world.user, "..", NameRefusal::unusable },
        { world.user, ".", NameRefusal::unusable },
        { world.user, "   ", NameRefusal::unusable },
        { world.user, "", NameRefusal::unusable },
        { deep, times (100, "a"), NameRefusal::tooLong },
        // A bank that fits, but no preset would fit in.
        { deep, times (70, "b"), NameRefusal::tooLong },
    };

    for (auto& r : refused)
    {
        SCOPED_TRACE ("\"" + r.typed.substring (0, 12) + "\"");
        // Both start as none, so a refusal seen below can only have been written by the calls.
        auto preset = NameRefusal::none, bank = NameRefusal::none;
        // The preset name and the bank name get the same refusal for the same typed text.
        EXPECT_EQ (m.getRoots().getUserPresetFileIn (r.folder, r.typed, &preset), juce::File());
        EXPECT_EQ (preset, r.refusal);
        EXPECT_EQ (m.getFileOperations().createBank (r.folder, r.typed, &bank), juce::File());
        EXPECT_EQ (bank, r.refusal);
    }

    // Short names still fit down there.
    const auto shortName = m.getRoots().getUserPresetFileIn (deep, "x", &why);
    EXPECT_EQ (why, NameRefusal::none);
    EXPECT_TRUE (m.getFileOperations().savePreset (shortName));
    EXPECT_TRUE (m.getFileOperations().createBank (deep, "b", &why).isDirectory());
}
