#include "core/state/XmlReferences.h"
#include "core/state/JuceXmlWalk.h"

#include <cstring>
#include <limits>

namespace corvel
{
namespace
{
    // Sums the reference work of every attribute value the parser builds.
    struct ValueWork : JuceXmlWalk::Visitor
    {
        void attribute (std::string_view, std::string_view value) override { work += referenceWorkOfValue (value); }

        juce::int64 work = 0;
    };

    // The number of a numeric reference from just after its "&#" ("10;", "x1F600;"), never
    // read past end, with t left on its ";", whatever it stands for; nothing when it is no such
    // reference (no digits, more than JUCE reads, no ";"), t then left where the reading stopped.
    std::optional<juce::int64> readReferenceNumber (const char*& t, const char* end)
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

        if (digits == 0 || t == end || *t != ';')
            return std::nullopt;

        return code;
    }

    bool isCharacterCode (juce::int64 code)
    {
        return code != 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
    }
}

std::optional<char> readNamedReference (const char*& t, const char* end)
{
    static constexpr struct { const char* name; char character; } named[] = {
        { "amp;", '&' }, { "lt;", '<' }, { "gt;", '>' }, { "quot;", '"' }, { "apos;", '\'' }
    };

    for (auto& n : named)
    {
        const auto length = (int) std::strlen (n.name);

        if (end - t < length)
            continue;

        auto i = 0;

        while (i < length && (t[i] >= 'A' && t[i] <= 'Z' ? (char) (t[i] + 32) : t[i]) == n.name[i])
            ++i;

        if (i == length)
        {
            t += length;
            return n.character;
        }
    }

    return std::nullopt;
}

std::optional<juce::juce_wchar> readNumericReference (const char*& t, const char* end)
{
    const auto code = readReferenceNumber (t, end);

    if (! code.has_value() || ! isCharacterCode (*code))
        return std::nullopt;

    ++t;
    return (juce::juce_wchar) *code;
}

juce::int64 referenceWorkOfValue (std::string_view writtenValue)
{
    const auto* t = writtenValue.data();
    const auto* const end = t + writtenValue.size();
    juce::int64 work = 0, held = 0;

    while (t < end)
    {
        const auto* reference = static_cast<const char*> (std::memchr (t, '&', (size_t) (end - t)));
        const auto* runEnd = reference != nullptr ? reference : end;

        if (runEnd > t)
        {
            work += held;
            held += runEnd - t;
        }

        if (reference == nullptr)
            break;

        // What the parser appends for it: one character (a reference broken at the text's end
        // is taken as its "&" alone).
        t = reference + 1;
        auto characterBytes = 1;

        if (! readNamedReference (t, end).has_value() && t < end && *t == '#')
        {
            auto* afterHash = t + 1;

            if (const auto character = readNumericReference (afterHash, end))
            {
                t = afterHash;
                characterBytes = (int) juce::CharPointer_UTF8::getBytesRequiredFor (*character);
            }
        }

        work += held;
        held += characterBytes;

        if (work > maxReferenceWork)
            break;
    }

    return work;
}

juce::MemoryBlock withCharactersAsUtf8 (const void* writtenXml, size_t numBytes)
{
    const auto* t = static_cast<const char*> (writtenXml);
    const auto* const end = t + numBytes;
    juce::MemoryOutputStream out (numBytes);

    while (t < end)
    {
        const auto* reference = static_cast<const char*> (std::memchr (t, '&', (size_t) (end - t)));

        if (reference == nullptr)
        {
            out.write (t, (size_t) (end - t));
            break;
        }

        out.write (t, (size_t) (reference - t));
        t = reference + 1;

        if (t < end && *t == '#')
        {
            auto* afterHash = t + 1;

            // JUCE writes a code that is no character as it finds it in a string (a lone
            // surrogate a host or a paste gave a name): the replacement character stands for
            // it, or no parser of ours would read the text again.
            if (const auto code = readReferenceNumber (afterHash, end); code.has_value() && (*code >= 0x80 || ! isCharacterCode (*code)))
            {
                out.appendUTF8Char (isCharacterCode (*code) ? (juce::juce_wchar) *code : 0xfffd);
                t = afterHash + 1;
                continue;
            }
        }

        out.writeByte ('&');
    }

    return out.getMemoryBlock();
}

bool hasSafeReferences (const juce::String& xmlText)
{
    // On the UTF-8 bytes: "&" and the characters of a reference are ASCII, which never occurs
    // inside the encoding of another character.
    const char* t = xmlText.toRawUTF8();
    const auto* const text = t;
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
        else if (! readNamedReference (t, end).has_value())
        {
            return false;
        }

        ++references;
    }

    // Settled at once for a text of few references, as every text we write is.
    if (2 * references * length <= maxReferenceWork)
        return true;

    ValueWork values;

    if (JuceXmlWalk::walk (text, std::numeric_limits<int>::max(), &values) != JuceXmlWalk::Verdict::withinLimit)
        return false;

    return values.work <= maxReferenceWork;
}
}
