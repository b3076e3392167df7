#include "core/platform/SettingsFileFormat.h"
#include "core/platform/Utf8Text.h"
#include "core/presets/PresetFile.h"
#include "core/state/XmlNesting.h"

#include <algorithm>
#include <vector>

namespace corvel::settingsformat
{
juce::MemoryBlock bytesOf (const juce::StringPairArray& values)
{
    juce::XmlElement doc ("PROPERTIES");

    for (int i = 0; i < values.size(); ++i)
    {
        auto* e = doc.createNewChildElement ("VALUE");
        e->setAttribute ("name", values.getAllKeys()[i]);

        const auto& value = values.getAllValues()[i];

        // A child sits two levels down (PROPERTIES, VALUE): one that would take the file past
        // the depth its reader takes stays text, which the reader checks at its own depth.
        if (auto child = isNestedNoDeeperThan (value, maxXmlDepth - 2) ? presetfile::parseText (value) : nullptr)
            e->addChildElement (child.release());
        else
            e->setAttribute ("val", value);
    }

    return presetfile::textOf (doc);
}

namespace
{
    // The text JUCE's own reader made of the bytes: its bytes as they are, after a UTF-8
    // byte-order mark, up to the first NUL; strictly valid UTF-8 only.
    std::optional<juce::String> strictText (const juce::MemoryBlock& bytes)
    {
        auto* start = static_cast<const char*> (bytes.getData());
        auto size = bytes.getSize();

        if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (start))
        {
            start += 3;
            size -= 3;
        }

        return utf8::toString (start, size);
    }
}

std::optional<juce::StringPairArray> valuesOf (const juce::MemoryBlock& bytes, bool ignoreCaseOfKeys, Decoding decoding)
{
    if ((juce::int64) bytes.getSize() > maxFileBytes)
        return std::nullopt;

    const auto text = decoding == Decoding::strictUtf8 ? strictText (bytes)
                                                       : utf8::decodeFileText (bytes.getData(), bytes.getSize());

    if (! text.has_value())
        return std::nullopt;

    // The same guarded parser as presets and states: a damaged file must not crash, hang or
    // stall whoever starts next.
    auto root = presetfile::parseText (*text);

    if (root == nullptr || ! root->hasTagName ("PROPERTIES") || root->getNumChildElements() > maxKeys)
        return std::nullopt;

    juce::StringPairArray values (ignoreCaseOfKeys);

    // JUCE's layout: a VALUE child per key, with "val" or an XML child.
    for (auto* element : root->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = element->getStringAttribute ("name");

        if (name.isEmpty())
            continue;

        auto* child = element->getFirstChildElement();
        const auto value = child != nullptr ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                            : element->getStringAttribute ("val");

        // Every reader of an XML value hands it to JUCE's parser again.
        if (value.trimStart().startsWithChar ('<') && ! presetfile::isSafeToParse (value))
            return std::nullopt;

        values.set (name, value);
    }

    return values;
}

bool readsBack (const juce::MemoryBlock& written, Decoding decoding)
{
    return valuesOf (written, false, decoding).has_value();
}

namespace
{
    juce::StringPairArray oneEntry (const juce::String& key, const juce::String& value)
    {
        juce::StringPairArray values;
        values.set (key, value);
        return values;
    }

    juce::int64 sizeOf (const juce::StringPairArray& values)
    {
        return (juce::int64) bytesOf (values).getSize();
    }
}

juce::int64 frameBytes()
{
    // Two entries of one size take the frame once; each alone takes it too.
    static const auto frame = []
    {
        auto two = oneEntry ("a", "1");
        two.set ("b", "1");
        return 2 * sizeOf (oneEntry ("a", "1")) - sizeOf (two);
    }();

    return frame;
}

juce::int64 entryBytes (const juce::String& key, const juce::String& value)
{
    return sizeOf (oneEntry (key, value)) - frameBytes();
}

juce::StringPairArray withinLimit (const juce::StringPairArray& values, juce::StringArray& dropped)
{
    if (sizeOf (values) <= maxFileBytes)
        return values;

    std::vector<std::pair<juce::int64, int>> entries; // bytes written, index
    auto total = frameBytes();

    for (int i = 0; i < values.size(); ++i)
    {
        const auto bytes = entryBytes (values.getAllKeys()[i], values.getAllValues()[i]);
        entries.emplace_back (bytes, i);
        total += bytes;
    }

    std::sort (entries.begin(), entries.end(), [] (auto& a, auto& b) { return a.first > b.first; });

    auto kept = values;

    for (auto& [bytes, index] : entries)
    {
        if (total <= maxFileBytes)
            break;

        dropped.add (values.getAllKeys()[index]);
        kept.remove (juce::StringRef (values.getAllKeys()[index]));
        total -= bytes;
    }

    return kept;
}
}
