/*
 * Divides a row's width among its leading visible columns and remembers their widths, so that
 * getIndexAtX can map a position back to a column without asking the components.
 */
#include "controls/ColumnLayout.h"

#include <cmath>

namespace qz
{
void ColumnLayout::layOutComponents (const juce::Array<juce::Component*>& columns, int width, int height)
{
    widths.clear();

    int numColumns = 0;

    // Counting stops at the first hidden column, even if later ones are visible.
    while (numColumns < columns.size() && columns.getUnchecked (numColumns)->isVisible())
        ++numColumns;

    if (numColumns == 0)
        return;

    // With width 100, three columns and gap 1: (100 - 2) / 3 truncates to 32, leftOver is 1 + 100
    // - 3 * 33 = 2, step is floor (3 / 2) = 1, so the widths are 33, 33, 32 and fill 33 + 1 + 33 +
    // 1 + 32 = 100.
    const auto baseWidth = (int) ((float) (width - (numColumns - 1) * gap) / (float) numColumns);

    // The pixels left over go one each to every k-th leading column.
    auto leftOver = gap + width - numColumns * (gap + baseWidth);
    const auto step = leftOver >= 1 ? juce::jmax (1, (int) std::floor ((float) numColumns / (float) leftOver)) : 1;

    int x = 0, remaining = width;

    for (int i = 0; i < numColumns; ++i)
    {
        auto columnWidth = baseWidth;

        if (leftOver >= 1 && i % step == 0)
        {
            ++columnWidth;
            --leftOver;
        }

        widths.add (columnWidth);

        // Clipping to what remains keeps the last column and its gap from running past the width.
        const auto shownWidth = juce::jmin (columnWidth, remaining);
        columns.getUnchecked (i)->setBounds (x, 0, shownWidth, height);

        const auto advance = shownWidth + juce::jmin (gap, remaining - shownWidth);
        x += advance;
        remaining -= advance;
    }
}

int ColumnLayout::getIndexAtX (float x) const
{
    if (widths.isEmpty())
        return -1;

    auto remaining = x;

    for (int i = 0; i < widths.size(); ++i)
    {
        // A column owns its trailing gap, and x at or left of 0 gives column 0; with widths 33,
        // 33, 32 and gap 1, x = 34 gives 0 and x = 35 gives 1.
        if ((float) (widths.getUnchecked (i) + gap) >= remaining)
            return i;

        remaining -= (float) (gap + widths.getUnchecked (i));
    }

    return widths.size() - 1;
}
}
