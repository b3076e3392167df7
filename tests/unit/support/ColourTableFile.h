#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace shardex::test
{
/** The (colour id, ARGB) rows of a colour table kept in tests/unit/data, in file order; lines
    starting with '#' are comments. Empty when the file is missing. */
inline std::vector<std::pair<int, juce::uint32>> readColourTableFile (const char* name)
{
    std::vector<std::pair<int, juce::uint32>> rows;
    const auto file = juce::File (SHARDEX_UNIT_TEST_DATA).getChildFile (name);

    for (auto& line : juce::StringArray::fromLines (file.loadFileAsString()))
    {
        auto fields = juce::StringArray::fromTokens (line.trim(), "\t ", {});

        if (fields.size() == 2 && ! fields[0].startsWith ("#"))
            rows.emplace_back (fields[0].getHexValue32(), (juce::uint32) fields[1].getHexValue32());
    }

    return rows;
}

/** The table as the same rows, for comparing with a file. */
inline std::vector<std::pair<int, juce::uint32>> asRows (const std::vector<std::pair<int, juce::Colour>>& table)
{
    std::vector<std::pair<int, juce::uint32>> rows;

    for (auto& [id, colour] : table)
        rows.emplace_back (id, colour.getARGB());

    return rows;
}
}
