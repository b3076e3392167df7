// Idle windows cost no wake-ups. JUCE's Linux window ran its vertical-blank timer at the
// display's rate (100 a second under Xvfb) for as long as it existed; the build's copy of JUCE
// runs it only while a repaint is pending or a vblank listener is attached. This counts the
// wake-ups of JUCE's timer thread with an idle window on screen, and makes sure that a
// VBlankAttachment and a repaint still get through once the window has gone quiet. Then the
// editor with its modulators played from a processing thread of its own, as a host plays
// them: the wake-ups of its message and timer threads on each page against their bounds.

#include "gui/DisplaySupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/TestSupport.h"

#include "editor/PluginWindowsHolder.h"
#include "editor/ShardexEditor.h"
#include "modulation_ui/ModulationsComponent.h"
#include "panels/ShardexMainComponent.h"
#include "plugin/ShardexPlugin.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

namespace juce
{
// JUCE's own, in juce_linux_Messaging.cpp: dispatches what one look at the run loop finds.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

using namespace shardex::test;

namespace
{
/** Voluntary context switches of a thread so far: one for every time it went to sleep, so one
    for every wake-up. A busy machine adds involuntary ones, not these. */
long long voluntarySwitches (const juce::File& task)
{
    for (auto& line : juce::StringArray::fromLines (task.getChildFile ("status").loadFileAsString()))
        if (line.startsWith ("voluntary_ctxt_switches"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

    return -1;
}

/** The wake-ups of JUCE's timer thread so far, -1 without one. */
long long timerThreadWakeUps()
{
    for (const auto& task : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*",
                                                           juce::File::findDirectories))
        if (task.getFile().getChildFile ("comm").loadFileAsString().trim() == "JUCE Timer")
            return voluntarySwitches (task.getFile());

    return -1;
}

/** The wake-ups of this thread (the message thread) so far. */
long long messageThreadWakeUps()
{
    return voluntarySwitches (juce::File ("/proc/self/task").getChildFile (juce::String ((int) gettid())));
}

/** Runs the message loop as a host's loop does: everything pending, then asleep on the run
    loop's event sources. (pumpMessages looks every millisecond, which would be most of what
    is counted.) */
void runMessageLoopAsleep (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    for (;;)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}

        const auto left = end - juce::Time::getMillisecondCounterHiRes();

        if (left <= 0.0)
            return;

        std::vector<pollfd> fds;

        for (auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            fds.push_back ({ fd, POLLIN, 0 });

        poll (fds.data(), (nfds_t) fds.size(), (int) std::ceil (left));
    }
}

/** Plays a tone through the processor in real time, blocks of 256 at 48 kHz, on a thread of
    its own, for as long as it lives. */
class RealTimePlayer
{
public:
    explicit RealTimePlayer (ShardexProcessor& processor)
        : audio ([this, &processor]
          {
              constexpr double rate = 48000.0;
              juce::AudioBuffer<float> block (2, 256);
              juce::MidiBuffer midi;
              auto next = juce::Time::getMillisecondCounterHiRes();
              double phase = 0.0;

              while (running)
              {
                  for (int i = 0; i < block.getNumSamples(); ++i, phase += 0.0575)
                      for (int channel = 0; channel < 2; ++channel)
                          block.setSample (channel, i, 0.25f * (float) std::sin (phase));

                  processor.processBlock (block, midi);
                  next += 256.0 * 1000.0 / rate;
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

/** Wake-ups of the timer thread a second, over a window of two seconds. */
double timerThreadWakeUpsPerSecond()
{
    const auto before = timerThreadWakeUps();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    pumpMessages (2000);
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) * 0.001;
    return (double) (timerThreadWakeUps() - before) / seconds;
}

// The timer thread wakes ten times a second with nothing to run (JUCE keeps its clock fresh
// so). A window's vblank timer added 100 callbacks a second, two wake-ups each.
constexpr double quietWakeUpsPerSecond = 40.0;

// The window's timer stops within this long of its last paint (the back buffer it once ran
// on for 3 s goes on a deadline of its own).
constexpr int vBlankTimerStopMs = 50;

/** A small window of one colour that counts its paints. */
struct Swatch : juce::Component
{
    explicit Swatch (juce::Rectangle<int> bounds)
    {
        setOpaque (true);
        setBounds (bounds);
        addToDesktop (0);
        setVisible (true);
    }

    ~Swatch() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (colour);
    }

    juce::Colour colour { 0xff2040a0 };
    int paints = 0;
};
}

// A plain window, so that only the window's own timer is counted: an editor adds timers of
// its own (JUCE's text editors' carets, and the desktop's pointer polling they ask for).
TEST (WindowWakeUps, AnIdleWindowSleepsAndWakesForARepaintOrAVBlankListener)
{
    Swatch swatch ({ 1320, 820, 60, 60 });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return swatch.paints > 0; }, 20000));
    ASSERT_GE (timerThreadWakeUps(), 0) << "no thread named \"JUCE Timer\"";

    pumpMessages (vBlankTimerStopMs);
    EXPECT_LT (timerThreadWakeUpsPerSecond(), quietWakeUpsPerSecond);

    // A listener attached to a quiet window hears every vertical blank.
    {
        int vBlanks = 0;
        juce::VBlankAttachment attachment (&swatch, [&vBlanks] { ++vBlanks; });
        EXPECT_TRUE (pumpMessagesUntil ([&] { return vBlanks >= 10; }, 10000));
    }

