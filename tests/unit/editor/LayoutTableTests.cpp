#include "unit/support/ConnectionRowSupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/LayoutWalk.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/TestSupport.h"
#include "unit/support/TextFitWalk.h"

#include "controls/SplintPresetConverterComponent.h"
#include "editor/PluginWindowsHolder.h"
#include "editor/ShardexEditor.h"
#include "modulation/RateParameters.h"
#include "modulation_ui/LfoControlsComponent.h"
#include "modulation_ui/ModulationsComponent.h"
#include "modulation_ui/StepSequencerControlsComponent.h"
#include "panels/ShardexMainComponent.h"
#include "presets_ui/CreateBankComponent.h"
#include "presets_ui/PresetsBrowserTabbedComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

using namespace shardex::test;

namespace
{
enum class EditorSize
{
    smallest,
    opening,
    largest
};

struct LayoutCase
{
    const char* language;
    EditorSize size;
};

juce::String sizeName (EditorSize size)
{
    return size == EditorSize::smallest ? "smallest" : size == EditorSize::opening ? "opening" : "largest";
}

/** Gives the editor the size, within its limits and in its proportions, as a host's resize
    corner would. */
void applySize (ShardexEditor& editor, EditorSize size)
{
    auto& constrainer = editor.getSizeConstrainer();
    const int width = size == EditorSize::smallest ? 1 : size == EditorSize::opening ? ShardexEditor::defaultWidth : 100000;
    constrainer.setBoundsForComponent (&editor, { width, juce::roundToInt (width / editor.getFixedAspectRatio()) }, false,
                                       false, true, true);
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
}

/**
    Overlaps of siblings that take clicks, drawn that way on purpose: the end of their
    parent's path (a part of it) and the start of the last step of the lower one's path and the
    upper one's.
*/
struct AllowedOverlap
{
    const char* parent;
    const char* lower;
    const char* upper;
};

const AllowedOverlap allowedOverlaps[] = {
    // A step sequencer's free/sync tab row stands in the open bottom of its rate knob's square
    // (free or synced), below the knob's arc, where nothing of the knob is drawn; it lies above
    // the knob, so a click on a tab lands on the tab.
    { "> qz::StepSequencerControlsComponent[0]", "qz::ModulatableSliderControl[", "qz::PluginTabControl[" },
    // A macro's drag handle sits in the top-left corner of its knob's square, outside the
    // knob's circle, above the knob: a drag there starts a modulation, a drag on the ring turns it.
    { "> OneMacroComponent[", "qz::ModulatableSliderControl[", "qz::DragStarterComponent[" },
    // A macro's knob fills its control, and its value (typed in on a double click) stands in
    // the open bottom of the knob's arc, above the knob, as every knob's value does where the
    // knob leaves it room.
    { "> OneMacroComponent[", "corvel::AudioProcessorParameterSlider[", "corvel::TypedEntryLabel[" },
    // The output pane's dry and wet switches stand at the left of their level sliders' top
    // line, where the slider's row leaves room beside its value; a click on a switch lands on it.
    { "\"outputComponent\"", "qz::ModulatableSliderControl[", "qz::PluginToggleControl[" },
};

bool isAllowedOverlap (const juce::String& lower, const juce::String& upper)
{
    const auto parent = lower.upToLastOccurrenceOf (" > ", false, false);
    const auto lowerStep = lower.fromLastOccurrenceOf (" > ", false, false);
    const auto upperStep = upper.fromLastOccurrenceOf (" > ", false, false);

    for (auto& allowed : allowedOverlaps)
        if (parent.contains (allowed.parent) && lowerStep.startsWith (allowed.lower) && upperStep.startsWith (allowed.upper))
            return true;

    return false;
}

/** Children that reach outside their parent as the look places them: the end of their path. */
struct AllowedOutside
{
    const char* parent;  // a part of the parent's path
    const char* child;   // the start of the child's last step
};

const AllowedOutside allowedOutside[] = {
    // The text of a combo box without a chevron (a step sequencer's direction) starts one pixel
    // in and is as wide as the box, so it ends one pixel past the box's right edge, where the
    // box clips it; its centred text sits half a pixel right of the box's centre. The look's own
    // test pins that rectangle.
    { "qz::StepSequencerControlsComponent[0] > corvel::ExtendedComboBox[2]", "juce::Label[0]" },
    // A drawable button's icon is fitted into the button by a transform; its bounds, which
    // JUCE pads around the path for the stroke, reach a few pixels past the button at the
    // largest size, where the button clips them. It takes no clicks.
    { "DrawableButton", "juce::DrawablePath[" },
    { "\"leftLogoButton\"", "juce::DrawablePath[" },
    { "\"rightLogoButton\"", "juce::DrawablePath[" },
};

bool isAllowedOutside (const juce::String& child)
{
    const auto parent = child.upToLastOccurrenceOf (" > ", false, false);
    const auto step = child.fromLastOccurrenceOf (" > ", false, false);

    for (auto& allowed : allowedOutside)
        if (parent.contains (allowed.parent) && step.startsWith (allowed.child))
            return true;

    return false;
}

/**
    Texts too wide for their box at one size, as designed: matched by a part of the problem's
    text (the component's path and the text). A text drawn higher than its widget is never
    allowed, at any size.
*/
struct AllowedMisfit
{
    EditorSize size;
    const char* part;
};

const AllowedMisfit allowedMisfits[] = {
    // At the smallest size everything is drawn at under a third of its opening size: the field
    // names of the browser's preset details are a few pixels high and wide. They follow the
    // editor's proportions like every other part; a word cannot be read at that size whether
    // it fits or not.
    { EditorSize::smallest, "> corvel::PresetInfoComponent[2] > juce::Label[" },
    // So are the effect panels' knob names (squashed not at all).
    { EditorSize::smallest, "> qz::ModulatableSliderControl[" },
};

bool isAllowedMisfit (EditorSize size, const juce::String& problem)
{
    if (! problem.contains ("\" needs "))
        return false;

    for (auto& allowed : allowedMisfits)
        if (allowed.size == size && problem.contains (allowed.part))
            return true;

    return false;
}

/** Sets every modulator's rate synced or free, and waits until their panels show it. */
void setAllRatesSynced (ShardexEditor& editor, bool synced)
{
    auto& processor = editor.getProcessor();
    auto& gallery = editor.getMainPanel().getModulationsPanel().getGallery();
    juce::Array<qz::RateControls*> rates;

    for (int i = 0; i < gallery.getNumModulators(); ++i)
    {
        auto* content = gallery.getModulator (i)->getContent();

        if (auto* lfo = dynamic_cast<qz::LfoControlsComponent*> (content))
            rates.add (&lfo->getRateControls());
        else if (auto* sequencer = dynamic_cast<qz::StepSequencerControlsComponent*> (content))
            rates.add (&sequencer->getRateControls());
    }

    for (auto* parameter : processor.getParameters())
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
            withID != nullptr && withID->paramID.endsWith (qz::RateParameters::syncOrFreeSuffix))
            withID->setValueNotifyingHost (synced ? 1.0f : 0.0f);

