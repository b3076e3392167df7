#include "lookandfeel/BuiltInResources.h"

#include "ShardexBinaryData.h"

namespace corvel
{
BuiltInResource findBuiltInResource (const char* fileName)
{
    // Searched by original file name, so names with dashes need no guess at the mangling.
    for (int i = 0; i < ShardexBinaryData::namedResourceListSize; ++i)
    {
        if (juce::String (ShardexBinaryData::originalFilenames[i]) == fileName)
        {
            int size = 0;
            auto* data = ShardexBinaryData::getNamedResource (ShardexBinaryData::namedResourceList[i], size);
            return { data, (size_t) size };
        }
    }

    return {};
}
}
