#include "core/state/XmlAttributes.h"

#include <cstring>

namespace corvel
{
int forEachAttribute (const juce::XmlElement& element, const std::function<void (const juce::String&, const juce::String&)>& visit)
{
    // NamedValueSet reads the attribute list in one pass: the one linear way JUCE offers.
    juce::NamedValueSet attributes;
    attributes.setFromXmlAttributes (element);

    for (auto& attribute : attributes)
        if (! attribute.value.isBinaryData())
            visit (attribute.name.toString(), attribute.value.toString());

    return attributes.size();
}

AttributeIndex::AttributeIndex (const juce::XmlElement& element)
{
    forEachAttribute (element, [this] (const juce::String& name, const juce::String& value) { values.emplace (name, value); });
}

const juce::String* AttributeIndex::find (const juce::String& name) const
{
    const auto found = values.find (name);
    return found != values.end() ? &found->second : nullptr;
}

int indexInName (const juce::String& name, const char* prefix)
{
    const auto prefixLength = (int) std::strlen (prefix);
    const auto digits = name.length() - prefixLength;

    if (digits < 1 || digits > 9 || ! name.startsWith (prefix))
        return -1;

    const auto number = name.substring (prefixLength);

    if (! number.containsOnly ("0123456789") || (digits > 1 && number[0] == '0'))
        return -1;

    return number.getIntValue();
}
}