    ASSERT_FALSE (rates.isEmpty());
    ASSERT_TRUE (pumpMessagesUntil ([&] {
        for (auto* rate : rates)
            if (rate->isSynced() != synced || rate->getNoteValueList().isVisible() != synced)
                return false;

        return true;
    }));
}

/** One state of the editor to look at: it shows something and says which components to walk. */
struct Scene
{
    juce::String name;
    std::function<juce::Array<juce::Component*> (ShardexEditor&)> show;
};

juce::Array<Scene> makeScenes (ShardexEditor& editor)
{
    auto& holder = editor.getWindowsHolder();
    auto& modulations = editor.getMainPanel().getModulationsPanel();
    juce::Array<Scene> scenes;

    scenes.add ({ "the main panel, modulation area hidden", [] (ShardexEditor& e) {
                     e.setShowingModulations (false);
                     return juce::Array<juce::Component*> { &e };
                 } });
    scenes.add ({ "the main panel, modulation area shown", [] (ShardexEditor& e) {
                     e.setShowingModulations (true);
                     e.getMainPanel().getModulationsPanel().getGallery().showModulator (-1);
                     return juce::Array<juce::Component*> { &e };
                 } });

    // Each modulator enlarged with its rate free, then synced (the note values over its knob).
    for (bool synced : { false, true })
        for (int i = 0; i < modulations.getGallery().getNumModulators(); ++i)
            scenes.add ({ "the modulator " + modulations.getGallery().getModulator (i)->getName() + (synced ? ", synced," : "")
                              + " shown, the tabs out",
                          [i, synced] (ShardexEditor& e) {
                              setAllRatesSynced (e, synced);
                              e.setShowingModulations (true);
                              auto& area = e.getMainPanel().getModulationsPanel();
                              area.getGallery().showModulator (i);

                              // The tabs as they stand once slid in.
                              auto& tabs = area.getModulatorTabs();
                              tabs.showTabs (true, true);
                              juce::Desktop::getInstance().getAnimator().cancelAllAnimations (false);

                              for (int t = 0; t < tabs.getNumTabs(); ++t)
                                  tabs.getTab (t)->setBounds (tabs.getShownBounds (t));

                              return juce::Array<juce::Component*> { &area };
                          } });

    scenes.add ({ "the modulation area with connections in both columns", [] (ShardexEditor& e) {
                     e.setShowingModulations (true);
                     auto& area = e.getMainPanel().getModulationsPanel();
                     area.getGallery().showModulator (-1);
                     auto& matrix = e.getProcessor().getModulationMatrix();

                     if (matrix.getTree().getNumChildren() < 4)
                     {
                         // The widest figures, a switched-off row, and rows enough for both columns.
                         addConnection (matrix, "MacroProcessor2", "stepSequencer1StepGain16R", -1.0, 1.0);
                         addConnection (matrix, "LfoProcessor2", "freqProcessorInharmonicity", 0.0025, -0.5)
                             .setProperty (qz::ModulationIds::active, false, nullptr);
                         addConnection (matrix, "LfoProcessor0", "bitCrusherDrive", 0.5, -0.25);
                         addConnection (matrix, "StepSequencerProcessor0", "outputStageWet", 0.3, 0.0);
                     }

                     pumpMessagesUntil ([&] { return area.getConnections().getNumRows() >= 4; });
                     return juce::Array<juce::Component*> { &area };
                 } });

    scenes.add ({ "the offer to import Splint presets", [] (ShardexEditor& e) {
                     // In the look it is shown with once something to import was found.
                     auto& prompt = e.getMainPanel().getImportPrompt();
                     prompt.setLookAndFeel (&e.getWindowsLookAndFeel());
                     prompt.setVisible (true);
                     return juce::Array<juce::Component*> { &prompt };
                 } });
    scenes.add ({ "the about box", [] (ShardexEditor& e) {
                     e.getAboutBox().setVisible (true);
                     return juce::Array<juce::Component*> { &e.getAboutBox() };
                 } });

    for (int tab = 0; tab < holder.getAboutAndPrefsTabs().getNumTabs(); ++tab)
        scenes.add ({ "the about-and-preferences window, tab " + juce::String (tab), [tab] (ShardexEditor& e) {
                         auto& h = e.getWindowsHolder();
                         h.showAboutAndPrefsWindow (true, tab);
                         return juce::Array<juce::Component*> { &h.getAboutAndPrefsTopWindow() };
                     } });

    scenes.add ({ "the freezer", [] (ShardexEditor& e) {
                     auto& h = e.getWindowsHolder();
                     h.showWindowRelativeToEditor();
                     return juce::Array<juce::Component*> { &h.getFreezerWindow() };
                 } });
    scenes.add ({ "the overwrite confirmation", [] (ShardexEditor& e) {
                     auto& h = e.getWindowsHolder();
                     h.showOverwriteConfirmWindow ("Warm Pad");
                     return juce::Array<juce::Component*> { &h.getOverwriteConfirmWindow() };
                 } });

    for (auto* save : { &holder.getSavePresetWindow(), &holder.getSaveMidiPresetWindow() })
        scenes.add ({ "the window " + save->getName() + ", its create-bank panel open", [save] (ShardexEditor& e) {
                         e.getWindowsHolder().showSaveWindow (*save);
                         auto& dialog = save->getDialog();
                         dialog.openCreateBankPanel();
                         pumpMessagesUntil ([&] { return ! dialog.getAnimator().isAnimating (&dialog.getCreateBankPanel()); });
                         return juce::Array<juce::Component*> { save };
                     } });

    for (auto* browser : { &holder.getPresetsBrowserWindow(), &holder.getMidiBrowserWindow() })
    {
        auto* tabs = browser == &holder.getPresetsBrowserWindow() ? holder.getPresetsBrowser() : holder.getMidiBrowser();

        // Every tab: those of its roots come once their walks found presets.
        if (tabs != nullptr)
            pumpMessagesUntil ([tabs] { return ! tabs->isWalkingRoots(); });

        for (int tab = 0; tabs != nullptr && tab < tabs->getNumTabs(); ++tab)
            scenes.add ({ "the window " + browser->getName() + ", tab " + tabs->getTabNames()[tab], [browser, tabs, tab] (ShardexEditor& e) {
                             e.getWindowsHolder().showBrowserWindow (*browser);
                             tabs->setCurrentTabIndex (tab);
                             pumpMessages (20);
                             return juce::Array<juce::Component*> { browser };
                         } });
    }

    scenes.add ({ "the notice of a refused preset file", [] (ShardexEditor& e) {
                     e.showRefusal ("Preset not loaded", "The file is not a preset of this plug-in, or it is damaged.");
                     return juce::Array<juce::Component*> { e.getRefusalNotice() };
                 } });
    scenes.add ({ "the release notes", [] (ShardexEditor& e) {
                     auto& notes = e.getChangeLogComponent();
                     notes.setNotes ("1.1.0\n- Faster preset loading.\n- The freezer keeps its rows.");
                     notes.setVisible (true);
                     return juce::Array<juce::Component*> { &notes };
                 } });

    return scenes;
}

