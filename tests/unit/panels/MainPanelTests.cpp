/*
 * Opens the product editor as a host would and checks its main panel in four ways: where its areas
 * sit at the editor's first size, with the modulation area shown or hidden; which module panels
 * the rack holds, in the processor's stored order; the colours stamped on module panels after each
 * theme switch; and which host parameter the editor reports for each knob and switch. MainPanelRig
 * writes the modulation-area preference into the processor before the editor opens, so the panel
 * reads it while it is built.
 */
#include "unit/support/EditorTestSupport.h"
#include "unit/support/PanelTestSupport.h"
#include "unit/support/ProductWithEditor.h"

#include "controls/SplintPresetConverterComponent.h"
#include "editor/ShardexEditor.h"
#include "lookandfeel/ColourIds.h"
#include "modulation_ui/ModulationsComponent.h"
#include "panels/BitCrusherComponent.h"
#include "panels/FilterComp.h"
#include "panels/MacrosComponent.h"
#include "panels/ModuleColours.h"
#include "panels/RingModComponent.h"
#include "panels/ShardexMainComponent.h"
#include "panels/WaveCrusherComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
/** The product editor as the host opens it, with the modulation area shown or hidden. */
struct MainPanelRig
{
    // Members are built in declaration order, so the folders exist first, then the processor with
    // its preference set, then the open editor.
    explicit MainPanelRig (bool showingModulations = true)
        : processor (withModulationArea (corvel::createPluginInstance<ProductWithEditor>(), showingModulations)),
          open (*processor)
    {
    }

    // Takes the processor by value and hands the same pointer back, so the preference is stored
    // before anything can open an editor on it.
    static std::unique_ptr<ShardexProcessor> withModulationArea (std::unique_ptr<ShardexProcessor> p, bool shown)
    {
        // The preference is stored as the text "1" or "0", not as a bool.
        p->getInstancePrefs().prefs.set ("showingModulations", shown ? "1" : "0");
        return p;
    }

    // A reference dynamic_cast throws std::bad_cast if the open editor is not a ShardexEditor, so
    // the test fails at once instead of working on a null pointer.
    ShardexEditor& editor() const { return dynamic_cast<ShardexEditor&> (*open.get()); }
    ShardexMainComponent& panel() const { return editor().getMainPanel(); }

    // Declared first, so destroyed last: the folders outlive both the editor and the processor.
    ScopedTestFolders folders;
    std::unique_ptr<ShardexProcessor> processor;
    // Declared after the processor, so the editor closes before the processor it was opened on is
    // destroyed.
    OpenEditor open;
};
}

