#include "unit/support/SplintPromptTestSupport.h"

#include "core/presets/PresetFile.h"
#include "editor/PluginEditor.h"
#include "editor/PluginFooterComponent.h"
#include "editor/PluginHeaderComponent.h"
#include "modulation_ui/ModulationsComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

using corvel::SplintPresetConverterComponent;
using namespace shardex::test;

namespace
{
/** Clicks a button as the user would and runs the click's message and those queued before it,
    nothing posted later: a pump of fixed length could also deliver the end of an import the
    click started, which in a Release build takes about 20 ms. */
void click (juce::Button& button)
{
    button.triggerClick();
    auto markerRan = std::make_shared<bool> (false);
    ASSERT_TRUE (juce::MessageManager::callAsync ([markerRan] { *markerRan = true; }));
    const auto end = juce::Time::getMillisecondCounter() + 5000;

    // A loop of no length dispatches one event source's messages, or waits a millisecond.
    while (! *markerRan && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (0);

    ASSERT_TRUE (*markerRan);
}

juce::String boundsText (juce::Rectangle<int> r)
{
    return r.toString();
}

/** The editor's area between its header and footer bars. */
juce::Rectangle<int> mainArea (OpenProductEditor& open)
{
    auto& editor = dynamic_cast<corvel::PluginEditor&> (*open.editor);
    const auto top = editor.getHeader().getBottom();
    return { 0, top, editor.getWidth(), editor.getFooter().getY() - top };
}

/** Where the component lies in the editor. */
juce::Rectangle<int> inEditor (OpenProductEditor& open, juce::Component& c)
{
    return open.editor->getLocalArea (&c, c.getLocalBounds());
}

/** Remembers whether every userListChanged came on the message thread. */
struct UserListWatcher : RecordingPresetListener
{
    void userListChanged (corvel::PresetFileManager& m) override
    {
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        RecordingPresetListener::userListChanged (m);
    }

    bool onMessageThread = true;
};
}

TEST (SplintImportPrompt, SitsInTheMainAreaAndLaysOutItsDialogAndTickBox)
{
    struct Place { juce::Rectangle<int> area; const char* prompt; };

    for (auto c : { Place { { 0, 0, 1054, 400 }, "263 100 527 160" }, Place { { 0, 58, 1100, 489 }, "275 180 550 195" },
                    Place { { 10, 20, 301, 151 }, "85 57 150 60" }, Place { { 0, 0, 3, 2 }, "0 0 1 0" } })
        EXPECT_EQ (boundsText (SplintPresetConverterComponent::getBoundsInMainArea (c.area)), c.prompt) << c.area.toString();

    EditorSplintWorld world;
    auto& p = world.start();
    InstalledFrameworkLook look;
    SplintPresetConverterComponent prompt (p, world.manager().getLists());

    // A 5-pixel margin at the bottom, a strip of 16 % of the rest for the tick box (left
    // half), the dialog above it after a top margin of the same height.
    struct Layout { int w, h; const char* dialog; const char* tickBox; };

    for (auto c : { Layout { 527, 160, "0 24 527 107", "5 131 259 24" }, Layout { 550, 195, "0 30 550 130", "5 160 270 30" },
                    Layout { 9, 10, "0 0 9 5", "5 5 0 0" }, Layout { 40, 4, "0 0 40 0", "5 0 15 0" } })
    {
        prompt.setSize (c.w, c.h);
        EXPECT_EQ (boundsText (prompt.getDialog().getBounds()), c.dialog) << c.w << " x " << c.h;
        EXPECT_EQ (boundsText (prompt.getDontAskAgainBox().getBounds()), c.tickBox) << c.w << " x " << c.h;
    }
}

TEST (SplintImportPrompt, TheEditorOffersItOverThePanelsOnlyWhenThereIsSomethingToImport)
{
    InstalledFrameworkLook look;
    EditorSplintWorld world;
    writeSplintPreset (world.splint.getChildFile ("A.qzpreset"));
    writeSplintPreset (world.splint.getChildFile ("Bank/B.qzpreset"));

    // Links out of the folder are never walked: the search ends as quickly as without them.
    for (auto* target : { "/proc/self", "/" })
        ASSERT_EQ (::symlink (target, world.splint.getChildFile (juce::String ("link") + (target[1] == 0 ? "" : "proc"))
                                          .getFullPathName().toRawUTF8()), 0);

    auto& p = world.start();
    ASSERT_TRUE (p.getLocalisation().setLanguage ("fr"));

    {
        OpenProductEditor open (p);
        auto* prompt = open.prompt();
        ASSERT_NE (prompt, nullptr);

        // Looked for on a worker: the editor is there at once, the prompt once something is found.
        EXPECT_TRUE (prompt->isSearching());
        EXPECT_FALSE (prompt->isVisible());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return prompt->isVisible(); }));
        EXPECT_FALSE (prompt->isSearching());
        auto& panel = dynamic_cast<ShardexEditor&> (*open.editor).getMainPanel();
        const auto& children = panel.getChildren();
        EXPECT_EQ (children.indexOf (prompt), children.size() - 2);
        EXPECT_EQ (children.getLast(), &panel.getModulationsPanel()) << "only the modulation area lies above the prompt";

        EXPECT_EQ (&prompt->getLookAndFeel(), &dynamic_cast<corvel::PluginEditor&> (*open.editor).getWindowsLookAndFeel())
            << "the editor's windows look";
        EXPECT_EQ (prompt->getCandidates().size(), 2);
        EXPECT_EQ (inEditor (open, *prompt), SplintPresetConverterComponent::getBoundsInMainArea (mainArea (open)));

        // In the interface language, the tick box followed by a full stop.
        EXPECT_EQ (prompt->getDialog().getMessageLabel().getText(),
                   juce::String::fromUTF8 ("Voulez-vous importer vos pr\u00e9r\u00e9glages Splint\u00a0?"));
        EXPECT_EQ (prompt->getDialog().getFirstButton().getButtonText(), "non");
        EXPECT_EQ (prompt->getDialog().getSecondButton().getButtonText(), "oui");
        EXPECT_EQ (prompt->getDontAskAgainBox().getButtonText(), "Ne plus me demander.");
        EXPECT_FALSE (prompt->getDontAskAgainBox().getToggleState());

        open.editor->setSize (1300, 684);
        EXPECT_EQ (inEditor (open, *prompt), SplintPresetConverterComponent::getBoundsInMainArea (mainArea (open)));
    }

    // Declined for good: made, never shown.
    p.getSettings()->setValue (corvel::splintoffer::dontImportKey, "1");
    {
        OpenProductEditor open (p);
        ASSERT_NE (open.prompt(), nullptr);
        EXPECT_FALSE (open.prompt()->isVisible());
    }

    // Nothing to import: not shown, and Splint's folder is made all the same.
    EditorSplintWorld empty;
    auto& other = empty.start();
    empty.splint.deleteRecursively();
    OpenProductEditor open (other);
    ASSERT_NE (open.prompt(), nullptr);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! open.prompt()->isSearching(); }));
    EXPECT_FALSE (open.prompt()->isVisible());
    EXPECT_TRUE (empty.splint.isDirectory());
}