/** Hides what a scene showed, so that the next starts from the editor as it opens. */
void hideEverything (ShardexEditor& editor)
{
    for (auto& window : editor.getWindowsHolder().getWindows())
        if (window != nullptr)
            window->setVisible (false);

    editor.getAboutBox().setVisible (false);

    if (auto* notice = editor.getRefusalNotice())
        notice->close();
    editor.getChangeLogComponent().setVisible (false);
    editor.getMainPanel().getImportPrompt().setVisible (false);
    editor.getMainPanel().getImportPrompt().setLookAndFeel (nullptr);
    editor.getMainPanel().getModulationsPanel().getModulatorTabs().showTabs (false, true);
}

/** Tab labels as the windows' looks draw them: at half the depth of the tab's text area. */
void collectTabLabelHeights (juce::Component& parent, juce::Array<std::pair<juce::TabBarButton*, float>>& found)
{
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible())
            continue;

        if (auto* tab = dynamic_cast<juce::TabBarButton*> (child))
            found.add ({ tab, 0.5f * (float) tab->getTextArea().getHeight() });

        collectTabLabelHeights (*child, found);
    }
}

/** The least height at which a tab's label still reads: the product look's least button font. */
constexpr float readableTabLabel = 8.0f;

/** A preset window over the editor lies wholly inside it, and its tab labels keep a readable size. */
void checkWindowInEditor (ShardexEditor& editor, juce::Component& window, juce::StringArray& problems)
{
    if (window.getParentComponent() != &editor || dynamic_cast<juce::ResizableWindow*> (&window) == nullptr
        || ! window.isVisible())
        return;

    if (! editor.getLocalBounds().contains (window.getBounds()))
        problems.add ("window: " + describeComponentPath (window) + " (" + window.getBounds().toString()
                      + ") reaches outside the editor");

    juce::Array<std::pair<juce::TabBarButton*, float>> tabs;
    collectTabLabelHeights (window, tabs);

    for (auto& [tab, height] : tabs)
        if (height < readableTabLabel)
            problems.add ("window: " + describeComponentPath (*tab) + " \"" + tab->getButtonText() + "\" drawn at "
                          + juce::String (height, 1) + " px");
}

