#include "core/PluginProcessor.h"
#include "editor/ShardexEditor.h"
#include "plugin/ShardexPlugin.h"
#include "PostedMessages.h"
#include "RealTimeBench.h"

#include <benchmark/benchmark.h>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <poll.h>
#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
using namespace shardex::bench;

/** Context switches of every thread of this process so far, from /proc. */
long long countContextSwitches()
{
    long long total = 0;

    for (const auto& task : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*",
                                                           juce::File::findDirectories))
    {
        juce::StringArray lines;
        lines.addLines (task.getFile().getChildFile ("status").loadFileAsString());

        for (auto& line : lines)
            if (line.startsWith ("voluntary_ctxt_switches") || line.startsWith ("nonvoluntary_ctxt_switches"))
                total += line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    }

    return total;
}

/** Runs the message loop for a while as a host's loop does: everything pending, then asleep on
    the run loop's event sources. (JUCE's runDispatchLoopUntil looks every millisecond instead,
    which would be most of what this measures.) */
void runMessageLoopFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    for (;;)
    {
        runPostedMessages();

        const auto left = end - juce::Time::getMillisecondCounterHiRes();

        if (left <= 0.0)
            return;

        std::vector<pollfd> fds;

        for (auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            fds.push_back ({ fd, POLLIN, 0 });

        poll (fds.data(), (nfds_t) fds.size(), (int) std::ceil (left));
    }
}

double processorSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
           + ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec) * 1.0e-6;
}

/** The CPU time of the calling thread: on the message thread, what the editor, the ticks and
    the message loop cost there, without the audio thread's share or its noise. */
double threadSeconds()
{
    timespec time {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
    return (double) time.tv_sec + (double) time.tv_nsec * 1.0e-9;
}

/** The process id of the X server of $DISPLAY, from the lock file an X server keeps, or 0
    when there is none (no display, or a remote one). */
int xServerProcessId()
{
    const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});

    if (! display.startsWithChar (':'))
        return 0;

    const auto number = display.substring (1).upToFirstOccurrenceOf (".", false, false);
    return juce::File ("/tmp/.X" + number + "-lock").loadFileAsString().trim().getIntValue();
}

/** The CPU time of every thread of that process so far, from the scheduler's own nanosecond
    counts (the first figure of each task's schedstat). */
double processSecondsOf (int processId)
{
    double seconds = 0.0;

    for (const auto& task : juce::RangedDirectoryIterator (juce::File ("/proc/" + juce::String (processId) + "/task"),
                                                           false, "*", juce::File::findDirectories))
        seconds += (double) task.getFile().getChildFile ("schedstat").loadFileAsString().getLargeIntValue() * 1.0e-9;

    return seconds;
}

/** Runs the message loop in windows of a quarter second and reports, per second: the ticks
    of our instance ticks (every timer callback of ours), the context switches of the whole
    process (JUCE's timer thread and anything else that wakes), and the share of one core the
    process took (`cpu%`); of it, the message thread's own share (`msg%`, its CPU time read on
    it), where the editor does all its work; and, under a local X server, the server's share
    (`xserver%`: what our windows cost it, not our process's). Only the CPU figures depend on
    the machine's load, msg% far less than cpu%, which carries the audio thread's. */
void measureIdle (benchmark::State& state)
{
    constexpr int windowMs = 250;
    long long ticks = 0, switches = 0;
    double cpuSeconds = 0.0, messageThreadSeconds = 0.0, xServerSeconds = 0.0, wallSeconds = 0.0;
    const auto xServer = xServerProcessId();

    // Lets what the set-up started settle first (the start-up's own notices).
    runMessageLoopFor (1000);

    for (auto _ : state)
    {
        const auto ticksBefore = corvel::InstanceTick::getNumTicksRun();
        const auto switchesBefore = countContextSwitches();
        const auto xServerBefore = xServer != 0 ? processSecondsOf (xServer) : 0.0;
        const auto cpuBefore = processorSeconds();
        const auto messageThreadBefore = threadSeconds();
        const auto start = juce::Time::getMillisecondCounterHiRes();

        runMessageLoopFor (windowMs);

        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) * 0.001;
        messageThreadSeconds += threadSeconds() - messageThreadBefore;
        cpuSeconds += processorSeconds() - cpuBefore;
        xServerSeconds += xServer != 0 ? processSecondsOf (xServer) - xServerBefore : 0.0;
        ticks += corvel::InstanceTick::getNumTicksRun() - ticksBefore;
        switches += countContextSwitches() - switchesBefore;
        wallSeconds += seconds;
        state.SetIterationTime (seconds);
    }

    state.counters["ticks/s"] = (double) ticks / wallSeconds;
    state.counters["ctxsw/s"] = (double) switches / wallSeconds;
    state.counters["cpu%"] = 100.0 * cpuSeconds / wallSeconds;
    state.counters["msg%"] = 100.0 * messageThreadSeconds / wallSeconds;

    if (xServer != 0)
        state.counters["xserver%"] = 100.0 * xServerSeconds / wallSeconds;
}

