#pragma once

#include "gallery/SheetSupport.h"

#include <utility>
#include <vector>

namespace gallery
{
/** Writes NAME.png, a swatch per entry of the colour table as the look holds it, labelled by
    id and colour, and NAME.tsv with each swatch's id, colour and centre (for checks of the
    picture). A colour that is not opaque is drawn over nothing (a checkerboard marks its left
    quarter), so the picture keeps its alpha. */
bool writeSwatchSheet (const juce::File& folder, const juce::String& name,
                       const std::vector<std::pair<int, juce::Colour>>& table, const juce::LookAndFeel& look);
}
