#pragma once

/** The benchmark program run with this flag and a count opens and closes the editor of one
    instance offscreen that many times, each up to its first paint, running the messages each
    cycle posted as a host's loop would. It prints the resident size and the heap in use (KB)
    after the first ten cycles, every tenth up to 100 and every hundredth, then once more after
    giving the allocator's free memory back: whether the heap grows or only the allocator's
    footprint does. */
inline constexpr const char* editorCyclesProbeFlag = "--open-close-probe";
/** After the count: no message runs between cycles, as in a program without a message loop. */
inline constexpr const char* editorCyclesNoMessagesFlag = "--no-messages";
/** After the count: the process ends at once after the last cycle, so that what is still live
    then is what heaptrack reports as leaked (JUCE's shutdown would free the caches first; the
    program's temporary folder stays). */
inline constexpr const char* editorCyclesQuickExitFlag = "--quick-exit";

/** After the count: each cycle puts the editor on screen in a window of its own, as a host does,
    and runs the message loop for 80 ms instead of painting offscreen (needs a display). */
inline constexpr const char* editorCyclesOnScreenFlag = "--on-screen";

struct EditorCyclesProbeOptions
{
    int cycles = 0;
    bool runMessages = true;
    bool quickExit = false;
    bool onScreen = false;
};

int runEditorCyclesProbe (EditorCyclesProbeOptions);