void prepare (ShardexProcessor& p)
{
    p.setRateAndBufferSizeDetails (sampleRate, 256);
    p.prepareToPlay (sampleRate, 256);
}

/** Every LFO and step sequencer kept running, as their shown thumbnails keep them, for as long
    as the uses handed back live. */
std::vector<std::unique_ptr<qz::ModulationSource::DisplayUse>> keepEverySourceRunning (ShardexProcessor& p)
{
    std::vector<std::unique_ptr<qz::ModulationSource::DisplayUse>> running;

    for (auto* source : p.getAllSources())
        running.push_back (std::make_unique<qz::ModulationSource::DisplayUse> (*source));

    return running;
}

/** A plug-in's copy of JUCE leaves X errors to its host, and Xlib's default handler ends the
    process. Under Xvfb, with no window manager, JUCE's windows ask for atoms a window manager
    would have made, and the server refuses them: a host carries on, and so does this. */
void ignoreXErrorsAsAHostDoes();

/** The instance's editor as a host shows it: in a window of its own when a display is there
    (run under xvfb-run), else made but off screen; optionally on the modulation area. Handed
    back to the processor as a host does when it goes. */
struct OpenEditor
{
    OpenEditor (ShardexProcessor& p, bool showingModulations) : processor (p)
    {
        if (auto* product = dynamic_cast<ShardexEditor*> (editor.get()); product != nullptr && showingModulations)
            product->setShowingModulations (true);

        if (onScreen)
        {
            ignoreXErrorsAsAHostDoes();
            editor->setTopLeftPosition (40, 40);
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
        }
    }

    ~OpenEditor()
    {
        processor.editorBeingDeleted (editor.get());
    }

    ShardexProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor { processor.createEditorIfNeeded() };
    const bool onScreen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
};

// An instance in a host, loaded, not processing, no editor.
void BM_IdleInstance (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    prepare (*p);
    measureIdle (state);
}

/** The host playing through the instance in real time, blocks of 256 at 48 kHz on a thread
    of its own, for as long as it lives: silence, or a tone. */
class RealTimePlayer
{
public:
    RealTimePlayer (ShardexProcessor& processor, bool tone)
        : audio ([this, &processor, tone]
          {
              juce::AudioBuffer<float> block (2, 256);
              juce::MidiBuffer midi;
              const auto blockMs = 256.0 * 1000.0 / sampleRate;
              auto next = juce::Time::getMillisecondCounterHiRes();
              double phase = 0.0;

              while (running)
              {
                  block.clear();

                  for (int i = 0; tone && i < block.getNumSamples(); ++i, phase += 0.0575)
                      for (int channel = 0; channel < 2; ++channel)
                          block.setSample (channel, i, 0.25f * (float) std::sin (phase));

                  processor.processBlock (block, midi);
                  next += blockMs;
                  const auto wait = next - juce::Time::getMillisecondCounterHiRes();

                  if (wait > 0)
                      std::this_thread::sleep_for (std::chrono::microseconds ((long long) (wait * 1000.0)));
              }
          })
    {
    }

    ~RealTimePlayer()
    {
        running = false;
        audio.join();
    }

private:
    std::atomic<bool> running { true };
    std::thread audio;
};

// Several idle instances in one process, as a host loads them: they share the message thread,
// and their resting ticks should wake it no more often than one instance's does.
void BM_IdleInstances (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<std::unique_ptr<ShardexProcessor>> instances;

    for (int i = 0; i < state.range (0); ++i)
    {
        instances.push_back (corvel::createPluginInstance<ShardexPlugin>());
        prepare (*instances.back());
        // Hosts load instances one after another, not in the same millisecond.
        runMessageLoopFor (37);
    }

    measureIdle (state);
}

// The same while the host plays silence through it in real time: nothing changes, so nothing
// of ours should wake more often.
void BM_IdleInstancePlaying (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    prepare (*p);
    RealTimePlayer player (*p, false);
    measureIdle (state);
}

// A tone playing with every LFO and step sequencer running (their thumbnails keep them running
// while shown), without editor: the reference for the next one.
void BM_ModulatorsPlaying (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    prepare (*p);
    const auto running = keepEverySourceRunning (*p);

    RealTimePlayer player (*p, true);
    measureIdle (state);
}

