#include "core/PluginProcessor.h"
#include "plugin/ShardexPlugin.h"
#include "EditorFirstOpenProbe.h"
#include "EditorCyclesProbe.h"
#include "Lv2RunProbe.h"
#include "SplintImportProbe.h"
#include "RealTimeBench.h"
#include "ChainSettings.h"

#include <cstdlib>
#include <cstring>

namespace
{
using namespace shardex::bench;

// The whole plug-in, one host block per iteration, every block and both filters on.
// Modulated: eight connections from the sources to parameters all along the chain.
void processWholeChain (benchmark::State& state, bool wavesetLatencyNever)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    const auto blockSize = blockSizeOf (state);

    switchEverythingOn (*p);

    if (wavesetLatencyNever)
        setReal (*p, WaveCrusherProcessor::latencyOptionId, (float) WaveCrusherProcessor::latencyNever);

    if (isModulated (state))
        connectEight (*p);

    p->setRateAndBufferSizeDetails (sampleRate, blockSize);
    p->prepareToPlay (sampleRate, blockSize);
    juce::MidiBuffer midi;

    // The matrix writes the modulation itself: no destinations to feed.
    runBlocks (state, std::array<qz::ExtendedParamWithIDModulatable*, 0> {},
               [&] (auto& block, int) { p->processBlock (block, midi); });

    // Shows which of the two latency settings the run had.
    state.counters["latency"] = p->getLatencySamples();
}

void BM_ProcessBlock (benchmark::State& state) { processWholeChain (state, false); }

// The same with the wave-crusher's latency option at "never": the chain runs at latency 0, so
// the dry line and the connections' latency lines are passed by.
void BM_ProcessBlockLatencyNever (benchmark::State& state) { processWholeChain (state, true); }

// The plug-in as it idles on a track: every block and both filters off, no connection. The
// modulation sources and the wave-crusher's engines still run, as they always do.
void BM_IdleProcessBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    const auto blockSize = blockSizeOf (state);

    for (auto& id : p->getEnableParameterIds())
        p->getParameterTree().getParameter (id)->setValueNotifyingHost (0.0f);

    p->setRateAndBufferSizeDetails (sampleRate, blockSize);
    p->prepareToPlay (sampleRate, blockSize);
    juce::MidiBuffer midi;

    runBlocks (state, std::array<qz::ExtendedParamWithIDModulatable*, 0> {},
               [&] (auto& block, int) { p->processBlock (block, midi); });
}
}

BENCHMARK (BM_ProcessBlock)->Apply ([] (auto* b) { realTimeCases (b); });
BENCHMARK (BM_ProcessBlockLatencyNever)->Apply ([] (auto* b) { realTimeCases (b); });
BENCHMARK (BM_IdleProcessBlock)->ArgNames ({ "block", "modulated" })->ArgsProduct ({ { 16, 64, 256 }, { 0 } })
    ->Unit (benchmark::kMicrosecond)->UseManualTime();

int main (int argc, char** argv)
{
    // The plug-in writes its settings when it closes: keep them out of the real home folder.
    auto root = juce::File::createTempFile ("shardex-bench");
    root.createDirectory();
    ::setenv ("XDG_CONFIG_HOME", root.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_DATA_HOME", root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
    ::setenv ("SHARDEX_SYSTEM_DATA_DIR", root.getChildFile ("system").getFullPathName().toRawUTF8(), 1);

    if (argc == 2 && std::strcmp (argv[1], firstOpenProbeFlag) == 0)
    {
        const auto result = runEditorFirstOpenProbe();
        root.deleteRecursively();
        return result;
    }

    if (argc >= 3 && std::strcmp (argv[1], editorCyclesProbeFlag) == 0)
    {
        EditorCyclesProbeOptions options;
        options.cycles = std::atoi (argv[2]);

        for (int i = 3; i < argc; ++i)
        {
            options.runMessages = options.runMessages && std::strcmp (argv[i], editorCyclesNoMessagesFlag) != 0;
            options.quickExit = options.quickExit || std::strcmp (argv[i], editorCyclesQuickExitFlag) == 0;
            options.onScreen = options.onScreen || std::strcmp (argv[i], editorCyclesOnScreenFlag) == 0;
        }

        const auto result = runEditorCyclesProbe (options);
        root.deleteRecursively();
        return result;
    }

    if ((argc == 4 || argc == 5) && std::strcmp (argv[1], lv2RunProbeFlag) == 0)
    {
        const auto result = runLv2RunProbe (std::atoi (argv[2]), std::atoi (argv[3]), argc == 5 ? argv[4] : nullptr);
        root.deleteRecursively();
        return result;
    }

    if ((argc == 4 || argc == 5) && std::strcmp (argv[1], splintImportProbeFlag) == 0)
    {
        const auto shared = argc == 5 && std::strcmp (argv[4], splintImportSharedNamesFlag) == 0;
        const auto result = runSplintImportProbe (std::atoi (argv[2]), std::atoi (argv[3]), shared);
        root.deleteRecursively();
        return result;
    }

    ::benchmark::Initialize (&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    root.deleteRecursively();
    return 0;
}
