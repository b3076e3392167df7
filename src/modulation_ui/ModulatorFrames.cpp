/*
 * Fills the gallery with one titled frame per modulator by making three passes over the
 * processor's sources, one per kind. Because of this, all LFOs come first, then step sequencers,
 * then envelope followers. Each pass numbers its own kind from 1. Each pass's lambda builds that
 * kind's control panel with new and passes the raw pointer to the frame's constructor.
 */
#include "modulation_ui/ModulatorFrames.h"
#include "engine/ShardexProcessor.h"
#include "modulation_ui/EnvControlsComponent.h"
#include "modulation_ui/LfoControlsComponent.h"
#include "modulation_ui/ModulatorsGallery.h"
#include "modulation_ui/StepSequencerControlsComponent.h"

namespace qz
{
namespace
{
template <typename Kind, typename MakePanel>
void addFramesOfKind (ShardexProcessor& processor, ModulatorsGallery& gallery, const juce::String& titlePrefix,
                      MakePanel&& makePanel)
{
    int number = 0;

    // The number only grows for sources of this kind. For example, sources LFO, SEQ, LFO give "LFO
    // 1", "LFO 2" and then "SEQ 1".
    for (auto* source : processor.getAllSources())
        if (auto* kind = dynamic_cast<Kind*> (source))
            gallery.addModulator (std::make_unique<FramedModulationComponent> (makePanel (*kind),
                                                                              titlePrefix + juce::String (++number)));
}
}

void addModulatorFrames (ShardexProcessor& processor, ModulatorsGallery& gallery)
{
    auto& matrix = processor.getModulationMatrix();

    addFramesOfKind<LfoProcessor> (processor, gallery, "LFO ", [&] (LfoProcessor& lfo)
    {
        return new LfoControlsComponent (processor, matrix, lfo);
    });
    addFramesOfKind<StepSequencerProcessor> (processor, gallery, "SEQ ",
                                             [&] (StepSequencerProcessor& seq)
    {
        return new StepSequencerControlsComponent (processor, matrix, seq);
    });
    addFramesOfKind<EnvProcessor> (processor, gallery, "ENV ", [&] (EnvProcessor& env)
    {
        return new EnvControlsComponent (processor, matrix, env);
    });
}
}