TEST (MainPanel, LaysOutItsAreasAtTheEditorsFirstSizes)
{
    // Each rectangle is written as Rectangle::toString gives it, "x y width height"; the
    // modulations field is only read when the area is shown.
    struct Case
    {
        bool shown;
        int height;
        // The four top-row boxes tile the width: 11 + 269 = 280, 280 + 269 = 549, 549 + 269 = 818,
        // 818 + 271 = 1089, leaving 11 pixels on each side, the same margins the 1078-wide rack
        // keeps.
        const char *macros, *inputFilter, *outputFilter, *output, *rack, *modulations, *prompt;
    };

    // In a 1100 x 579 editor the panel is 1100 x 489; hiding the modulation area makes the
    // window 1100 x 418 and the panel 1100 x 328, which the top row and the rack fill alone.
    // The output panel takes what the three columns of 269 leave: 2 pixels more.
    for (auto c : { Case { true, 489, "11 16 269 117", "280 16 269 117", "549 16 269 117", "818 16 271 117",
                           "11 133 1078 184", "0 328 1100 161", "275 122 550 195" },
                    Case { false, 328, "11 16 269 117", "280 16 269 117", "549 16 269 117", "818 16 271 117",
                           "11 133 1078 184", "", "275 82 550 131" } })
    {
        SCOPED_TRACE (c.shown ? "shown" : "hidden");
        MainPanelRig rig (c.shown);
        auto& panel = rig.panel();
        // The panel starts 58 pixels down in both cases; only its height changes with the
        // modulation area.
        ASSERT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 58, 1100, c.height));

        EXPECT_EQ (panel.getMacrosPanel().getBounds().toString(), c.macros);
        EXPECT_EQ (panel.getInputFilterPanel().getBounds().toString(), c.inputFilter);
        EXPECT_EQ (panel.getOutputFilterPanel().getBounds().toString(), c.outputFilter);
        EXPECT_EQ (panel.getOutputPanel().getBounds().toString(), c.output);
        EXPECT_EQ (panel.getRack().getBounds().toString(), c.rack);
        EXPECT_EQ (panel.getRackBounds(), panel.getRack().getBounds());
        // The import prompt keeps bounds while hidden, so it needs no layout pass when it first
        // shows.
        EXPECT_EQ (panel.getImportPrompt().getBounds().toString(), c.prompt) << "laid out while hidden too";

        auto& modulations = panel.getModulationsPanel();
        // Visibility comes only from the stored preference, set before the editor existed.
        EXPECT_EQ (modulations.isVisible(), c.shown);

        // Shown, the modulation area fills the panel from 328 down to its bottom: 328 + 161 = 489.
        if (c.shown)
        {
            EXPECT_EQ (modulations.getBounds().toString(), c.modulations);
        }

        // The hairline along the top of the modulation area, only while it shows, over the
        // area's own background.
        const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
        // Rows 328 and 329 are the first two of the modulation area; when the area is hidden the
        // panel is only 328 high, so both comparisons are expected to be false.
        const auto background = panel.findColour (corvel::colourIds::panelBackground);
        EXPECT_EQ (image.getPixelAt (500, 328) == background.contrasting (0.5f), c.shown);
        EXPECT_EQ (image.getPixelAt (500, 329) == modulations.findColour (corvel::colourIds::modulationsPanel), c.shown);
    }
}