// Either answer stores the tick box ("1" ticked: never ask again) and hides the prompt; only
// "yes" imports.
TEST (SplintImportPrompt, EitherAnswerStoresTheTickBoxAndHidesThePrompt)
{
    struct Case { bool yes, ticked; const char* stored; bool imports; };

    for (auto c : { Case { false, true, "1", false }, Case { true, false, "0", true }, Case { false, false, "0", false },
                    Case { true, true, "1", true } })
    {
        SCOPED_TRACE (juce::String (c.yes ? "yes" : "no") + (c.ticked ? ", ticked" : ", not ticked"));
        InstalledFrameworkLook look;
        EditorSplintWorld world;
        writeSplintPreset (world.splint.getChildFile ("A.qzpreset"));
        auto& p = world.start();
        SplintPresetConverterComponent prompt (p, world.manager().getLists());
        ASSERT_TRUE (prompt.offerImport (look.look));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return prompt.isVisible(); }));

        prompt.getDontAskAgainBox().setToggleState (c.ticked, juce::dontSendNotification);
        auto& dialog = prompt.getDialog();
        click (c.yes ? dialog.getSecondButton() : dialog.getFirstButton());

        EXPECT_EQ (answerStored (p), c.stored);
        EXPECT_FALSE (prompt.isVisible());
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! prompt.isImporting(); }));
        EXPECT_EQ (world.user.getChildFile ("A.qzpreset").existsAsFile(), c.imports);
    }
}

TEST (SplintImportPrompt, YesImportsBehindAProgressWindowThenTheUserListIsRescanned)
{
    InstalledFrameworkLook look;
    EditorSplintWorld world;
    writeSplintPreset (world.splint.getChildFile ("One.qzpreset"));
    writeSplintPreset (world.splint.getChildFile ("Bank/Two.qzpreset"));

    // Enough presets that the import outlasts a click's message.
    for (int i = 0; i < 150; ++i)
        writeSplintPreset (world.splint.getChildFile ("More/P" + juce::String (i) + ".qzpreset"));

    auto& p = world.start();
    UserListWatcher watcher;
    watcher.listenTo (world.manager());

    {
        OpenProductEditor open (p);
        auto* prompt = open.prompt();
        ASSERT_TRUE (prompt != nullptr && pumpMessagesUntil ([&] { return prompt->isVisible(); }));
        click (prompt->getDialog().getSecondButton());

        // Modal over the editor while the worker runs, titled in English whatever the
        // language, its bar following the import.
        ASSERT_TRUE (prompt->isImporting());
        auto* window = prompt->getProgressWindow();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getName(), "Importing your Splint Presets...");
        EXPECT_TRUE (window->isCurrentlyModal (false));
        EXPECT_TRUE (open.editor->isCurrentlyBlockedByAnotherModalComponent());
        EXPECT_NE (window->getProgressBar(), nullptr);
        EXPECT_EQ (window->getNumButtons(), 0) << "no cancel button";
        pumpMessagesUntil ([&] { return prompt->getProgressWindow() == nullptr || window->getShownProgress() > 0.0; });
        EXPECT_TRUE (prompt->getProgressWindow() == nullptr || window->getShownProgress() > 0.0);

        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! prompt->isImporting(); }));
        EXPECT_EQ (prompt->getProgressWindow(), nullptr);
        EXPECT_EQ (prompt->getFailureNotice(), nullptr) << "nothing failed, nothing to say";
        EXPECT_FALSE (open.editor->isCurrentlyBlockedByAnotherModalComponent());
    }

    watcher.stopListening();
    EXPECT_EQ (watcher.calls.joinIntoString (","), "L:userList");
    EXPECT_TRUE (watcher.onMessageThread);

    EXPECT_EQ (world.manager().getLists().getUserList().size(), 152);

    for (auto* name : { "One.qzpreset", "Bank/Two.qzpreset" })
    {
        const auto file = world.user.getChildFile (name);
        EXPECT_TRUE (world.manager().getChecker().isValidPresetFile (file)) << name;
        EXPECT_TRUE (world.manager().getLists().getUserList().contains (file.getFullPathName())) << name;
    }
}

