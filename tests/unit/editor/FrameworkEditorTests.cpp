/*
 * Tests the editor that the framework builds around the product. It covers how editors share one
 * default look and release it, which looks and child components an editor owns, and how those
 * looks follow the editor's size. It also checks how the size is clamped to the display that shows
 * the editor and then stored on the processor. Finally, it checks how dropped files and clipboard
 * text become a single undoable preset load, or a refusal that gives its reason. Each test makes
 * its own processor inside ScopedTestFolders, and where monitors matter a ScopedDisplays is set up
 * before the editor opens through OpenEditor.
 */
#include "unit/support/EditorTestSupport.h"
#include "unit/support/PresetTestSupport.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/TestSupport.h"

#include "core/presets/PresetFile.h"
#include "core/state/XmlAttributeNames.h"
#include "editor/PluginFooterComponent.h"
#include "editor/PluginHeaderComponent.h"
#include "editor/PresetClipboard.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace shardex::test;
using juce::Rectangle;

namespace
{
/** One different attribute name more than the parser is given, as " a0=\"\" a1=\"\" ...". */
juce::String attributeNamesOverTheCap()
{
    // The names go into a memory stream and come back as one string; each name is distinct because
    // it carries its loop index.
    juce::MemoryOutputStream names;

    // The loop runs from 0 to the cap inclusive, so it writes cap + 1 names. With a cap of 3 it
    // would write a0 to a3, four names, one more than the parser accepts.
    for (int i = 0; i <= corvel::maxDistinctXmlAttributeNames; ++i)
        names << " a" << i << "=\"\"";

    return names.toString();
}
}

TEST (Editor, EditorsShareOneDefaultLookAndTheLastOneToCloseRemovesIt)
{
    ScopedTestFolders folders;
    auto a = corvel::createPluginInstance<ProductWithEditor>();
    auto b = corvel::createPluginInstance<ProductWithEditor>();
    // The default look is fetched again each time it is needed, because which look is the default
    // changes as editors open and close.
    auto defaultLook = [] { return &juce::LookAndFeel::getDefaultLookAndFeel(); };

    // The framework's look is held by every editor (the product's own default look lies over
    // it while an editor is open): one instance, whose count follows the editors.
    OpenEditor first (*a);
    {
        // The probe is itself a reference, so the expected count is the number of open editors
        // plus one: 2 with one editor, 3 with two.
        juce::SharedResourcePointer<corvel::SharedDefaultLookAndFeel> probe;
        EXPECT_EQ (probe.getReferenceCount(), 2);
    }

    OpenEditor second (*b);
    juce::LookAndFeel* framework = nullptr;
    {
        juce::SharedResourcePointer<corvel::SharedDefaultLookAndFeel> probe;
        EXPECT_EQ (probe.getReferenceCount(), 3);
        // The address is kept after the probe is gone, so the test can check after the first close
        // that the same instance remains rather than a new one.
        framework = &probe.get();
    }

    first.close();
    {
        juce::SharedResourcePointer<corvel::SharedDefaultLookAndFeel> probe;
        EXPECT_EQ (probe.getReferenceCount(), 2);
        EXPECT_EQ (&probe.get(), framework);
    }

    second.close();
    // Once the last editor has closed, the default look is no longer a CorvelLookAndFeel.
    EXPECT_EQ (dynamic_cast<corvel::CorvelLookAndFeel*> (defaultLook()), nullptr);
}

