#include "core/presets/PresetRefusalText.h"
#include "core/state/XmlAttributeNames.h"

namespace corvel
{
juce::String describePresetRefusal (presetfile::Refusal refusal)
{
    using presetfile::Refusal;

    switch (refusal)
    {
        case Refusal::none:            return {};
        case Refusal::missing:         return TRANS ("The file is not there any more.");
        case Refusal::notRegularFile:  return TRANS ("It is not a regular file.");
        case Refusal::hidden:          return TRANS ("It is a hidden file.");
        case Refusal::tooLarge:        return TRANS ("It is too large to be a preset.");
        case Refusal::notText:         return TRANS ("It is not valid UTF-8 text.");
        case Refusal::notXml:          return TRANS ("It is not a well-formed preset.");
        case Refusal::tooManyAttributeNames:
            return TRANS ("It names more than %count% different attributes.").replace ("%count%", juce::String (maxDistinctXmlAttributeNames));
        case Refusal::wrongRoot:       return TRANS ("It is not a preset of this plug-in.");
        case Refusal::nothingReadable: return TRANS ("It holds nothing this plug-in reads.");
        case Refusal::incomplete:      return TRANS ("It is only part of a preset.");
        case Refusal::damaged:         return TRANS ("A part of it is damaged.");
    }

    return {};
}
}
