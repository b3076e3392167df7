// JUCE reaches Xlib through a table of function pointers it loads at start-up; the counter
// puts a counting function in the pointer query's place and the original back afterwards.

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/PointerQueryCounter.h"

#include <atomic>

namespace shardex::test
{
namespace
{
std::atomic<int> queries { 0 };
juce::X11Symbols::XQueryPointer original = nullptr;

Bool countingQueryPointer (::Display* display, ::Window window, ::Window* root, ::Window* child, int* rootX, int* rootY,
                           int* winX, int* winY, unsigned int* mask)
{
    ++queries;
    return original (display, window, root, child, rootX, rootY, winX, winY, mask);
}
}

ScopedPointerQueryCounter::ScopedPointerQueryCounter()
{
    auto* symbols = juce::X11Symbols::getInstance();
    original = symbols->xQueryPointer;
    symbols->xQueryPointer = countingQueryPointer;
    queries = 0;
}

ScopedPointerQueryCounter::~ScopedPointerQueryCounter()
{
    juce::X11Symbols::getInstance()->xQueryPointer = original;
}

int ScopedPointerQueryCounter::count() const
{
    return queries.load();
}
}