TEST (Editor, OwnsItsLooksItsBarsTheHiddenNotesPanelAndTheZeroSizeChild)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductWithEditor>();
    OpenEditor editor (*p);

    // The change log panel draws with the windows look, starts hidden and covers the whole editor.
    EXPECT_EQ (&editor->getChangeLogComponent().getLookAndFeel(), &editor->getWindowsLookAndFeel());
    EXPECT_FALSE (editor->getChangeLogComponent().isVisible());
    EXPECT_EQ (editor->getChangeLogComponent().getBounds(), editor->getLocalBounds());
    EXPECT_NE (editor->resizableCorner, nullptr);

    // The about-and-preferences look highlights its menus in its accent.
    auto& about = editor->getAboutAndPrefsLookAndFeel();
    EXPECT_EQ (about.findColour (juce::PopupMenu::highlightedBackgroundColourId), about.findColour (corvel::colourIds::accent));

    // The child is found by its component name; the test requires it to be visible with empty
    // bounds.
    juce::Component* workaround = nullptr;
    for (auto* child : editor->getChildren())
        if (child->getName() == "dialogWorkaroundTb")
            workaround = child;

    ASSERT_NE (workaround, nullptr);
    EXPECT_TRUE (workaround->isVisible());
    EXPECT_TRUE (workaround->getBounds().isEmpty());

    // The bars as the product lays them out: header 0.1 and footer 0.055 of the height.
    EXPECT_EQ (editor->getHeader().getBounds(), Rectangle<int> (0, 0, 1100, 58));
    // At the opening size of 1100 by 579, the header is 0.1 × 579 ≈ 58 high at the top. The footer
    // is 0.055 × 579 ≈ 32 high, so it starts at 579 − 32 = 547.
    EXPECT_EQ (editor->getFooter().getBounds(), Rectangle<int> (0, 547, 1100, 32));

    // The looks follow the editor's size.
    editor->setSize (950, 500);
    // The casts give access to the editorWidth and editorHeight fields that the resize is expected
    // to update on each look, including the header's.
    for (corvel::CorvelLookAndFeel* look : { (corvel::CorvelLookAndFeel*) &editor->getWindowsLookAndFeel(),
                                             (corvel::CorvelLookAndFeel*) &editor->getAboutAndPrefsLookAndFeel(),
                                             (corvel::CorvelLookAndFeel*) &editor->getHeader().getLookAndFeel() })
    {
        EXPECT_EQ (look->editorWidth, 950);
        EXPECT_EQ (look->editorHeight, 500);
    }
}

TEST (Editor, KeepsInsideTheDisplayAndStoresOnlyASizeThatSettledThere)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductWithEditor>();

    struct Case { Rectangle<int> display; int storedWidth, storedHeight, width, height; const char* what; };
    // A stored width of -1 or an oversize width is not kept. In the second case, a display 500
    // high gives a height of 500 − 100 = 400 and a width of about 400 × 1.9 = 760.
    const Case cases[] = {
        { { 0, 0, 1400, 900 }, 1500, 789, 1390, 732, "too wide: the display less 10, the height by the ratio" },
        { { 0, 0, 1400, 500 }, -1, -1, 760, 400, "too high: the display less 100, the width by the ratio" },
        { { 0, 0, 1920, 1080 }, 1500, 789, 1500, 789, "fits" },
        { { 0, 0, 320, 200 }, -1, -1, 310, 163, "a screen below the minimum size: the maximum stays at the minimum" },
    };

    for (const auto& c : cases)
    {
        ScopedDisplays screen ({ makeDisplay (c.display) });
        p->setEditorSize (c.storedWidth, c.storedHeight);
        OpenEditor editor (*p);
        EXPECT_EQ (editor->getWidth(), c.width) << c.what;
        EXPECT_EQ (editor->getHeight(), c.height) << c.what;
        // The maximum is the display's width and its height less 90, with a floor of 300 by 150; a
        // 320 by 200 display gives 320 by jmax (150, 110) = 150.
        EXPECT_EQ (editor->getSizeConstrainer().getMaximumWidth(), juce::jmax (300, c.display.getWidth())) << c.what;
        EXPECT_EQ (editor->getSizeConstrainer().getMaximumHeight(), juce::jmax (150, c.display.getHeight() - 90)) << c.what;
        // The processor now holds the clamped size, not the size that was stored before the editor
        // opened.
        EXPECT_EQ (p->getEditorWidth(), c.width) << c.what;
        EXPECT_EQ (p->getEditorHeight(), c.height) << c.what;
    }

    // Without any display (no X server) the size is left as it is, and stored.
    ScopedDisplays none ({});
    // This editor opens with the size the last case left on the processor.
    OpenEditor editor (*p);
    editor->setSize (3000, 1579);
    EXPECT_EQ (editor->getWidth(), 3000);
    EXPECT_EQ (p->getEditorWidth(), 3000);
    // With no display the maximum width falls back to 4000, so a width of 3000 is left as it is.
    EXPECT_EQ (editor->getSizeConstrainer().getMaximumWidth(), 4000);
}

