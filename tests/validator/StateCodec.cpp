/*
 * Unwraps and rewraps the plug-in's own state bytes inside a host state. isLv2 picks the format by
 * looking for the LV2 state key in the bytes as text. LV2 Turtle text is cut around that key's
 * quoted base64 string. VST3 states are read as JUCE binary XML, and the IComponent text is base64
 * holding the plug-in bytes followed by the wrapper's private data, which withoutPrivateData
 * strips.
 */
#include "StateCodec.h"

namespace shardex::validator::StateCodec
{
namespace
{
const juce::String lv2StateKey ("<urn:quenby:shardex:StateString> \"");
const char* const jucePrivateData = "JUCEPrivateData";

// The test is on the key text alone, so a VST3 state holding that text would be read as LV2.
bool isLv2 (const juce::MemoryBlock& hostState) { return hostState.toString().contains (lv2StateKey); }

// The VST3 wrapper appends: 8 zero bytes, private data, its size (8 bytes), the identifier.
juce::MemoryBlock withoutPrivateData (const juce::MemoryBlock& component)
{
    const auto idSize = std::strlen (jucePrivateData);
    auto size = component.getSize();
    const auto* bytes = static_cast<const char*> (component.getData());

    // With "JUCEPrivateData" 15 bytes long, 16 covers the 8 zero bytes and the 8-byte size.
    // Anything shorter or without the trailing identifier is returned unchanged.
    if (size < idSize + 16 || std::memcmp (bytes + size - idSize, jucePrivateData, idSize) != 0)
        return component;

    juce::uint64 privateSize = 0;
    std::memcpy (&privateSize, bytes + size - idSize - 8, 8);

    if (privateSize + idSize + 16 > size)
        return component;

    // Example: size 1000 and privateSize 100 keep 1000 − (100 + 15 + 16) = 869 bytes.
    size -= privateSize + idSize + 16;
    return { bytes, size };
}
}

juce::MemoryBlock pluginBytes (const juce::MemoryBlock& hostState)
{
    if (isLv2 (hostState))
    {
        // Takes the text after the key up to the next quote. When the key is absent, isLv2 was
        // false, so this branch only runs with it present.
        const auto text = hostState.toString().fromFirstOccurrenceOf (lv2StateKey, false, false).upToFirstOccurrenceOf ("\"", false, false);
        juce::MemoryBlock bytes;
        bytes.fromBase64Encoding (text);
        return bytes;
    }

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
    {
        juce::MemoryBlock component;
        component.fromBase64Encoding (xml->getChildElementAllSubText ("IComponent", {}));
        return withoutPrivateData (component);
    }

    return {};
}

juce::MemoryBlock withPluginBytes (const juce::MemoryBlock& hostTemplate, const juce::MemoryBlock& bytes)
{
    if (isLv2 (hostTemplate))
    {
        const auto text = hostTemplate.toString();
        const auto before = text.upToFirstOccurrenceOf (lv2StateKey, true, false);
        // before keeps the key and after keeps the closing quote, so only the base64 between them
        // is replaced.
        const auto after = text.fromFirstOccurrenceOf (lv2StateKey, false, false).fromFirstOccurrenceOf ("\"", true, false);
        const auto result = before + bytes.toBase64Encoding() + after;
        return { result.toRawUTF8(), result.getNumBytesAsUTF8() };
    }

    auto xml = juce::AudioProcessor::getXmlFromBinary (hostTemplate.getData(), (int) hostTemplate.getSize());

    if (xml == nullptr)
        return {};

    // A template without IComponent is returned re-encoded but with its bytes unchanged.
    if (auto* component = xml->getChildByName ("IComponent"))
    {
        component->deleteAllTextElements();
        component->addTextElement (bytes.toBase64Encoding());
    }

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}
}