// The editor open and left alone: on screen when there is a display (run the benchmarks under
// xvfb-run, or on a desktop), else built offscreen. Panels that poll on the editor's tick
// show up here.
void BM_IdleEditor (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    prepare (*p);

    OpenEditor open (*p, false);
    measureIdle (state);
    state.counters["onScreen"] = open.onScreen ? 1.0 : 0.0;
}

// BM_ModulatorsPlaying with the editor open on the modulation area: the gallery's six live
// thumbnails (LEDs polled on the editor's tick, pictures only when asked). What it adds to
// BM_ModulatorsPlaying's msg% (the message thread's own CPU time, where the editor works) is
// the editor's cost while modulators run; cpu% says the same but carries the audio thread's
// noise, which on a busy machine swamps the difference.
void BM_EditorModulatorsPlaying (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    prepare (*p);
    const auto running = keepEverySourceRunning (*p);

    OpenEditor open (*p, true);

    {
        RealTimePlayer player (*p, true);
        measureIdle (state);
    }

    state.counters["onScreen"] = open.onScreen ? 1.0 : 0.0;
}

/** One tick of the editor with every source's display values moved by more than a visible
    step, as if each of its modulators had: every LED of the gallery is recoloured and
    repainted. Kept out of line so that bench/callgrind_gallery_leds.sh can count it alone. */
[[gnu::noinline]] void tickWithEveryLedMoved (ShardexProcessor& p, float value)
{
    for (auto* source : p.getAllSources())
    {
        source->displayLeft.store (value, std::memory_order_release);
        source->displayRight.store (value, std::memory_order_release);
    }

    p.getTick().tickNow();
}

// The editor's tick on the modulation area while every thumbnail's LED moves: the gallery's
// recolouring and painting of its LEDs, the rest of the tick's work with it. On screen under a
// display (run under xvfb-run), where the paint goes through JUCE's window; the display values
// are set here rather than by playing modulators, so that every tick moves all of them. Between
// ticks (not timed) the message loop runs until the window has taken the last paint.
void BM_GalleryLedsTick (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    prepare (*p);

    OpenEditor open (*p, true);

    // The window shown and painted, the thumbnails' pictures taken.
    runMessageLoopFor (1000);
    auto value = 0.9f;

    for (auto _ : state)
    {
        value = -value;
        tickWithEveryLedMoved (*p, value);

        state.PauseTiming();
        runMessageLoopFor (20);
        state.ResumeTiming();
    }

    state.counters["onScreen"] = open.onScreen ? 1.0 : 0.0;
}

/** One tick of the editor after the tenth of a second of a tone the processor played since
    the last, as every modulator moved it: what the editor's tick costs while they play, the
    same from run to run. Kept out of line so that bench/callgrind_editor_ticks.sh can count it
    alone. */
[[gnu::noinline]] void tickAfterATenthOfPlaying (ShardexProcessor& p)
{
    p.getTick().tickNow();
}

// The editor on the modulation area while every modulator plays, with the audio played in
// steps rather than in real time: each iteration plays a tenth of a second of a tone (the
// watch rate's interval; untimed, on this thread), then times one tick of the editor, then runs
// the message loop (untimed) until the window has taken the paint. Every run moves the
// modulators alike, so its instruction count under callgrind is steady, where
// BM_EditorModulatorsPlaying's CPU figures follow the machine's load.
void BM_EditorTickModulatorsPlaying (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    prepare (*p);
    const auto running = keepEverySourceRunning (*p);

    OpenEditor open (*p, true);

    // The window shown and painted, the thumbnails' pictures taken.
    runMessageLoopFor (1000);

    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    double phase = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();

        for (int b = 0; b < 19; ++b)
        {
            for (int i = 0; i < block.getNumSamples(); ++i, phase += 0.0575)
                for (int channel = 0; channel < 2; ++channel)
                    block.setSample (channel, i, 0.25f * (float) std::sin (phase));

            p->processBlock (block, midi);
        }

        state.ResumeTiming();
        tickAfterATenthOfPlaying (*p);
        state.PauseTiming();
        runMessageLoopFor (20);
        state.ResumeTiming();
    }

    state.counters["onScreen"] = open.onScreen ? 1.0 : 0.0;
}
}

BENCHMARK (BM_IdleInstance)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_IdleInstances)->Arg (1)->Arg (4)->Arg (16)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_IdleInstancePlaying)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_IdleEditor)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ModulatorsPlaying)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorModulatorsPlaying)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_GalleryLedsTick)->Iterations (100)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EditorTickModulatorsPlaying)->Iterations (100)->Unit (benchmark::kMicrosecond);

// Last: Xlib defines macros (None, Bool) that the headers above use as names.
#include <X11/Xlib.h>

namespace
{
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

void ignoreXErrorsAsAHostDoes()
{
    XSetErrorHandler (ignoreXError);
}
}