TEST (Editor, TheDisplayIsTheOneShowingTheEditorNotTheOneAtItsPlaceInItsWindow)
{
    // A plug-in editor sits at (0, 0) of the host's window; that window is on a second,
    // smaller monitor right of the first.
    ScopedTestFolders folders;
    ScopedDisplays monitors ({ makeDisplay ({ 0, 0, 1920, 1080 }), makeDisplay ({ 1920, 0, 1280, 800 }, 1.0, false) });
    auto p = corvel::createPluginInstance<ProductWithEditor>();
    OpenEditor editor (*p);

    juce::Component hostWindow;
    // The host window's origin at (2000, 40) lies on the second monitor, so the editor at (0, 0)
    // inside it is shown there. Its own position, read alone, would fall on the first monitor.
    hostWindow.setBounds (2000, 40, 1600, 900);
    hostWindow.addAndMakeVisible (*editor);
    editor->setTopLeftPosition (0, 0);
    editor->setSize (1500, 789);

    // The editor is clamped by the second monitor: 1280 − 10 = 1270 wide and about 1270 / 1.9 =
    // 668 high. The first monitor's 1920 would have let 1500 stand.
    EXPECT_EQ (editor->getWidth(), 1270);
    EXPECT_EQ (editor->getHeight(), 668);
    EXPECT_EQ (editor->getSizeConstrainer().getMaximumWidth(), 1280);
    // The editor is removed before hostWindow is destroyed at the end of the scope; hostWindow,
    // declared after the editor, goes first.
    hostWindow.removeChildComponent (editor.get());
}

TEST (Editor, ASizeSetFromCodeIsNotTheDefaultSizeOfNewInstances)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductWithEditor>();
    OpenEditor editor (*p);
    editor->setSize (800, 421);

    EXPECT_EQ (p->getEditorWidth(), 800);
    // A size set in code changes the processor's editor size but writes neither defaultWidth nor
    // defaultHeight into its settings.
    EXPECT_FALSE (p->getSettings()->containsKey ("defaultWidth"));
    EXPECT_FALSE (p->getSettings()->containsKey ("defaultHeight"));
}

TEST (Editor, ADroppedPresetLoadsAsOneUndoableStepWhenItComesFirst)
{
    EditorPresetWorld world;
    const auto preset = writePreset (world.user.getChildFile ("Dropped.qzpreset"), "dry=\"-10\"");
    const auto wave = world.folders.root.getChildFile ("loop.wav");
    wave.replaceWithText ("RIFF");
    auto& p = world.start();
    OpenEditor editor (p);
    const auto dryBefore = world.value ("dry");
    // This precondition makes sure that loading the preset visibly changes dry.
    ASSERT_NE (dryBefore, -10.0f);

    struct Case { juce::StringArray files; bool accepted; };
    // A drag is accepted only when its first path is a preset file. A wave file first, an empty
    // list and a bare file name are all refused.
    for (const auto& c : { Case { { wave.getFullPathName(), preset.getFullPathName() }, false },
                           Case { {}, false },
                           Case { { "Dropped.qzpreset" }, false },  // not a path
                           Case { { preset.getFullPathName(), wave.getFullPathName() }, true } })
    {
        EXPECT_EQ (editor->isInterestedInFileDrag (c.files), c.accepted) << c.files.joinIntoString (", ");
        // A refused list dropped all the same (a host that does not ask first) loads nothing.
        editor->filesDropped (c.files, 10, 10);
    }

    // Only the last drop loaded.
    EXPECT_FLOAT_EQ (world.value ("dry"), -10.0f);
    EXPECT_EQ (world.manager().getCurrentPreset().getPath(), preset.getFullPathName());

    // A single undo puts dry back, which shows the whole load was one transaction.
    ASSERT_TRUE (p.getUndoManager().undo());
    EXPECT_FLOAT_EQ (world.value ("dry"), dryBefore);
}

