#include "controls/EditorTick.h"
#include "editor/ShardexEditor.h"
#include "engine/ShardexLocalisedStringsManager.h"
#include "gallery/CaptionedShotsSheet.h"
#include "gallery/PlayingHost.h"
#include "gallery/SheetSupport.h"
#include "gallery/ShowModulator.h"
#include "lookandfeel/GenericComponentAnimator.h"
#include "modulation_ui/LfoControlsComponent.h"
#include "modulation_ui/ModulationsComponent.h"
#include "modulation_ui/StepSequencerControlsComponent.h"
#include "panels/ShardexMainComponent.h"
#include "plugin/ShardexPlugin.h"

namespace gallery
{
namespace
{
/** The LFO and step-sequencer panels as a 1100 x 579 editor of the gallery's theme shows
    them: free and synced; the sequencer in mono and stereo with the step markers of a
    running sequencer (blocks processed with a playing host first), split in mono while an
    LFO modulates its speed; the "Free" / "Sync" tabs under the mouse; and both panels in an
    editor of the smallest size. */
class LfoSeqSheet : public CaptionedShotsSheet
{
public:
    LfoSeqSheet (ShardexProcessor& p, int theme) : CaptionedShotsSheet (true), processor (p)
    {
        ShardexEditor editor (processor);
        editor.setTheme (theme == 0);
        editor.setShowingModulations (true);
        editor.setSize (1100, 579);
        auto& gallery = editor.getMainPanel().getModulationsPanel().getGallery();
        processor.setPlayHead (&host);
        processor.prepareToPlay (sampleRate, blockSize);

        if (auto* lfo = showModulator (gallery, "LFO 1"))
        {
            shoot ("LFO 1, free", *lfo);
            setAndShow (*processor.getLfo (0).syncOrFree, 1.0f, *lfo);
            shoot ("LFO 1, synced", *lfo);

            if (auto* panel = dynamic_cast<qz::LfoControlsComponent*> (lfo->getContent()))
                shootHoveredTabs ("LFO 1", *panel->getRateControls().getSyncTabs().getTab (0), *lfo);
        }

        if (auto* seq = showModulator (gallery, "SEQ 1"))
            if (auto* panel = dynamic_cast<qz::StepSequencerControlsComponent*> (seq->getContent()))
            {
                auto& sequencer = processor.getStepSequencer (0);
                const qz::ModulationSource::DisplayUse shown (sequencer);
                sequencer.numStepsParam->parameter->setValueNotifyingHost (sequencer.numStepsParam->parameter->convertTo0to1 (12.0f));
                run (5, *panel);
                shoot ("SEQ 1, free, mono, 12 steps, running", *seq);

                processor.getModulationMatrix().addModulation ("LfoProcessor0", sequencer.freeRate->paramID);
                run (1, *panel);
                shoot ("SEQ 1, mono, its speed modulated (half circles)", *seq);

                setAndShow (*sequencer.stereoMode, 1.0f, *seq);
                run (3, *panel);
                shoot ("SEQ 1, stereo, running", *seq);

                setAndShow (*sequencer.syncOrFree, 1.0f, *seq);
                run (3, *panel);
                shoot ("SEQ 1, synced, stereo", *seq);
                shootHoveredTabs ("SEQ 1", *panel->getRateControls().getSyncTabs().getTab (1), *seq);
            }

        // Both panels in an editor of the smallest size, where their switches are a few pixels high.
        const auto limits = editor.getEditorSizeLimits();
        editor.setSize (limits.minWidth, juce::roundToInt (limits.minWidth / editor.getFixedAspectRatio()));

        for (auto* title : { "LFO 1", "SEQ 1" })
            if (auto* frame = showModulator (gallery, title))
                addShot (juce::String (title) + " in a " + juce::String (editor.getWidth()) + " x " + juce::String (editor.getHeight())
                             + " editor (x4)",
                         frame->createComponentSnapshot (frame->getLocalBounds(), true, 4.0f));

        processor.releaseResources();
        processor.setPlayHead (nullptr);
        fitToShots (500);
    }

private:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    /** A parameter set as the host would, and shown as the editor's next tick shows it. */
    void setAndShow (juce::AudioProcessorParameter& parameter, float value, juce::Component&)
    {
        parameter.setValueNotifyingHost (value);
        corvel::editortick::of (processor).tickNow();
    }

    /** Blocks processed while the host plays, then what the panel's next tick shows. */
    void run (int blocks, qz::StepSequencerControlsComponent& panel)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int i = 0; i < blocks; ++i)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            host.seconds += blockSize / sampleRate;
        }

        panel.pollSequencer();
    }

    /** Both tabs of the switch as the mouse over the given one shows it. */
    void shootHoveredTabs (const juce::String& what, juce::Button& tab, juce::Component& frame)
    {
        if (auto* animated = dynamic_cast<corvel::GenericComponentAnimator*> (&tab))
        {
            animated->animator.mouseEnter (makeMouseEvent (tab, {}));

            for (int tick = 0; tick < 10; ++tick)
                animated->animator.timerCallback();
        }

        tab.setState (juce::Button::buttonOver);
        auto* tabs = tab.getParentComponent();
        addShot (what + ", \"" + tab.getButtonText() + "\" hovered (x4)",
                 frame.createComponentSnapshot (frame.getLocalArea (tabs, tabs->getLocalBounds()).expanded (4), true, 4.0f));
        tab.setState (juce::Button::buttonNormal);
    }

    void shoot (const juce::String& caption, juce::Component& c)
    {
        addShot (caption + ": " + juce::String (c.getWidth()) + " x " + juce::String (c.getHeight()),
                 c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f));
    }

    ShardexProcessor& processor;
    PlayingHost host;
};

const SheetRegistration lfoSeqSheetRegistration ("lfo-seq", [] (SheetContext& context)
{
    auto processor = corvel::createPluginInstance<ShardexPlugin>();
    ShardexLocalisedStringsManager (nullptr).setLanguage (context.language);

    LfoSeqSheet sheet (*processor, context.theme);
    return writePng (sheet, context.folder.getChildFile ("lfo-seq.png"));
});
}
}
