#include "core/state/XmlReferences.h"

#include <cstring>

namespace corvel
{
namespace
{
    bool startsNamedReference (const char* t)
    {
        for (auto* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            if (juce::CharPointer_UTF8 (t).compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), (int) std::strlen (name)) == 0)
                return true;

        return false;
    }
}

std::optional<juce::juce_wchar> readNumericReference (const char*& t, const char* end)
{
    const bool hex = t < end && (*t == 'x' || *t == 'X');

    if (hex)
        ++t;

    const int maxDigits = hex ? 6 : 7;
    juce::int64 code = 0;
    int digits = 0;

    for (; t < end; ++t)
    {
        const int value = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *t)
                              : (*t >= '0' && *t <= '9' ? *t - '0' : -1);

        if (value < 0)
            break;

        if (++digits > maxDigits)
            return std::nullopt;

        code = code * (hex ? 16 : 10) + value;
    }

    if (digits == 0 || t == end || *t != ';' || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return std::nullopt;

    ++t;
    return (juce::juce_wchar) code;
}

bool hasSafeReferences (const juce::String& xmlText)
{
    // On the UTF-8 bytes: "&" and the characters of a reference are ASCII, which never occurs
    // inside the encoding of another character.
    const char* t = xmlText.toRawUTF8();
    const auto length = (juce::int64) std::strlen (t);
    const auto* end = t + length;
    juce::int64 references = 0;

    while ((t = static_cast<const char*> (std::memchr (t, '&', (size_t) (end - t)))) != nullptr)
    {
        ++t;

        if (*t == '#')
        {
            if (! readNumericReference (++t, end).has_value())
                return false;
        }
        else if (! startsNamedReference (t))
        {
            return false;
        }

        if (++references * length > maxReferenceWork)
            return false;
    }

    return true;
}
}
