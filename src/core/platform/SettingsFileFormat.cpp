#include "core/platform/SettingsFileFormat.h"
#include "core/platform/Utf8Text.h"
#include "core/presets/PresetFile.h"

namespace corvel::settingsformat
{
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
}