/** Shows each scene in turn at the size, from the editor as it opens, and hands its roots on. */
void forEachScene (ShardexEditor& editor, EditorSize size,
                   const std::function<void (int index, const Scene&, const juce::Array<juce::Component*>& roots)>& look)
{
    const auto scenes = makeScenes (editor);

    for (int i = 0; i < scenes.size(); ++i)
    {
        hideEverything (editor);
        applySize (editor, size);
        const auto roots = scenes.getReference (i).show (editor);
        applySize (editor, size);
        look (i, scenes.getReference (i), roots);
    }

    hideEverything (editor);
}

/** A word of a switch as its look writes it. */
struct SwitchWord
{
    juce::String path, text;
    float height;
};

/** A scene's switch words by their place in the tree (child indexes), which every language shares. */
using SwitchWords = std::map<juce::String, SwitchWord>;

juce::String indexPath (const juce::Component& c)
{
    juce::String path;

    for (auto* p = &c; p->getParentComponent() != nullptr; p = p->getParentComponent())
        path = juce::String (p->getParentComponent()->getIndexOfChildComponent (p)) + "." + path;

    return path;
}

/** The visible words of switches under the component: text buttons of a radio group or that
    toggle on a click, in the font their look gives them. (A toggle button writes its text at a
    set share of its height, whatever the language.) */
