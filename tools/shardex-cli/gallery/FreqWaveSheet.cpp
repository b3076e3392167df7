#include "gallery/CaptionedShotsSheet.h"
#include "gallery/SheetSupport.h"
#include "editor/ShardexEditor.h"
#include "engine/ShardexLocalisedStringsManager.h"
#include "panels/RingModComponent.h"
#include "panels/ShardexMainComponent.h"
#include "panels/WaveCrusherComponent.h"
#include "plugin/ShardexPlugin.h"

namespace gallery
{
namespace
{
/** The frequency processor's and the wave-crusher's panels as a 1100 x 579 editor of the
    gallery's theme shows them: the wave-crusher with up to three of the tables in the waves
    folder (morphed, squeezed and repeated a little), off, and with its settings open; the
    frequency processor as shifter and ring modulator, on and off. */
class FreqWaveSheet : public CaptionedShotsSheet
{
public:
    FreqWaveSheet (ShardexProcessor& processor, int theme) : CaptionedShotsSheet (true)
    {
        ShardexEditor editor (processor);
        editor.setTheme (theme == 0);
        editor.setShowingModulations (true);
        editor.setSize (1100, 579);
        auto& main = editor.getMainPanel();
        auto& waveCrusher = main.getWaveCrusherPanel();
        auto& loader = processor.getWaveCrusher().getLoader();

        setNormalisedValue (processor, "waveCrusherMorph", 0.6f);
        setNormalisedValue (processor, "waveCrusherPulseWidth", 0.15f);
        setNormalisedValue (processor, "waveCrusherSync", 0.3f);
        setNormalisedValue (processor, "freqProcessorHarmonic1", 0.5f);
        setNormalisedValue (processor, "freqProcessorHarmonic2", 0.25f);
        setNormalisedValue (processor, "freqProcessorInharmonicity", 0.6f);

        const auto tables = loader.findWavetableFiles();

        for (int i = 0; i < juce::jmin (3, tables.size()); ++i)
        {
            loader.loadWavetable (tables[i].getFullPathName(), nullptr);

            if (auto current = loader.getCurrentWavetable())
                current->waitUntilFinished (5000);

            // The change message, delivered now: the chooser and the picture follow it.
            loader.dispatchPendingMessages();
            addShotOf ("wave-crusher, " + tables[i].getFileNameWithoutExtension(), *main.getRackItem ("waveCrusher"));
        }

        setNormalisedValue (processor, WaveCrusherProcessor::activeId, 0.0f);
        waveCrusher.getSwitchWatch().updateIfDue();
        addShotOf ("wave-crusher, off", *main.getRackItem ("waveCrusher"));

        waveCrusher.openSettings();
        addShotOf ("wave-crusher, settings open", *main.getRackItem ("waveCrusher"));

        auto& ringMod = main.getRingModPanel();

        for (bool on : { true, false })
        {
            for (bool ring : { false, true })
            {
                setNormalisedValue (processor, "freqProcessorActive", on ? 1.0f : 0.0f);
                setNormalisedValue (processor, "freqProcessorMode", ring ? 1.0f : 0.0f);
                ringMod.getSwitchWatch().updateIfDue();
                addShotOf (juce::String (ring ? "ring modulator" : "frequency shifter") + (on ? ", on" : ", off"),
                       *main.getRackItem ("ringMod"));
            }
        }

        fitToShots (500);
    }
};

const SheetRegistration freqWaveSheetRegistration ("freq-wave", [] (SheetContext& context)
{
    auto processor = corvel::createPluginInstance<ShardexPlugin>();
    ShardexLocalisedStringsManager (nullptr).setLanguage (context.language);

    FreqWaveSheet sheet (*processor, context.theme);
    return writePng (sheet, context.folder.getChildFile ("freq-wave.png"));
});
}
}
