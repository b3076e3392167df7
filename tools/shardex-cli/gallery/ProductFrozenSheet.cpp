/*
 * Renders two captioned snapshots of the same six parameter controls inside the product editor:
 * one row bound to parameters left free, and one bound to parameters held in the processor's
 * frozen set. ControlsRow builds and places the controls for one step sequencer, one switch and
 * two level parameters. ProductFrozenSheet builds both rows, freezes every parameter the second
 * row uses, shows each row in turn under the editor's header for its snapshot, and empties the
 * frozen set afterwards. The registration first gives both step sequencers sample levels, so the
 * bars of both rows show values.
 */
#include "gallery/CaptionedShotsSheet.h"
#include "gallery/SheetSupport.h"
#include "controls/ModulatableMultiSliderControl.h"
#include "controls/ModulatableSliderControl.h"
#include "controls/PluginTabControl.h"
#include "controls/PluginTextControl.h"
#include "controls/PluginToggleControl.h"
#include "editor/PluginHeaderComponent.h"
#include "editor/ShardexEditor.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/ColourIds.h"

namespace gallery
{
namespace
{
/** One row of the parameter controls in the product's look, bound to the parameters of one
    step sequencer, one module's switch and one output level, so that two rows can show the
    same controls with their parameters free and frozen. */
class ControlsRow : public juce::Component
{
public:
    // Builds six controls on p's parameter tree. The switch uses switchID. The tab row and number
    // field use the Direction and NumSteps parameters named after the sequencer, so sequencer 1
    // gives "stepSequencer1Direction". The knob and slider use the two parameters passed in, and
    // the bars use that sequencer's left step gains. Bounds are fixed inside a 900 x 90 row and
    // are not scaled.
    ControlsRow (ShardexProcessor& p, ShardexLookAndFeel& look, int sequencer, const juce::String& switchID,
                 qz::ExtendedParamWithIDModulatable& knobParameter, qz::ExtendedParamWithIDModulatable& sliderParameter)
    {
        setLookAndFeel (&look);
        auto& tree = p.getParameterTree();
        const auto prefix = "stepSequencer" + juce::String (sequencer);
        juce::Array<qz::ExtendedParamWithIDModulatable*> levels;

        for (auto& level : p.getStepSequencer (sequencer).stepGainsL)
            levels.add (level.get());

        toggle = std::make_unique<qz::PluginToggleControl> (p, *tree.getParameter (switchID), "Bitcrush", "Switch on", "Switch off");
        tabs = std::make_unique<qz::PluginTabControl> (p, *tree.getParameter (prefix + "Direction"));
        number = std::make_unique<qz::PluginTextControl> (p, *tree.getParameter (prefix + "NumSteps"));
        knob = std::make_unique<qz::ModulatableSliderControl> (p, p.getModulationMatrix(), knobParameter,
                                                               juce::Slider::RotaryVerticalDrag, "Level");
        slider = std::make_unique<qz::ModulatableSliderControl> (p, p.getModulationMatrix(), sliderParameter,
                                                                 juce::Slider::LinearVertical, "Mix");
        bars = std::make_unique<qz::ModulatableMultiSliderControl> (p, p.getModulationMatrix(), levels);

        for (auto* c : parts())
            addAndMakeVisible (c);

        setSize (900, 90);
        toggle->setBounds (10, 30, 120, 24);
        tabs->setBounds (150, 30, 170, 24);
        number->setBounds (340, 28, 80, 28);
        knob->setBounds (440, 10, 64, 72);
        slider->setBounds (520, 6, 50, 80);
        bars->setBounds (600, 10, 280, 70);
    }

    // The look is only borrowed by reference, so the row clears it when destroyed.
    ~ControlsRow() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (getLookAndFeel().findColour (corvel::colourIds::panelBackground)); }

    // Lists the controls in creation order; the constructor adds each of them as a visible child.
    std::vector<juce::Component*> parts() const
    {
        return { toggle.get(), tabs.get(), number.get(), knob.get(), slider.get(), bars.get() };
    }

private:
    std::unique_ptr<qz::PluginToggleControl> toggle;
    std::unique_ptr<qz::PluginTabControl> tabs;
    std::unique_ptr<qz::PluginTextControl> number;
    std::unique_ptr<qz::ModulatableSliderControl> knob, slider;
    std::unique_ptr<qz::ModulatableMultiSliderControl> bars;
};

/** The product look's frozen states in the sheet's theme: the parameter controls with their
    parameters free, and the same controls with their parameters frozen (kept when a preset
    loads), in the frozen-parameter colour. */
class ProductFrozenSheet : public CaptionedShotsSheet
{
public:
    ProductFrozenSheet (ShardexProcessor& processor, int theme) : CaptionedShotsSheet (true)
    {
        ShardexEditor editor (processor);
        editor.setTheme (theme == 0);
        editor.setSize (1100, 579);
        auto& look = editor.getProductLookAndFeel();
        auto& output = processor.getOutputStage();

        // The free row uses sequencer 0 and the bit-crusher switch. The frozen row uses sequencer
        // 1 and the dry level for both knob and slider, so every control in it is bound to a
        // parameter frozen below.
        ControlsRow free (processor, look, 0, "bitCrusherActive", output.getParameters().wetLevel, processor.getFreqProcessor().getParameters().dryWet);
        ControlsRow frozen (processor, look, 1, "waveCrusherActive", output.getParameters().dryLevel, output.getParameters().dryLevel);

        // Freezes the switch, tab row, number field and dry level of the second row, then each of
        // sequencer 1's step gains; nothing the free row uses is added to the set.
        auto& frozenSet = *processor.getFrozenParams();
        const auto frozenIDs = { juce::String ("waveCrusherActive"), juce::String ("stepSequencer1Direction"),
                                 juce::String ("stepSequencer1NumSteps"), output.getParameters().dryLevel.paramID };

        for (auto& id : frozenIDs)
            frozenSet.setFrozen (id, true);

        for (auto& level : processor.getStepSequencer (1).stepGainsL)
            frozenSet.setFrozen (level->paramID, true);

        const auto top = editor.getHeader().getBottom();

        // Each row is shown alone at the header's bottom and snapshotted over its own bounds from
        // the editor. It is then removed, so the next row takes the same place.
        for (auto [row, caption] : { std::pair (&free, "parameters free"), std::pair (&frozen, "parameters frozen (kept when a preset loads)") })
        {
            editor.addAndMakeVisible (*row);
            row->setTopLeftPosition (0, top);
            // Theme 0 is captioned "dark", matching the setTheme (true) call above.
            addShot (juce::String (theme == 0 ? "dark" : "light") + ": switch, tab row, number field, knob, slider and bars, "
                         + caption,
                     editor.createComponentSnapshot (row->getBounds(), true, 1.0f));
            editor.removeChildComponent (row);
        }

        // The frozen set is emptied only after both snapshots have been taken.
        frozenSet.clearAll();
        fitToShots (1100);
    }
};

const SheetRegistration productFrozenSheetRegistration ("product-frozen", [] (SheetContext& context)
{
    auto processor = makeSheetProcessor (context);

    // Both sequencers need levels: the free row's bars show sequencer 0 and the frozen row's bars
    // show sequencer 1.
    for (int sequencer : { 0, 1 })
        setSampleStepLevels (*processor, sequencer);

    ProductFrozenSheet sheet (*processor, context.theme);
    return writePng (sheet, context.folder.getChildFile ("product-frozen.png"));
});
}
}
