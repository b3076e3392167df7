/*
 * Maps each name refusal to one short sentence run through TRANS, so it shows in the interface
 * language; none maps to an empty string.
 */
#include "core/presets/NameRefusalText.h"

namespace corvel
{
juce::String describeNameRefusal (presetfile::NameRefusal refusal)
{
    using presetfile::NameRefusal;

    switch (refusal)
    {
        case NameRefusal::none:         return {};
        case NameRefusal::unusable:     return TRANS ("It is not a usable preset or bank name.");
        case NameRefusal::tooLong:      return TRANS ("The name is too long.");
        case NameRefusal::readOnlyBank: return TRANS ("A bank linked in from another folder is read only.");
        case NameRefusal::unreachableFolder: return TRANS ("The folder cannot be reached.");
    }

    // A value outside the listed cases falls through the switch and gets an empty string too.
    return {};
}
}
