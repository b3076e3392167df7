#pragma once

#include <initializer_list>
#include <string>

namespace shardex::test
{
/** The bytes of the given values, unchecked. */
inline std::string rawBytes (std::initializer_list<int> values)
{
    std::string s;

    for (auto v : values)
        s += (char) v;

    return s;
}

/** 3,000 over-long "a"s then ".wav": 9,004 bytes that JUCE decodes to 3,004 characters. */
inline std::string overlongWavetablePath()
{
    std::string path;

    for (int i = 0; i < 3000; ++i)
        path += rawBytes ({ 0xe0, 0x81, 0xa1 });

    return path + ".wav";
}
}
