/*
 * Reads an element's attributes in one pass through a NamedValueSet. On that pass it builds a
 * lookup by name and reads list items named prefix plus number, keeping only the indices list
 * pieces write.
 */
#include "core/state/XmlAttributes.h"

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

    // The count includes the attributes skipped above, since it comes from the set rather than
    // from the visits.
    return attributes.size();
}

AttributeIndex::AttributeIndex (const juce::XmlElement& element)
{
    // For a repeated name, emplace keeps the first value because the key already exists.
    forEachAttribute (element, [this] (const juce::String& name, const juce::String& value) { values.emplace (name, value); });
}

const juce::String* AttributeIndex::find (const juce::String& name) const
{
    const auto found = values.find (name);
    return found != values.end() ? &found->second : nullptr;
}

int indexInName (const juce::String& name, const char* prefix)
{
    return indexInName (std::string_view (name.toRawUTF8()), prefix);
}

int indexInName (std::string_view name, std::string_view prefix)
{
    // At most nine digits, so that the number fits; no leading zero.
    if (name.size() <= prefix.size() || name.size() - prefix.size() > 9 || name.substr (0, prefix.size()) != prefix)
        return -1;

    const auto digits = name.substr (prefix.size());

    // A single "0" passes, so "item0" gives 0 while "item00" gives -1.
    if (digits.size() > 1 && digits[0] == '0')
        return -1;

    auto index = 0;

    for (auto c : digits)
    {
        if (c < '0' || c > '9')
            return -1;

        index = index * 10 + (c - '0');
    }

    return index;
}

std::map<int, juce::String> readIndexedItems (const juce::XmlElement& element, const char* prefix, int maxCount)
{
    std::map<int, juce::String> found;

    const auto count = forEachAttribute (element, [&] (const juce::String& name, const juce::String& value)
    {
        // A repeated index keeps its first value, since emplace leaves an existing key alone.
        if (const auto index = indexInName (name, prefix); index >= 0 && index < maxCount)
            found.emplace (index, value);
    });

    // Only indices below the count of attributes ("type" counts too) are looked at.
    found.erase (found.lower_bound (count), found.end());
    return found;
}
}