void collectSwitchWords (juce::Component& c, SwitchWords& words)
{
    if (! c.isVisible())
        return;

    if (auto* button = dynamic_cast<juce::TextButton*> (&c);
        button != nullptr && button->getHeight() > 0 && button->getButtonText().isNotEmpty()
        && (button->getRadioGroupId() != 0 || button->getClickingTogglesState()))
        words[indexPath (c)] = { describeComponentPath (c), button->getButtonText(),
                                 button->getLookAndFeel().getTextButtonFont (*button, button->getHeight()).getHeight() };

    for (auto* child : c.getChildren())
        collectSwitchWords (*child, words);
}

/** The English editor's switch words at the size, scene by scene: what every language is held
    to. Made once per size, in folders of its own, before a test sets its language. */
const std::vector<SwitchWords>& englishSwitchWords (EditorSize size)
{
    static std::map<EditorSize, std::vector<SwitchWords>> made;

    if (auto found = made.find (size); found != made.end())
        return found->second;

    auto& scenes = made[size];
    ScopedTestFolders folders;
    auto processor = corvel::createPluginInstance<ProductWithEditor>();
    processor->getLocalisation().setLanguage ("en");
    OpenEditor opened (*processor);
    auto& editor = dynamic_cast<ShardexEditor&> (*opened.get());
    editor.setVisible (true);

    forEachScene (editor, size, [&] (int, const Scene&, const juce::Array<juce::Component*>& roots) {
        scenes.emplace_back();

        for (auto* root : roots)
            collectSwitchWords (*root, scenes.back());
    });

    return scenes;
}

/** A translated switch word is written at least this share of its English word's size... */
constexpr float switchWordShareOfEnglish = 0.8f;
/** ...and, from the opening size up, at least this high: at the look's least, 8 px, a word's
    capitals are 4 pixels high, where the English words of the sequencer's switch have 8. */
constexpr float readableSwitchWord = 11.0f;

void checkSwitchWords (const SwitchWords& words, const SwitchWords& english, EditorSize size, juce::StringArray& problems)
{
    for (auto& [place, word] : words)
    {
        const auto drawn = "switch word: " + word.path + " \"" + word.text + "\" drawn at " + juce::String (word.height, 1) + " px";
        const auto original = english.find (place);

        if (original == english.end())
            problems.add (drawn + ", where the English editor has no switch");
        else if (word.height < switchWordShareOfEnglish * original->second.height)
            problems.add (drawn + ", under " + juce::String (switchWordShareOfEnglish) + " of the English \""
                          + original->second.text + "\" at " + juce::String (original->second.height, 1) + " px");

        if (size != EditorSize::smallest && word.height < readableSwitchWord)
            problems.add (drawn + ", under the readable " + juce::String (readableSwitchWord, 1) + " px");
    }
}

/** What a walk on a fixture found: the one problem containing `expected`, or none for null. */
void expectProblems (const juce::StringArray& problems, const char* expected, const juce::String& what)
{
    if (expected == nullptr)
        EXPECT_TRUE (problems.isEmpty()) << what << ": " << problems.joinIntoString ("\n");
    else
        EXPECT_TRUE (problems.size() == 1 && problems[0].contains (expected)) << what << ": " << problems.joinIntoString ("\n");
}

