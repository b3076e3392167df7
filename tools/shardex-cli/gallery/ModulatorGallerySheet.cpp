#include "gallery/CaptionedShotsSheet.h"
#include "gallery/PlayingHost.h"
#include "gallery/SheetSupport.h"
#include "editor/ShardexEditor.h"
#include "engine/ShardexLocalisedStringsManager.h"
#include "modulation_ui/ModulationsComponent.h"
#include "panels/ShardexMainComponent.h"
#include "plugin/ShardexPlugin.h"

#include <list>

namespace gallery
{
namespace
{
/** The modulation area of a 1100 x 579 editor of the gallery's theme: the live thumbnails of
    running modulators (blocks processed with a playing host first, a few settings apart from
    the defaults), the gallery enlarged, a thumbnail under the mouse and one under an Alt-drag
    of its own kind, then a frame enlarged with the modulator tabs shown beside it. */
class ModulatorGallerySheet : public CaptionedShotsSheet
{
public:
    ModulatorGallerySheet (ShardexProcessor& p, int theme) : CaptionedShotsSheet (true), processor (p)
    {
        ShardexEditor editor (processor);
        editor.setTheme (theme == 0);
        editor.setShowingModulations (true);
        editor.setSize (1100, 579);
        auto& area = editor.getMainPanel().getModulationsPanel();
        auto& gallery = area.getGallery();

        set ("lfo1Waveform", 1.0f);   // LFO 2 square
        set ("lfo2Waveform", 3.0f);   // LFO 3 random
        set ("lfo2FreeRate", 8.0f);
        set ("stepSequencer0NumSteps", 8.0f);
        set ("stepSequencer1StereoMode", 1.0f);

        for (int step = 0; step < 16; ++step)
        {
            set ("stepSequencer0StepGain" + juce::String (step) + "L", (float) ((step * 37) % 100));
            set ("stepSequencer1StepGain" + juce::String (step) + "L", (float) ((step * 23) % 100));
            set ("stepSequencer1StepGain" + juce::String (step) + "R", (float) ((step * 61) % 100));
        }

        run (40, gallery);
        shoot ("modulation area, live thumbnails", area);
        addShot ("gallery (x2)", gallery.createComponentSnapshot (gallery.getLocalBounds(), true, 2.0f));

        // The enlarge icon that the mouse over a thumbnail shows, and the highlight of an Alt-drag.
        auto& hovered = *gallery.getThumbnail (0);
        hovered.getEnlargeIcon().setVisible (true);
        shootInGallery ("LFO 1, its enlarge icon as the mouse over it shows it (x3)", hovered, gallery);
        hovered.getEnlargeIcon().setVisible (false);

        auto& target = *gallery.getThumbnail (2);
        const juce::DragAndDropTarget::SourceDetails altDrag { juce::var ("LFO 1"), &hovered, {} };
        target.itemDragEnter (altDrag);
        shootInGallery ("LFO 3 under an Alt-drag of LFO 1 (x3)", target, gallery);
        target.itemDragExit (altDrag);

        // A frame enlarged by its thumbnail's click, the mouse on its title: the tabs shown.
        gallery.showModulator (3);
        auto& tabs = area.getModulatorTabs();
        tabs.showTabs (true, false);

        for (int i = 0; i < tabs.getNumTabs(); ++i)
        {
            juce::Desktop::getInstance().getAnimator().cancelAnimation (tabs.getTab (i), false);
            tabs.getTab (i)->setBounds (tabs.getShownBounds (i));
        }

        shoot ("SEQ 1 enlarged, the modulator tabs shown", area);
        addShot ("the modulator tabs (x3)", area.createComponentSnapshot (tabs.getBounds().expanded (4, 0), true, 3.0f));

        tabs.showTabs (false, true);
        processor.releaseResources();
        processor.setPlayHead (nullptr);
        fitToShots (1100);
    }

private:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    void set (const juce::String& id, float value)
    {
        if (auto* parameter = processor.getParameterTree().getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Blocks processed while the host plays and every modulator is shown, then what each
        thumbnail's next tick shows (offscreen, the tick would skip them). */
    void run (int blocks, qz::ModulatorsGallery& gallery)
    {
        processor.setPlayHead (&host);
        processor.prepareToPlay (sampleRate, blockSize);
        std::list<qz::ModulationSource::DisplayUse> shown;

        for (auto* source : processor.getAllSources())
            shown.emplace_back (*source);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int i = 0; i < blocks; ++i)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int sample = 0; sample < blockSize; ++sample)
                    buffer.setSample (channel, sample, 0.3f * std::sin ((float) sample * 0.05f));

            processor.processBlock (buffer, midi);
            host.seconds += blockSize / sampleRate;
        }

        for (int i = 0; i < gallery.getNumModulators(); ++i)
            gallery.getThumbnail (i)->updateOnTick();
    }

    void shootInGallery (const juce::String& caption, juce::Component& thumbnail, juce::Component& gallery)
    {
        addShot (caption, gallery.createComponentSnapshot (thumbnail.getBounds().expanded (3), true, 3.0f));
    }

    void shoot (const juce::String& caption, juce::Component& c)
    {
        addShot (caption + ": " + juce::String (c.getWidth()) + " x " + juce::String (c.getHeight()),
                 c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f));
    }

    ShardexProcessor& processor;
    PlayingHost host;
};

const SheetRegistration modulatorGallerySheetRegistration ("modulator-gallery", [] (SheetContext& context)
{
    auto processor = corvel::createPluginInstance<ShardexPlugin>();
    ShardexLocalisedStringsManager (nullptr).setLanguage (context.language);

    ModulatorGallerySheet sheet (*processor, context.theme);
    return writePng (sheet, context.folder.getChildFile ("modulator-gallery.png"));
});
}
}
