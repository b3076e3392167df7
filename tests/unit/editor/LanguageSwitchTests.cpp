#include "unit/support/ComponentPath.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/MatrixConnections.h"
#include "unit/support/PresetTestSupport.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/RecordingPeer.h"
#include "unit/support/ShownTextsWalk.h"
#include "unit/support/ThemedEditor.h"
#include "unit/support/TestSupport.h"
#include "unit/support/UndoTestSupport.h"
#include "unit/support/UiStateWalk.h"

#include "controls/SplintPresetConverterComponent.h"
#include "editor/PluginFooterComponent.h"
#include "editor/PluginWindowsHolder.h"
#include "editor/ShardexEditor.h"
#include "editor/ShardexPrefsComp.h"
#include "modulation_ui/EnvControlsComponent.h"
#include "modulation_ui/ModulationsComponent.h"
#include "panels/ShardexMainComponent.h"
#include "panels/WaveCrusherComponent.h"
#include "presets_ui/CreateBankComponent.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace shardex::test;

namespace
{
/** An instance with something in every part of the editor: a user preset loaded (the header
    names it, the browser lists it), the frequency processor in ring mode, and connections
    enough to fill both columns, the last one empty ("source", "target"). */
struct SwitchWorld
{
    SwitchWorld()
    {
        writePreset (world.user.getChildFile ("Pads/Warm.qzpreset"));
        world.start();
        processor().getLocalisation().setLanguage ("en");
        world.manager().getCurrentPreset().loadPresetFile (world.user.getChildFile ("Pads/Warm.qzpreset"), nullptr);

        auto& mode = processor().getFreqProcessor().getParameters().mode;
        mode.setValueNotifyingHost (1.0f);

        auto& matrix = processor().getModulationMatrix();
        const auto sources = matrix.getSourceNames(), destinations = matrix.getDestinationIDs();

        for (int i = 0; i < 7; ++i)
            connectThroughMatrix (matrix, sources[i % sources.size()], destinations[5 * i], 0.5, i % 2 == 0 ? -0.3 : 0.0);

        matrix.addEmptyConnection();

        // The tree's own write-out of the mode (through the undo manager, on its timer) lands
        // now, not between the two looks at the history around a switch.
        letTheTreeWriteOut (processor());
    }

    ~SwitchWorld() { processor().getLocalisation().setLanguage ("en"); }

    ProductWithEditor& processor() { return *world.processor; }

    EditorPresetWorld world;
};

ShardexPrefsComp& preferencesPageOf (ShardexEditor& editor)
{
    return dynamic_cast<ShardexPrefsComp&> (*editor.getWindowsHolder().getAboutAndPrefsTabs().getTabContentComponent (0));
}

ShardexEditor& productOf (OpenEditor& open)
{
    return dynamic_cast<ShardexEditor&> (*open.get());
}

/** What a musician may have open at once: an overlay on an effect panel and one on the
    envelope, a modulator enlarged, the right connection column scrolled, the Splint offer, the
    release notes, and the presets browser on its user tab with a search, the save window with
    a name typed and its new-bank panel open, the freezer, and both save questions. */
void openEverything (ShardexEditor& editor)
{
    editor.setSize (1100, 579);
    auto& main = editor.getMainPanel();
    main.getWaveCrusherPanel().openSettings();
    main.getImportPrompt().setVisible (true);

    auto& modulations = main.getModulationsPanel();
    auto& gallery = modulations.getGallery();

    for (int i = 0; i < gallery.getNumModulators(); ++i)
        if (auto* envelope = dynamic_cast<qz::EnvControlsComponent*> (gallery.getModulator (i)->getContent()))
            envelope->getSettingsButton().onClick();

    gallery.showModulator (3);
    auto& right = modulations.getConnections().getRightViewport();
    right.setViewPosition (0, right.getViewedComponent()->getHeight());

    auto& holder = editor.getWindowsHolder();
    holder.showBrowserWindow (holder.getPresetsBrowserWindow());
    auto& browser = *holder.getPresetsBrowser();
    pumpMessagesUntil ([&] { return ! browser.isWalkingRoots(); });
    browser.setCurrentTabIndex (browser.getTabIndex (corvel::PresetsBrowserTabbedComponent::userTab));
    browser.getSearchField().setText ("Wa", true);

    auto& save = holder.getSavePresetWindow();
    holder.showSaveWindow (save);
    save.getDialog().getNameEditor().setText ("Night Drive", true);
    save.getDialog().openCreateBankPanel();
    auto& dialog = save.getDialog();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! dialog.getAnimator().isAnimating (&dialog.getCreateBankPanel()); }));

    holder.showWindowRelativeToEditor();
    holder.showOverwriteConfirmWindow (editor.getProcessor().getPresetManager()->getRoots().user.getChildFile ("Pads/Warm.qzpreset").getFullPathName());
    editor.getFooter().getSaveMidiMapConfirmWindow()->showWindow (true);

    editor.getChangeLogComponent().setNotes ("1.2\n- faster");
    editor.getChangeLogComponent().setVisible (true);
    settleEditor (editor);
}