void PrintTo (const LayoutCase& c, std::ostream* out)
{
    *out << c.language << ", " << sizeName (c.size);
}

class LayoutTable : public testing::TestWithParam<LayoutCase>
{
};
}

// Every panel and window of the editor, at its smallest, opening and largest sizes, in every
// language: each child inside its parent, no two siblings that take clicks over each other,
// every text in its box as its look draws it, the words of a switch at one size, each at least
// 0.8 of its English word's size and readable from the opening size up, and every window
// wholly inside the editor with tab labels that still read.
TEST_P (LayoutTable, EveryChildIsInsideItsParentNoClickableSiblingsOverlapAndEveryTextFits)
{
    const auto [language, size] = GetParam();
    const auto* english = juce::String (language) == "en" ? nullptr : &englishSwitchWords (size);
    ScopedTestFolders folders;
    auto processor = corvel::createPluginInstance<ProductWithEditor>();
    ASSERT_TRUE (processor->getLocalisation().setLanguage (language));

    {
        OpenEditor opened (*processor);
        auto& editor = dynamic_cast<ShardexEditor&> (*opened.get());
        // Shown, as the host's window shows it: the walks look at what is visible.
        editor.setVisible (true);
        juce::StringArray seen;

        forEachScene (editor, size, [&] (int index, const Scene& scene, const juce::Array<juce::Component*>& roots) {
            LayoutWalk layout;
            layout.isAllowedOverlap = isAllowedOverlap;
            layout.isAllowedOutside = isAllowedOutside;
            TextFitWalk texts;
            texts.visibleOnly = true;
            SwitchWords words;

            for (auto* root : roots)
            {
                layout.walk (*root);
                texts.walk (*root);
                collectSwitchWords (*root, words);
            }

            for (auto& problem : texts.problems)
                if (! TextFitWalk::isKnownCut (problem) && ! isAllowedMisfit (size, problem))
                    layout.problems.add ("text: " + problem);

            for (auto* root : roots)
                checkWindowInEditor (editor, *root, layout.problems);

            const auto noWords = SwitchWords();
            const auto& originals = english == nullptr ? words : index < (int) english->size() ? (*english)[(size_t) index] : noWords;
            checkSwitchWords (words, originals, size, layout.problems);

            for (auto& problem : layout.problems)
                if (! seen.contains (problem))
                {
                    seen.add (problem);
                    ADD_FAILURE() << language << ", " << sizeName (size) << " size (" << editor.getWidth() << " x "
                                  << editor.getHeight() << "), " << scene.name << ": " << problem;
                }
        });
    }

    processor->getLocalisation().setLanguage ("en");
}

INSTANTIATE_TEST_SUITE_P (
    EverySizeAndLanguage, LayoutTable,
    testing::ValuesIn (std::vector<LayoutCase> {
        { "en", EditorSize::smallest }, { "en", EditorSize::opening }, { "en", EditorSize::largest },
        { "fr", EditorSize::smallest }, { "fr", EditorSize::opening }, { "fr", EditorSize::largest },
        { "es", EditorSize::smallest }, { "es", EditorSize::opening }, { "es", EditorSize::largest },
        { "pt", EditorSize::smallest }, { "pt", EditorSize::opening }, { "pt", EditorSize::largest } }),
    [] (const testing::TestParamInfo<LayoutCase>& caseInfo)
    { return std::string (caseInfo.param.language) + "_" + sizeName (caseInfo.param.size).toStdString(); });

