#include "core/PluginProcessor.h"
#include "plugin/ShardexPlugin.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// The audio thread's share of MIDI control: a block with state.range (0) control changes,
// half of them on mapped controllers, plus a program change.
void BM_ProcessMidi (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    p->getMidiMapper().mapController (1, "dry");
    p->getMidiMapper().mapController (1, "wet");
    p->setMidiProgramChangeEnabled (true);

    juce::MidiBuffer midi;
    const auto events = (int) state.range (0);

    for (int i = 0; i < events; ++i)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1 + (i & 1), i & 127), i);

    midi.addEvent (juce::MidiMessage::programChange (1, 3), events);

    for (auto _ : state)
    {
        p->processMidi (midi);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * (events + 1));
}
}

BENCHMARK (BM_ProcessMidi)->Arg (8)->Arg (128)->Unit (benchmark::kNanosecond);