/** The editor as it opens: the modulators' thumbnails in view. */
void openNothing (ShardexEditor& editor)
{
    editor.setSize (1100, 579);
    settleEditor (editor);
}

/** The preferences window, which hides the other windows as it opens, on its page. */
void openPreferences (ShardexEditor& editor)
{
    editor.setSize (1100, 579);
    editor.getWindowsHolder().showAboutAndPrefsWindow (true, 0);
    settleEditor (editor);
}

ShownTextsWalk::Entries textsOf (juce::Component& root)
{
    ShownTextsWalk walk;
    walk.walk (root);
    return walk.texts;
}

ShownTextsWalk::Entries stateOf (ShardexEditor& editor)
{
    // The language box shows the choice itself.
    UiStateWalk walk;
    walk.leftOut.add (&preferencesPageOf (editor).getLanguageBox());
    walk.walk (editor);
    walk.state["editor size"] = juce::String (editor.getWidth()) + " x " + juce::String (editor.getHeight());
    walk.state["modulations shown"] = editor.isShowingModulations() ? "yes" : "no";
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    walk.state["focus"] = focused != nullptr ? describeComponentPath (*focused) : juce::String ("none");
    return walk.state;
}

/** What the host saves, the undo history and the preset's dirty flag. */
juce::String processorStateOf (ShardexProcessor& processor)
{
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    auto& undo = processor.getUndoManager();
    auto& current = processor.getPresetManager()->getCurrentPreset();
    return saved.toBase64Encoding() + " undo " + juce::String (undo.getNumActionsInCurrentTransaction()) + " "
           + undo.getUndoDescriptions().joinIntoString ("|") + (undo.canUndo() ? " can undo" : "")
           + (current.isDirty() ? " dirty" : " clean");
}

/** Shows a part of the editor, for a picture of it. */
using View = void (*) (ShardexEditor&);

qz::EnvControlsComponent& envelopeOf (ShardexEditor& editor)
{
    auto& gallery = editor.getMainPanel().getModulationsPanel().getGallery();

    for (int i = 0; i < gallery.getNumModulators(); ++i)
        if (auto* envelope = dynamic_cast<qz::EnvControlsComponent*> (gallery.getModulator (i)->getContent()))
            return *envelope;

    throw std::logic_error ("no envelope");
}

/** Hides the windows, overlays and notes, then shows what `show` shows. */
void showAlone (ShardexEditor& editor, const std::function<void (corvel::PluginWindowsHolder&)>& show)
{
    editor.setSize (1100, 579);
    auto& holder = editor.getWindowsHolder();

    for (auto& window : holder.getWindows())
        if (auto* top = dynamic_cast<corvel::NonModalTopWindow*> (window.getComponent()))
            top->showWindow (false);

    auto& main = editor.getMainPanel();
    main.getWaveCrusherPanel().getSettings().setVisible (false);
    envelopeOf (editor).getSettings().setVisible (false);
    main.getImportPrompt().setVisible (false);
    editor.getChangeLogComponent().setVisible (false);

    show (holder);
    settleEditor (editor);
}

void showBrowserOn (corvel::PluginWindowsHolder& holder, corvel::PresetsBrowserTabbedComponent::TabFlags tab)
{
    holder.showBrowserWindow (holder.getPresetsBrowserWindow());
    auto& browser = *holder.getPresetsBrowser();
    pumpMessagesUntil ([&] { return ! browser.isWalkingRoots(); });
    browser.setCurrentTabIndex (browser.getTabIndex (tab));
}