TEST (Editor, APresetDroppedFromAnywhereLoadsAsOneUndoableStepAndARefusalSaysWhy)
{
    EditorPresetWorld world;
    const auto downloads = world.folders.root.getChildFile ("Downloads");
    const auto preset = writePreset (downloads.getChildFile ("Shared.qzpreset"), "dry=\"-10\"");
    auto& p = world.start();
    OpenEditor editor (p);
    auto& m = world.manager();
    const auto dryBefore = world.value ("dry");
    ASSERT_NE (dryBefore, -10.0f);
    // The history is cleared so the count below sees only the drop's own step.
    p.getUndoManager().clearUndoHistory();

    editor->filesDropped ({ preset.getFullPathName() }, 10, 10);
    EXPECT_FLOAT_EQ (world.value ("dry"), -10.0f);
    EXPECT_EQ (editor->getRefusalNotice(), nullptr);
    EXPECT_EQ (p.getUndoManager().getUndoDescriptions().size(), 1);
    EXPECT_TRUE (m.getCurrentPreset().getPath().isEmpty()) << "a file outside the preset folders never becomes the one a save writes";
    ASSERT_TRUE (p.getUndoManager().undo());
    EXPECT_FLOAT_EQ (world.value ("dry"), dryBefore);

    // Refused, each with its reason; nothing changes.
    const auto pipe = downloads.getChildFile ("Pipe.qzpreset");
    // A named pipe has the preset extension but is not a regular file; mkfifo returns 0 on
    // success.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);
    const auto other = downloads.getChildFile ("Other.qzpreset");
    other.replaceWithText ("<Other><PARAMS dry=\"-10\"/></Other>");
    const auto broken = downloads.getChildFile ("Broken.qzpreset");
    broken.replaceWithText ("<Shardex><PARAMS dry=");
    const auto huge = downloads.getChildFile ("Huge.qzpreset");
    {
        juce::FileOutputStream out (huge);
        // The file is one byte past the size limit, all spaces.
        out.writeRepeatedByte (' ', (size_t) corvel::presetfile::maxFileBytes + 1);
    }
    // The raw bytes are built into a std::string so they reach fromUTF8 unchanged.
    const std::string badName = downloads.getFullPathName().toStdString() + "/Pr\xe0\x81\xa1set.qzpreset";
    const auto flooded = downloads.getChildFile ("Flooded.qzpreset");
    flooded.replaceWithText ("<Shardex><PARAMS dry=\"-10\"" + attributeNamesOverTheCap() + "/></Shardex>");

    struct Case { juce::String path; const char* reason; };
    const Case cases[] = {
        { pipe.getFullPathName(), "It is not a regular file." },
        { other.getFullPathName(), "It is not a preset of this plug-in." },
        { broken.getFullPathName(), "It is not a well-formed preset." },
        { huge.getFullPathName(), "It is too large to be a preset." },
        { downloads.getChildFile ("Gone.qzpreset").getFullPathName(), "The file is not there any more." },
        { flooded.getFullPathName(), "It names more than 8192 different attributes." },
        // As JUCE makes a dropped path of whatever bytes the system hands over.
        { juce::String::fromUTF8 (badName.data(), (int) badName.size()), "Its name is not valid UTF-8 text." },
    };

    for (auto& c : cases)
    {
        // The drag check accepts every path here, including the missing Gone file, so each refusal
        // comes from the load itself.
        ASSERT_TRUE (editor->isInterestedInFileDrag ({ c.path })) << c.reason;
        editor->filesDropped ({ c.path }, 10, 10);
        auto* notice = editor->getRefusalNotice();
        ASSERT_NE (notice, nullptr) << c.reason;
        EXPECT_EQ (notice->getName(), "The preset was not loaded");
        EXPECT_EQ (notice->getMessage(), c.reason);
        EXPECT_FLOAT_EQ (world.value ("dry"), dryBefore) << c.reason;
    }

    // None of the refusals left an undo step behind.
    EXPECT_FALSE (p.getUndoManager().canUndo());
}

TEST (Editor, APasteThatIsRefusedOrTooLargeForTheClipboardSaysWhy)
{
    EditorPresetWorld world;
    auto& p = world.start();
    auto& m = world.manager();
    auto& undo = p.getUndoManager();
    // This is the full state text of the current preset, the one paste below that must succeed.
    const auto whole = corvel::presetclipboard::getStateText (m.getCurrentPreset());
    const auto tag = p.getStateRootTag();
    const std::string overlong ("<Shardex \xe0\x81\xa1=\"1\"/>");

    struct Case { juce::String text; const char* reason; };
    // Text exactly readLimitBytes long counts as more than can be pasted. A root with the right
    // tag holding only PARAMS is refused as part of a preset.
    const Case cases[] = {
        { {}, "The clipboard is empty, or holds more than can be pasted." },
        { juce::String::repeatedString ("x", corvel::presetclipboard::readLimitBytes), "The clipboard holds more than can be pasted." },
        { juce::String::fromUTF8 (overlong.data(), (int) overlong.size()), "It is not valid UTF-8 text." },
        { "hello", "It is not a well-formed preset." },
        { "<Other/>", "It is not a preset of this plug-in." },
        { "<" + tag + "><PARAMS dry=\"-10\"/></" + tag + ">", "It is only part of a preset." },
        { "<" + tag + "><PARAMS" + attributeNamesOverTheCap() + "/></" + tag + ">", "It names more than 8192 different attributes." },
    };

    // pasteText returns the refusal reason as text, and an empty string when the paste loaded.
    for (auto& c : cases)
        EXPECT_EQ (corvel::presetclipboard::pasteText (m.getChecker(), m.getCurrentPreset(), undo, c.text), c.reason) << c.text.substring (0, 60);

    EXPECT_FALSE (undo.canUndo());
    EXPECT_EQ (corvel::presetclipboard::pasteText (m.getChecker(), m.getCurrentPreset(), undo, whole), "");
    EXPECT_TRUE (undo.canUndo());
}
