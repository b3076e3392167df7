#pragma once

#include <juce_graphics/juce_graphics.h>

namespace corvel
{
/** A resource built into the program (fonts, icons, images), found by its file name as it
    lies in src/resources ("NotoMono-Regular.ttf"). Null data when there is none. */
struct BuiltInResource
{
    const void* data = nullptr;
    size_t size = 0;
};

BuiltInResource findBuiltInResource (const char* fileName);
}