/** Every part of the editor that shows over the rest, each alone. */
const View eachPartAlone[] = {
    [] (ShardexEditor& e) { showAlone (e, [&] (auto&) { e.getMainPanel().getWaveCrusherPanel().openSettings(); }); },
    [] (ShardexEditor& e) { showAlone (e, [&] (auto&) { envelopeOf (e).getSettingsButton().onClick(); }); },
    [] (ShardexEditor& e)
    {
        showAlone (e, [&] (auto&)
        {
            e.getMainPanel().getImportPrompt().setVisible (true);
            e.getChangeLogComponent().setNotes ("1.2\n- faster");
            e.getChangeLogComponent().setVisible (true);
        });
    },
    [] (ShardexEditor& e) { showAlone (e, [] (auto& holder) { showBrowserOn (holder, corvel::PresetsBrowserTabbedComponent::userTab); }); },
    [] (ShardexEditor& e) { showAlone (e, [] (auto& holder) { showBrowserOn (holder, corvel::PresetsBrowserTabbedComponent::recentTab); }); },
    [] (ShardexEditor& e) { showAlone (e, [] (auto& holder) { holder.showSaveWindow (holder.getSavePresetWindow()); }); },
    [] (ShardexEditor& e) { showAlone (e, [] (auto& holder) { holder.showWindowRelativeToEditor(); }); },
    [] (ShardexEditor& e)
    {
        showAlone (e, [&] (auto& holder)
        {
            holder.showOverwriteConfirmWindow (e.getProcessor().getPresetManager()->getRoots().user.getChildFile ("Pads/Warm.qzpreset").getFullPathName());
        });
    },
    [] (ShardexEditor& e) { showAlone (e, [&] (auto&) { e.getFooter().getSaveMidiMapConfirmWindow()->showWindow (true); }); },
    [] (ShardexEditor& e) { showAlone (e, [] (auto& holder) { holder.showAboutAndPrefsWindow (true, 0); }); },
    [] (ShardexEditor& e) { showAlone (e, [] (auto& holder) { holder.showAboutAndPrefsWindow (true, 1); }); },
};

/** Each part shown alone once, then all hidden: what shows after a switch shows again. */
void showEachPartThenHide (ShardexEditor& editor)
{
    for (auto view : eachPartAlone)
        view (editor);

    showAlone (editor, [] (auto&) {});
}

struct Scenario
{
    const char* name;
    void (*open) (ShardexEditor&);
    /** Installs the language, as the user would choose it there. */
    void (*choose) (ShardexEditor&, const juce::String& code);
    /** What is shown once the language is chosen, each a picture; none: the editor as it is. */
    std::vector<View> views = {};
};

void chooseInProcessor (ShardexEditor& editor, const juce::String& code)
{
    ASSERT_TRUE (editor.getProcessor().getLocalisation().setLanguage (code));
}

void chooseOnThePreferencesPage (ShardexEditor& editor, const juce::String& code)
{
    auto& box = preferencesPageOf (editor).getLanguageBox();

    for (int i = 0; i < box.getNumItems(); ++i)
        if (ShardexPrefsComp::getLanguageName (code) == box.getItemText (i))
            return box.setSelectedId (box.getItemId (i), juce::sendNotificationSync);

    FAIL() << "no item for " << code;
}

const Scenario scenarios[] = {
    { "the editor as it opens, the language set in the processor", openNothing, chooseInProcessor },
    { "everything but the preferences open, the language set in the processor", openEverything, chooseInProcessor },
    { "the preferences open, the language chosen on their page", openPreferences, chooseOnThePreferencesPage },
    { "the wave-crusher's settings open alone, the language set in the processor", eachPartAlone[0], chooseInProcessor },
    { "the browser open alone, the language set in the processor", eachPartAlone[3], chooseInProcessor },
    { "each part shown and hidden, then each alone after the switch", showEachPartThenHide, chooseInProcessor,
      { std::begin (eachPartAlone), std::end (eachPartAlone) } },
};