TEST (MainPanel, HoldsTheModulesPanelsAndTheRackInTheStoredOrder)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductWithEditor>();
    // The order is stored before the editor opens, so the rack is built from it instead of being
    // reordered afterwards.
    p->getProcessOrder().set ({ 2, 1, 0 });
    OpenEditor open (*p);
    auto& editor = dynamic_cast<ShardexEditor&> (*open.get());
    auto& panel = editor.getMainPanel();

    EXPECT_TRUE (panel.isOpaque());
    EXPECT_EQ (panel.getMacrosPanel().getName(), "macrosComponent");
    EXPECT_EQ (panel.getInputFilterPanel().getName(), "inputFilter");
    EXPECT_EQ (panel.getOutputFilterPanel().getName(), "outputFilter");
    EXPECT_EQ (panel.getOutputPanel().getName(), "outputComponent");
    // The header captions are spaced letter by letter, and each header switch is tied to its
    // filter's active parameter.
    EXPECT_EQ (panel.getInputFilterPanel().getHeader().getButton().getButtonText(), "I n p u t   F i l t e r");
    EXPECT_EQ (panel.getOutputFilterPanel().getHeader().getButton().getButtonText(), "O u t p u t   F i l t e r");
    EXPECT_EQ (panel.getInputFilterPanel().getHeader().getParamID(), "InputFilterActive");
    EXPECT_EQ (panel.getOutputFilterPanel().getHeader().getParamID(), "OutputFilterActive");

    // The rack shows the processor's order; each item holds its module's panel.
    auto& rack = panel.getRack();
    EXPECT_EQ (rack.getNumRows(), 1);
    EXPECT_EQ (rack.getNumColumns(), 3);
    // The rack records its changes in the processor's own undo manager, not a separate one.
    EXPECT_EQ (rack.getUndoManager(), &p->getUndoManager());
    EXPECT_EQ (rack.getItemIDs().joinIntoString (" "), "waveCrusher ringMod bitCrusher");

    // A captureless lambda converts to the function pointer, so each item checks the dynamic type
    // of its panel.
    struct Item { const char* id; bool (*holds) (juce::Component*); };

    for (auto item : { Item { "bitCrusher", [] (juce::Component* c) { return dynamic_cast<BitCrusherComponent*> (c) != nullptr; } },
                       Item { "waveCrusher", [] (juce::Component* c) { return dynamic_cast<WaveCrusherComponent*> (c) != nullptr; } },
                       Item { "ringMod", [] (juce::Component* c) { return dynamic_cast<RingModComponent*> (c) != nullptr; } } })
    {
        auto* rackItem = panel.getRackItem (item.id);
        ASSERT_NE (rackItem, nullptr) << item.id;
        EXPECT_EQ (rackItem->getParentComponent(), &rack);
        EXPECT_TRUE (item.holds (rackItem->getContent())) << item.id;
        EXPECT_EQ (rackItem->getTooltip(), "**Drag** to reorder the FX modules");
    }

    // The default order names two blocks: the third takes the cell they leave.
    auto fresh = corvel::createPluginInstance<ProductWithEditor>();
    OpenEditor second (*fresh);
    EXPECT_EQ (dynamic_cast<ShardexEditor&> (*second.get()).getMainPanel().getRack().getItemIDs().joinIntoString (" "),
               "bitCrusher waveCrusher ringMod");

    // The destination groups the modulation area's menus use.
    auto& modulations = panel.getModulationsPanel();
    const auto& groups = modulations.getDestinationGroups();
    EXPECT_EQ (groups.names.joinIntoString (","),
               "Input Filter,Bitcrush,Wavecrush,Freq Processor,Output Filter,MainOutput,MACROs,LFOs,SEQs,ENVs");
    EXPECT_EQ (groups.nestedGroups.joinIntoString (","), "SEQs > SEQ 1 - Steps,SEQs > SEQ 2 - Steps");
    EXPECT_EQ (groups.colours.getAllKeys().joinIntoString (","), "Input Filter,Output Filter,Bitcrush,Wavecrush,Freq Processor");
    // Colours are ARGB hex in the same order as the keys; both filters share one colour.
    EXPECT_EQ (groups.colours.getAllValues().joinIntoString (","), "ff5eef86,ff5eef86,ffff3636,ffdba300,ff5481e4");
}

