#include "core/PluginProcessor.h"
#include "plugin/ShardexPlugin.h"
#include "unit/support/StateBlock.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** A saved state whose element of the given tag holds about a megabyte of attributes: one
    name over and over (the pieces read them all), or numbered names (the parser's guard
    refuses them). */
juce::MemoryBlock floodedState (corvel::PluginProcessor& p, const char* tag, const juce::String& name, bool numbered)
{
    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    auto* element = xml->getChildByName (tag);
    xml->replaceChildElement (element, new juce::XmlElement ("FLOOD"));

    juce::MemoryOutputStream attributes;

    for (int i = 0; attributes.getDataSize() < 1024 * 1024; ++i)
        attributes << " " << name << (numbered ? juce::String (i) : juce::String()) << "=\"1\"";

    return shardex::test::stateBlockOf (xml->toString (juce::XmlElement::TextFormat().singleLine())
                                            .replace ("<FLOOD/>", "<" + juce::String (tag) + attributes.toString() + "/>"));
}

// A host restoring a damaged state of about 1 MB whose one element holds tens of thousands of
// attributes: it loads (or is refused) in a small fraction of a second.
void BM_RestoreFloodedState (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = corvel::createPluginInstance<ShardexPlugin>();

    const char* const tags[] = { "MACRONAMES", "PROCESSBLOCKS", "INSTANCEPREFS", "PARAMS", "FROZENPARAMS", "MIDIMAPPING" };
    const auto* tag = tags[state.range (0)];
    const auto numbered = state.range (1) != 0;
    const auto block = floodedState (*p, tag, "item1", numbered);
    state.SetLabel ((juce::String (tag) + (numbered ? " numbered names" : " one name")).toStdString());

    for (auto _ : state)
    {
        p->setStateInformation (block.getData(), (int) block.getSize());
        benchmark::ClobberMemory();
    }

    state.SetBytesProcessed (state.iterations() * (int64_t) block.getSize());
}
}

BENCHMARK (BM_RestoreFloodedState)->ArgNames ({ "element", "numbered" })->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { 0, 1 } })
    ->Unit (benchmark::kMillisecond);
