#include "gallery/CaptionedShotsSheet.h"
#include "gallery/SheetSupport.h"
#include "editor/ShardexEditor.h"
#include "engine/ShardexLocalisedStringsManager.h"
#include "panels/BitCrusherComponent.h"
#include "panels/FilterComp.h"
#include "panels/ShardexMainComponent.h"
#include "plugin/ShardexPlugin.h"

namespace gallery
{
namespace
{
/** The effect panels as a 1100 x 579 editor of the gallery's theme shows them, each with its
    module on and then off: the bit-crusher in its rack cell, the input and output filters
    and the output stage (its dry signal off in the second row). */
class PanelsSheet : public CaptionedShotsSheet
{
public:
    PanelsSheet (ShardexProcessor& processor, int theme) : CaptionedShotsSheet (true)
    {
        ShardexEditor editor (processor);
        editor.setTheme (theme == 0);
        editor.setShowingModulations (true);
        editor.setSize (1100, 579);
        auto& panel = editor.getMainPanel();

        // Knob values that show their arcs and texts.
        setNormalisedValue (processor, "bitCrusherDrive", 0.6f);
        setNormalisedValue (processor, "bitCrusherCrush", 0.35f);
        setNormalisedValue (processor, "InputFilterFreq", 0.7f);
        setNormalisedValue (processor, "OutputFilterRes", 0.4f);
        auto& outputType = *processor.getParameterTree().getParameter ("OutputFilterType");
        outputType.setValueNotifyingHost (outputType.convertTo0to1 (1.0f));

        for (bool on : { true, false })
        {
            for (auto* id : { "bitCrusherActive", "InputFilterActive", "OutputFilterActive", "bypassDrySignal" })
                setNormalisedValue (processor, id, on ? 1.0f : 0.0f);

            // What the next poll of the controls does once the switches moved.
            for (auto* watch : { &panel.getBitCrusherPanel().getSwitchWatch(), &panel.getInputFilterPanel().getSwitchWatch(),
                                 &panel.getOutputFilterPanel().getSwitchWatch(), &panel.getOutputPanel().getSwitchWatch() })
                watch->updateIfDue();

            const juce::String state (on ? ", on" : ", off");
            addShotOf ("bit-crusher in its rack cell" + state, *panel.getRackItem ("bitCrusher"));
            addShotOf ("input filter" + state, panel.getInputFilterPanel());
            addShotOf ("output filter, band-pass" + state, panel.getOutputFilterPanel());
            addShotOf (juce::String ("output") + (on ? ", both signals on" : ", dry signal off"), panel.getOutputPanel());
        }

        fitToShots (500);
    }
};

const SheetRegistration panelsSheetRegistration ("panels", [] (SheetContext& context)
{
    auto processor = corvel::createPluginInstance<ShardexPlugin>();
    ShardexLocalisedStringsManager (nullptr).setLanguage (context.language);

    PanelsSheet sheet (*processor, context.theme);
    return writePng (sheet, context.folder.getChildFile ("panels.png"));
});
}
}
