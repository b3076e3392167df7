// Idle windows cost no wake-ups. JUCE's Linux window ran its vertical-blank timer at the
// display's rate (100 a second under Xvfb) for as long as it existed; the build's copy of JUCE
// runs it only while a repaint is pending or a vblank listener is attached. This counts the
// wake-ups of JUCE's timer thread with an idle window on screen, and makes sure that a
// VBlankAttachment and a repaint still get through once the window has gone quiet.

#include "gui/DisplaySupport.h"
#include "unit/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
/** Voluntary context switches of JUCE's timer thread so far: one for every time it went to
    sleep, so one for every wake-up. A busy machine adds involuntary ones, not these. */
long long timerThreadWakeUps()
{
    for (const auto& task : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*",
                                                           juce::File::findDirectories))
    {
        if (task.getFile().getChildFile ("comm").loadFileAsString().trim() != "JUCE Timer")
            continue;

        for (auto& line : juce::StringArray::fromLines (task.getFile().getChildFile ("status").loadFileAsString()))
            if (line.startsWith ("voluntary_ctxt_switches"))
                return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    }

    return -1;
}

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

// JUCE drops a window's back buffer 3 s after its last paint, on the window's timer, which
// runs until then.
constexpr int backBufferReleaseMs = 3500;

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

    pumpMessages (backBufferReleaseMs);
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

    // With the listener gone and the repaint done, the window goes quiet again.
    pumpMessages (backBufferReleaseMs);
    EXPECT_LT (timerThreadWakeUpsPerSecond(), quietWakeUpsPerSecond);
}