    // A repaint reaches the screen (the window's timer stopped as the listener left).
    pumpMessages (200);
    const auto paintsBefore = swatch.paints;
    swatch.colour = juce::Colour (0xffe0a020);
    swatch.repaint();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return swatch.paints > paintsBefore; }, 10000));
    juce::Image screen;
    EXPECT_TRUE (pumpMessagesUntil ([&]
    {
        screen = captureScreen();
        return screen.isValid() && screen.getPixelAt (1350, 850) == swatch.colour;
    }, 10000)) << "the swatch shows " << (screen.isValid() ? screen.getPixelAt (1350, 850).toDisplayString (true) : "nothing");

    // With the listener gone and the repaint done, the window goes quiet again at once.
    pumpMessages (vBlankTimerStopMs);
    EXPECT_LT (timerThreadWakeUpsPerSecond(), quietWakeUpsPerSecond);
}

// A host plays a tone through the instance from a processing thread of its own while the editor
// shows the default page (the modulation area, every modulator running for its thumbnail), the
// presets browser over it, or the modulation area hidden. The thumbnails' LEDs follow their
// modulators, the changed ones painted together within the tick; the window's timer does not run on
// between those paints; behind the browser or with the area hidden nothing is followed. The
// pointer stays away from the editor. Counted over windows of 5 s: a busy machine only
// spaces the wake-ups out.
TEST (WindowWakeUps, AnEditorWithModulatorsPlayingStaysWithinItsWakeUps)
{
    // Parked before the editor opens: a pointer that moved afterwards makes JUCE's desktop
    // follow it 50 times a second for the text fields until it enters or leaves a component.
    ASSERT_TRUE (moveMouse ({ 5, 5 }));
    pumpMessages (200);

    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    p->setRateAndBufferSizeDetails (48000.0, 256);
    p->prepareToPlay (48000.0, 256);
    OpenEditor editor (*p);
    auto& shardex = dynamic_cast<ShardexEditor&> (*editor);
    auto& gallery = shardex.getMainPanel().getModulationsPanel().getGallery();
    editor->setTopLeftPosition (30, 30);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->isShowing(); }, 20000));

    RealTimePlayer player (*p);
    const auto thumbnailsShowing = [&]
    {
        int showing = 0;

        for (int i = 0; i < gallery.getNumModulators(); ++i)
            showing += gallery.getThumbnail (i)->isShowingSource() ? 1 : 0;

        return showing;
    };

    auto& holder = editor->getWindowsHolder();
    auto& browser = holder.getPresetsBrowserWindow();

    // The browser leaves some thumbnails in sight: those keep following their modulators.
    const auto outsideTheBrowser = [&]
    {
        int outside = 0;

        for (int i = 0; i < gallery.getNumModulators(); ++i)
            outside += browser.getScreenBounds().contains (gallery.getThumbnail (i)->getScreenBounds()) ? 0 : 1;

        return outside;
    };

    struct Page
    {
        const char* what;
        std::function<void()> show;
        std::function<int()> thumbnailsInSight;
        double maxWakeUpsPerSecond;
    };

    // With nothing to follow, what wakes is the instance's watch tick and JUCE's desktop
    // polling the pointer for the text fields (10 a second each, 50 after a pointer move until
    // it enters or leaves a component; two wake-ups of the timer thread and one of the message
    // thread a call, in phase or not) and the timer thread's own 10 a second: 40 to 110 in
    // this program, whatever the gallery does. The gallery's own share is what the bounds hold.
    const std::vector<Page> pages {
        { "the default page, every modulator running", [] {}, [&] { return gallery.getNumModulators(); }, 150.0 },
        { "the presets browser over it", [&] { holder.showBrowserWindow (browser); }, outsideTheBrowser, 150.0 },
        { "the modulation area hidden", [&] { browser.setVisible (false); shardex.setShowingModulations (false); },
          [] { return 0; }, 150.0 },
    };

    for (const auto& page : pages)
    {
        SCOPED_TRACE (page.what);
        page.show();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return thumbnailsShowing() == page.thumbnailsInSight(); }, 20000))
            << thumbnailsShowing() << " showing, " << page.thumbnailsInSight() << " in sight";
        runMessageLoopAsleep (1500);  // what the change started has run its course

        const auto messageBefore = messageThreadWakeUps(), timerBefore = timerThreadWakeUps();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        runMessageLoopAsleep (5000);
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) * 0.001;
        const auto message = (double) (messageThreadWakeUps() - messageBefore) / seconds;
        const auto timer = (double) (timerThreadWakeUps() - timerBefore) / seconds;
        const auto perSecond = message + timer;
        EXPECT_LE (perSecond, page.maxWakeUpsPerSecond);
        EXPECT_EQ (thumbnailsShowing(), page.thumbnailsInSight());

        if (&page == &pages[1])
        {
            EXPECT_LT (thumbnailsShowing(), gallery.getNumModulators()) << "the browser covers some thumbnails whole";
        }

        std::cout << "[ wake-ups ] " << page.what << ": " << juce::roundToInt (perSecond) << " a second (message thread "
                  << juce::roundToInt (message) << ", timer thread " << juce::roundToInt (timer) << "), "
                  << thumbnailsShowing() << " thumbnails following their modulators, the tick every "
                  << p->getTick().getIntervalMs() << " ms" << std::endl;
    }

    editor->removeFromDesktop();
}
