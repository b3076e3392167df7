#include "EditorCyclesProbe.h"
#include "PostedMessages.h"

#include "core/PluginProcessor.h"
#include "plugin/ShardexPlugin.h"

#include <malloc.h>
#include <unistd.h>

// After JUCE: Xlib defines macros (None, Bool) that its headers use as names.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
/** A line of /proc/self/status, in KB. */
long statusKilobytes (const char* name)
{
    std::ifstream status ("/proc/self/status");

    for (std::string line; std::getline (status, line);)
        if (line.rfind (name, 0) == 0)
            return std::atol (line.c_str() + std::strlen (name));

    return -1;
}

void printFigures (const std::string& cycle)
{
    const auto info = mallinfo2();
    std::printf ("%s %ld %ld %ld %ld %ld %ld\n", cycle.c_str(), statusKilobytes ("VmRSS:"), statusKilobytes ("RssAnon:"),
                 statusKilobytes ("RssFile:"), (long) ((info.uordblks + info.hblkhd) / 1024),
                 (long) ((info.arena + info.hblkhd) / 1024), (long) (info.fordblks / 1024));
    std::fflush (stdout);
}
}

int runEditorCyclesProbe (EditorCyclesProbeOptions options)
{
    // A host carries on after the X errors of windows without a window manager (see IdleBench).
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    std::printf ("cycle rss_kb anon_kb file_kb heap_in_use_kb heap_from_system_kb heap_free_kb\n");

    for (int cycle = 1; cycle <= options.cycles; ++cycle)
    {
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
            if (options.onScreen)
            {
                editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
                editor->setVisible (true);
                juce::MessageManager::getInstance()->runDispatchLoopUntil (80);
            }
            else
            {
                auto firstPaint = editor->createComponentSnapshot (editor->getLocalBounds());
            }
            p->editorBeingDeleted (editor.get());
        }

        if (options.runMessages)
            shardex::bench::runPostedMessages();

        if (cycle <= 10 || (cycle <= 100 && cycle % 10 == 0) || cycle % 100 == 0)
            printFigures (std::to_string (cycle));
    }

    if (options.quickExit)
        _exit (0);

    // What the allocator holds but does not use goes back to the system here.
    malloc_trim (0);
    printFigures ("trimmed");

    return 0;
}
