#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qz
{
/**
    The column layout of the rows that are edited by painting across them (bars, step
    switches): the leading run of visible columns shares the row's width, `gap` pixels apart,
    and the pixels the division leaves go one each to every k-th leading column. Columns after
    the first hidden one are not laid out (panels hide trailing columns to shorten a row), and
    no position ever reaches them.

    Message thread only.
*/
class ColumnLayout
{
public:
    explicit ColumnLayout (int gapInPixels = 1) : gap (gapInPixels) {}

    /** Gives the leading visible columns their bounds over the width, at full height. */
    template <class ComponentType>
    void layOut (const juce::OwnedArray<ComponentType>& columns, int width, int height)
    {
        juce::Array<juce::Component*> list;

        for (auto* c : columns)
            list.add (c);

        layOutComponents (list, width, height);
    }

    /** The laid-out column at that x, the last laid-out one past the right end; -1 while
        nothing is laid out. */
    int getIndexAtX (float x) const;

    const juce::Array<int>& getWidths() const noexcept { return widths; }
    int getNumLaidOut() const noexcept { return widths.size(); }
    int getGap() const noexcept { return gap; }
    void clear() { widths.clear(); }

private:
    void layOutComponents (const juce::Array<juce::Component*>& columns, int width, int height);

    const int gap;
    juce::Array<int> widths;
};
}