// Every module panel and its children take the module's colour in the theme, again after every
// theme switch; the output panel the theme's high-contrast colour; the macros panel the look's own.
TEST (MainPanel, ModuleColoursAreStampedAgainAfterEveryThemeSwitch)
{
    MainPanelRig rig;
    auto& editor = rig.editor();
    auto& panel = rig.panel();
    using namespace corvel::colourIds;

    // Light, dark, then light again, so a switch back to a theme stamps the colours again instead
    // of only the first theme being set up.
    for (bool dark : { false, true, false })
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        editor.setTheme (dark);
        // Taken after each switch, so the high-contrast colour compared is the current theme's.
        auto& look = editor.getProductLookAndFeel();

        struct Module { juce::Component* root; juce::Colour colour; };
        namespace shades = moduleColours;
        auto inTheme = [dark] (juce::uint32 darkShade, juce::uint32 lightShade) { return juce::Colour (dark ? darkShade : lightShade); };

        // The ring-mod item takes the frequency-processor shade, and both filter panels share the
        // filters shade.
        const Module modules[] = {
            { panel.getRackItem ("bitCrusher"), inTheme (shades::darkTheme::bitCrusher, shades::lightTheme::bitCrusher) },
            { panel.getRackItem ("waveCrusher"), inTheme (shades::darkTheme::waveCrusher, shades::lightTheme::waveCrusher) },
            { panel.getRackItem ("ringMod"), inTheme (shades::darkTheme::freqProcessor, shades::lightTheme::freqProcessor) },
            { &panel.getOutputPanel(), look.getHighContrastColour() },
            { &panel.getInputFilterPanel(), inTheme (shades::darkTheme::filters, shades::lightTheme::filters) },
            { &panel.getOutputFilterPanel(), inTheme (shades::darkTheme::filters, shades::lightTheme::filters) },
        };

        for (auto& m : modules)
        {
            // Held in a std::function so the lambda can call itself; it walks every descendant of
            // the module's root.
            std::function<void (juce::Component&)> check = [&] (juce::Component& c)
            {
                // A widget a look change made anew (a slider's value box) finds it on its parent.
                EXPECT_EQ (c.findColour (accent, true), m.colour) << m.root->getName();
                // The wave-crusher settings' close button keeps the theme's high contrast.
                const auto icon = c.getName() == "topRightCloseButton" ? look.getHighContrastColour() : m.colour;
                EXPECT_EQ (c.findColour (iconPathOn, true), icon) << m.root->getName();

                for (auto* child : c.getChildren())
                    check (*child);
            };
            check (*m.root);
            // The root must carry the accent itself; its children may only inherit it.
            EXPECT_TRUE (m.root->isColourSpecified (accent));
        }

        // The macros panel sets no accent, so it keeps the look's colour.
        EXPECT_FALSE (panel.getMacrosPanel().isColourSpecified (accent));
        EXPECT_NE (look.getHighContrastColour(), juce::Colour()) << "a theme colour";

        // The frozen accent of the theme, everywhere.
        const auto frozen = look.findColour (frozenAccent);
        EXPECT_EQ (panel.findColour (frozenAccent), frozen);
        EXPECT_EQ (panel.getBitCrusherPanel().getCrushKnob().getSlider().findColour (frozenAccent), frozen);
        EXPECT_EQ (panel.getMacrosPanel().findColour (frozenAccent), frozen);
    }
}

TEST (MainPanel, TheHostFindsTheParameterOfEveryKnobAndSwitch)
{
    MainPanelRig rig;
    auto& editor = rig.editor();
    auto& panel = rig.panel();
    auto& tree = rig.processor->getParameterTree();
    // Maps a parameter id to the index the host uses for that parameter.
    auto indexOf = [&tree] (const juce::String& id) { return tree.getParameter (id)->getParameterIndex(); };

    juce::Array<std::pair<juce::Component*, juce::String>> controls;

    // Each bit-crusher knob's slider is paired with the parameter id of its modulation
    // destination.
    for (auto* knob : panel.getBitCrusherPanel().getKnobs())
        controls.add ({ &knob->getSlider(), knob->getDestination().paramID });

    for (auto* filter : { &panel.getInputFilterPanel(), &panel.getOutputFilterPanel() })
    {
        for (auto* knob : filter->getKnobs())
            controls.add ({ &knob->getSlider(), knob->getDestination().paramID });

        // One tab of the filter-type row is checked, expected to report the row's parameter.
        controls.add ({ filter->getTypeTabs().getTab (2), filter->getTypeTabs().getParamID() });
        controls.add ({ &filter->getHeader().getButton(), filter->getHeader().getParamID() });
    }

    auto& output = panel.getOutputPanel();
    controls.add ({ &output.getDrySlider().getSlider(), "dry" });
    controls.add ({ &output.getWetSlider().getSlider(), "wet" });
    controls.add ({ &output.getDrySwitch().getButton(), "bypassDrySignal" });
    controls.add ({ &panel.getBitCrusherPanel().getHeader().getButton(), "bitCrusherActive" });

    // The count keeps the loop from passing with fewer controls than expected, for example if a
    // getKnobs list came back short.
    EXPECT_EQ (controls.size(), 16);

    // getControlParameterIndex is how a host asks an editor which parameter a component under the
    // mouse controls.
    for (auto& [component, id] : controls)
        EXPECT_EQ (editor.getControlParameterIndex (*component), indexOf (id)) << id;
}
