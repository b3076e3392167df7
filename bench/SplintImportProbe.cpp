/*
 * Measures a bulk import of generated Splint presets: runSplintImportProbe writes the files over
 * ten bank folders, then times importAll and reports the change in live heap and in resident
 * memory across it. names sets how many extra attributes each file carries; sharedNames gives
 * every file the same attribute names instead of names unique to each preset. It prints one line
 * and returns 0 only when every preset converted.
 */
#include "SplintImportProbe.h"

#include "core/PluginProcessor.h"
#include "core/splint/SplintImport.h"
#include "plugin/ShardexPlugin.h"

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
// Reads the VmRSS line of the process status in kB, parsing after its six-character label; -1 if
// no such line is found.
long residentKilobytes()
{
    std::ifstream status ("/proc/self/status");

    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::atol (line.c_str() + 6);

    return -1;
}

long heapInUseKilobytes()
{
    // What the allocator holds but does not use goes back first: only what is live counts.
    malloc_trim (0);
    const auto info = mallinfo2();
    // Bytes in ordinary chunks in use plus those in mmapped blocks, in KB.
    return (long) ((info.uordblks + info.hblkhd) / 1024);
}

/** A Splint preset as Splint writes one, its parameters followed by the extra attributes. */
juce::String splintPreset (int index, int names, bool sharedNames)
{
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Splint company=\"Quenby\" version=\"1.0.2\">"
         << "<PARAMS bypassDrySignal=\"0\" bypassWetSignal=\"0\" bypassFilter=\"0\" filterType=\"0\" drive=\"40\" crush=\"30\" "
         << "downsamp=\"10\" lfoSyncOrFree=\"1\" lfoSyncedPeriod=\"3\" lfoWaveform=\"2\" lfoFreeRate=\"2.5\" driveModDepth=\"25\" "
         << "lowpassFreq=\"8000\" lowpassRes=\"0.3\" hipassFreq=\"200\" hipassRes=\"0.1\" wet=\"-3\" dry=\"-12\"";

    // For index 4 and names 2: preset4extra0="0" preset4extra1="1"; shared, extra0="0" extra1="1".
    for (int i = 0; i < names; ++i)
        text << " " << (sharedNames ? juce::String ("extra") : "preset" + juce::String (index) + "extra") << i << "=\"" << i << "\"";

    text << "/></Splint>\n";
    return text.toString();
}
}

int runSplintImportProbe (int presets, int names, bool sharedNames)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    const auto import = corvel::SplintImport::forProcessor (*p);

    for (int i = 0; i < presets; ++i)
    {
        // i % 10 spreads the presets, so preset 23 goes to "Bank 3/P23.qzpreset".
        const auto file = import.getSplintFolder().getChildFile ("Bank " + juce::String (i % 10) + "/P" + juce::String (i) + ".qzpreset");
        file.getParentDirectory().createDirectory();

        if (! file.replaceWithText (splintPreset (i, names, sharedNames)))
        {
            std::fprintf (stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
    }

    // Both readings come before the timer starts, so the trim they run is not timed.
    const auto heapBefore = heapInUseKilobytes();
    const auto residentBefore = residentKilobytes();
    const auto start = std::chrono::steady_clock::now();
    const auto result = import.importAll ({}, {});
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    // The heap reading trims first, so the resident reading after it also excludes memory the
    // allocator gave back.
    const auto heapKept = heapInUseKilobytes() - heapBefore;
    const auto residentKept = residentKilobytes() - residentBefore;

    std::printf ("presets %d, names %d %s: %d converted, %d failed, %.2f s, heap kept %ld KB, resident kept %ld KB\n", presets,
                 names, sharedNames ? "shared" : "of their own", result.converted, result.failed, seconds.count(), heapKept,
                 residentKept);
    return result.converted == presets ? 0 : 1;
}