TEST (SplintImportPrompt, FailuresAreToldOnceWhenTheProgressWindowCloses)
{
    InstalledFrameworkLook look;
    EditorSplintWorld world;
    writeSplintPreset (world.splint.getChildFile ("Good.qzpreset"));
    world.splint.getChildFile ("Broken.qzpreset").replaceWithText ("<Splint><PARAMS drive=");
    world.splint.getChildFile ("Other.qzpreset").replaceWithText ("<Other/>");
    auto& p = world.start();
    SplintPresetConverterComponent prompt (p, world.manager().getLists());
    ASSERT_TRUE (prompt.offerImport (look.look));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return prompt.isVisible(); }));

    click (prompt.getDialog().getSecondButton());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! prompt.isImporting(); }));
    EXPECT_EQ (prompt.getProgressWindow(), nullptr);

    // How many, where, and which, below the Splint folder.
    auto* notice = prompt.getFailureNotice();
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->getMessage(), "2 of your Splint presets could not be imported. They are in " + world.splint.getFullPathName()
                                         + "\nBroken.qzpreset\nOther.qzpreset");
    EXPECT_EQ (notice->getName(), "");
    EXPECT_TRUE (notice->isCurrentlyModal (false));
    EXPECT_EQ (&notice->getLookAndFeel(), &prompt.getLookAndFeel());
    EXPECT_TRUE (world.user.getChildFile ("Good.qzpreset").existsAsFile());

    // Its one button closes it, and it goes.
    ASSERT_EQ (notice->getNumButtons(), 1);
    EXPECT_EQ (notice->getButton (0)->getButtonText(), "OK");
    click (*notice->getButton (0));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return prompt.getFailureNotice() == nullptr; }));

    // Answered: the failures are not offered again while they stay as they are.
    SplintPresetConverterComponent again (p, world.manager().getLists());
    ASSERT_TRUE (again.offerImport (look.look));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! again.isSearching(); }));
    EXPECT_FALSE (again.isVisible());
}

TEST (SplintImportPrompt, ClosingTheEditorStopsTheImportAndListsWhatItConverted)
{
    InstalledFrameworkLook look;
    EditorSplintWorld world;

    for (int i = 0; i < 400; ++i)
        writeSplintPreset (world.splint.getChildFile ("P" + juce::String (i) + ".qzpreset"),
                           R"(drive="40" crush="30" wet="-3" lowpassFreq="900" lowpassRes="0.4" driveModDepth="10")");

    auto& p = world.start();
    auto written = [&] { return corvel::presetfile::findFiles (world.user, ".qzpreset"); };
    // JUCE's timer thread, once something starts it, lives as long as the process: the
    // worker is one of the others.
    const auto threadsButTheTimer = [] { return countThreads() - countThreadsNamed ("JUCE Timer"); };
    const auto threadsBefore = threadsButTheTimer();
    juce::Array<juce::File> afterClose;

    {
        OpenProductEditor open (p);
        auto* prompt = open.prompt();
        ASSERT_TRUE (prompt != nullptr && pumpMessagesUntil ([&] { return prompt->isVisible(); }));
        click (prompt->getDialog().getSecondButton());
        ASSERT_TRUE (prompt->isImporting());

        for (int i = 0; i < 5000 && written().isEmpty(); ++i)
            juce::Thread::sleep (1);

        open.close();
        afterClose = written();
    }

    // Stopped part of the way: once the worker is gone, at most the preset it had in hand was
    // added, and what was written is complete and listed.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return threadsButTheTimer() <= threadsBefore; }, 10000)) << "the import runs on";
    EXPECT_LE (written().size(), afterClose.size() + 1);
    EXPECT_GT (afterClose.size(), 0);
    EXPECT_LT (afterClose.size(), 400);
    EXPECT_EQ (world.manager().getLists().getUserList().size(), afterClose.size());

    for (auto& f : afterClose)
        EXPECT_TRUE (world.manager().getChecker().isValidPresetFile (f)) << f.getFullPathName();
}
