#include "lookandfeel/BuiltInResources.h"

#include "ShardexLookResources.h"

namespace corvel
{
BuiltInResource findBuiltInResource (const char* fileName)
{
    // Searched by original file name, so names with dashes need no guess at the mangling.
    for (int i = 0; i < ShardexLookResources::namedResourceListSize; ++i)
    {
        if (juce::String (ShardexLookResources::originalFilenames[i]) == fileName)
        {
            int size = 0;
            auto* data = ShardexLookResources::getNamedResource (ShardexLookResources::namedResourceList[i], size);
            return { data, (size_t) size };
        }
    }

    return {};
}
}