// The walk itself, on small fixtures: what it must find and what it must leave alone.
TEST (LayoutWalk, FindsChildrenOutsideTheirParentAndClicksLandingOnTheWrongSibling)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::Component& parent, juce::OwnedArray<juce::Component>& children)> build;
        const char* expected;  // a part of the one problem it must report; null for none
    };

    auto add = [] (juce::Component& parent, juce::OwnedArray<juce::Component>& children, juce::Component* c,
                   juce::Rectangle<int> bounds) -> juce::Component&
    {
        children.add (c);
        parent.addAndMakeVisible (c);
        c->setBounds (bounds);
        return *c;
    };

    const Case cases[] = {
        { "a button past the right edge",
          [&] (auto& p, auto& c) { add (p, c, new juce::TextButton ("Far"), { 90, 0, 20, 20 }); },
          "\"Far\" (90 0 20 20) reaches outside its parent 0 0 100 100" },
        { "two sliders over each other",
          [&] (auto& p, auto& c) {
              add (p, c, new juce::Slider(), { 0, 0, 50, 20 });
              add (p, c, new juce::Slider(), { 40, 10, 50, 20 });
          },
          "juce::Slider[1] (40 10 50 20) overlaps its sibling" },
        { "a label that takes the clicks over a knob",
          [&] (auto& p, auto& c) {
              add (p, c, new juce::Slider(), { 0, 0, 50, 50 });
              add (p, c, new juce::Label ({}, "Rate"), { 0, 40, 50, 10 });
          },
          "juce::Label[1] (0 40 50 10) overlaps its sibling" },
        { "a label that lets the clicks through over a knob",
          [&] (auto& p, auto& c) {
              add (p, c, new juce::Slider(), { 0, 0, 50, 50 });
              add (p, c, new juce::Label ({}, "Rate"), { 0, 40, 50, 10 }).setInterceptsMouseClicks (false, false);
          },
          nullptr },
        { "a label under a button",
          [&] (auto& p, auto& c) {
              add (p, c, new juce::Label ({}, "Rate"), { 0, 0, 50, 20 });
              add (p, c, new juce::TextButton ("Go"), { 10, 0, 50, 20 });
          },
          nullptr },
        { "a hidden button over a slider",
          [&] (auto& p, auto& c) {
              add (p, c, new juce::Slider(), { 0, 0, 50, 20 });
              add (p, c, new juce::TextButton ("Go"), { 0, 0, 50, 20 }).setVisible (false);
          },
          nullptr },
        { "a viewport's content larger than the viewport",
          [&] (auto& p, auto& c) {
              auto& viewport = dynamic_cast<juce::Viewport&> (add (p, c, new juce::Viewport(), { 0, 0, 100, 100 }));
              auto* content = new juce::Component();
              content->setSize (100, 400);
              viewport.setViewedComponent (content, true);
          },
          nullptr },
    };

    for (auto& c : cases)
    {
        juce::Component parent;
        juce::OwnedArray<juce::Component> children;
        parent.setBounds (0, 0, 100, 100);
        parent.setVisible (true);
        c.build (parent, children);

        LayoutWalk walk;
        walk.walk (parent);
        expectProblems (walk.problems, c.expected, c.what);

        parent.removeAllChildren();
    }
}

TEST (TextFitWalk, FindsATextDrawnHigherThanItsButtonOrLabel)
{
    // A look whose font is higher than a small widget, as the product look's least font (8
    // pixels) was in the 5-pixel buttons of the smallest editor.
    struct LeastFontLook : juce::LookAndFeel_V4
    {
        juce::Font getTextButtonFont (juce::TextButton&, int) override { return juce::Font (12.0f); }
    } look;

    struct Case
    {
        int height;
        bool label;
        const char* expected;  // a part of the one problem it must report; null for none
    };

    for (auto c : { Case { 6, false, "\"Sync\" is drawn 12.0 px high, has 6.0" }, Case { 12, false, nullptr },
                    Case { 6, true, "\"Sync\" is drawn 12.0 px high, has 6.0" }, Case { 12, true, nullptr } })
    {
        juce::TextButton button ("Sync");
        juce::Label label ({}, "Sync");
        label.setFont (juce::Font (12.0f));
        label.setBorderSize ({});
        juce::Component& widget = c.label ? static_cast<juce::Component&> (label) : static_cast<juce::Component&> (button);
        widget.setLookAndFeel (&look);
        widget.setBounds (0, 0, 200, c.height);

        TextFitWalk walk;
        walk.walk (widget);
        expectProblems (walk.problems, c.expected, juce::String (c.label ? "a label " : "a button ") + juce::String (c.height) + " px high");

        widget.setLookAndFeel (nullptr);
    }
}