/** The editor in a window on the desktop (one without a window system), as a host shows it. */
struct OnScreen
{
    explicit OnScreen (ShardexEditor& editor)
    {
        window.setBounds (0, 0, 1100, 579);
        window.addAndMakeVisible (editor);
        window.open();
    }

    RecordingWindow window;
};
}

// Each language in turn, from the one before, with the editor open on screen: every text it
// holds (hidden ones, tooltips and the pages of tabbed components included) and every pixel it
// draws is then what an editor opened in that language holds and draws, also of what shows
// only after the switch (a window or overlay shown before it, hidden through it), and what was
// open, chosen, typed and scrolled stays, as does the plug-in's state: no parameter, undo step
// or dirty flag moves.
TEST (LanguageSwitch, AnOpenEditorShowsTheNewLanguageAsAFreshOneWouldAndKeepsWhatWasOpen)
{
    for (const auto& scenario : scenarios)
    {
        SCOPED_TRACE (scenario.name);
        SwitchWorld world;
        auto& processor = world.processor();
        juce::String from = "en";

        for (auto* to : { "fr", "es", "pt", "en" })
        {
            SCOPED_TRACE (from + " to " + to);
            ShownTextsWalk::Entries switchedTexts;
            std::vector<juce::Image> switchedPictures;

            // The editor as the scenario leaves it, or each of its views in turn.
            auto takePictures = [&scenario] (ShardexEditor& editor)
            {
                std::vector<juce::Image> pictures;

                if (scenario.views.empty())
                    pictures.push_back (editor.createComponentSnapshot (editor.getLocalBounds(), true));

                for (auto view : scenario.views)
                {
                    view (editor);
                    pictures.push_back (editor.createComponentSnapshot (editor.getLocalBounds(), true));
                }

                return pictures;
            };

            {
                OpenEditor open (processor);
                auto& editor = productOf (open);
                OnScreen shown (editor);
                scenario.open (editor);
                const auto oldTexts = textsOf (editor);
                const auto oldState = stateOf (editor);
                const auto oldProcessorState = processorStateOf (processor);

                scenario.choose (editor, to);
                settleEditor (editor);

                switchedTexts = textsOf (editor);
                EXPECT_NE (switchedTexts, oldTexts) << "the switch changed no text";

                for (auto& difference : ShownTextsWalk::differences (oldState, stateOf (editor)))
                    ADD_FAILURE() << "lost by the switch: " << difference;

                EXPECT_EQ (processorStateOf (processor), oldProcessorState);
                switchedPictures = takePictures (editor);
            }

            OpenEditor fresh (processor);
            auto& editor = productOf (fresh);
            OnScreen shown (editor);
            scenario.open (editor);

            for (auto& difference : ShownTextsWalk::differences (switchedTexts, textsOf (editor)))
                ADD_FAILURE() << "switched, then opened anew: " << difference;

            const auto freshPictures = takePictures (editor);

            for (size_t i = 0; i < freshPictures.size(); ++i)
                EXPECT_EQ (describeDifference (switchedPictures[i], freshPictures[i],
                                               juce::String ("language-switch-") + to + "-" + juce::String ((int) i)),
                           "")
                    << "picture " << i << ": the switched editor (first) draws otherwise than a fresh one (second)";

            from = to;
        }
    }
}

// Every instance of the process shows one language: an editor follows the choice made in
// another instance's editor on its next tick, its preferences page choosing the language too.
TEST (LanguageSwitch, AnotherInstancesEditorFollowsOnItsNextTick)
{
    SwitchWorld world;
    auto other = corvel::createPluginInstance<ProductWithEditor>();
    OpenEditor open (world.processor()), otherOpen (*other);
    auto& editor = productOf (otherOpen);
    openPreferences (productOf (open));
    const auto english = textsOf (editor);

    chooseOnThePreferencesPage (productOf (open), "fr");
    EXPECT_EQ (textsOf (editor), english) << "nothing moves before the tick";

    other->getTick().tickNow();
    EXPECT_EQ (editor.getShowModulationsButton().getButtonText(), TRANS (ShardexEditor::hideModulationsText));
    EXPECT_EQ (editor.getShowModulationsButton().getButtonText(), "Masquer les modulations");
    EXPECT_EQ (preferencesPageOf (editor).getLanguageBox().getText(), ShardexPrefsComp::getLanguageName ("fr"));
}
