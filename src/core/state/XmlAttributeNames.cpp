/*
 * Counts distinct attribute names in XML text by one forward scan over its UTF-8 bytes, stepping
 * from each '<' through the tag's name and then its name="value" pairs. The scan stops with false
 * as soon as the set grows past maxNames. Names are kept as string_views into the text, so nothing
 * is copied while scanning.
 */
#include "core/state/XmlAttributeNames.h"

#include <cstring>
#include <string_view>
#include <unordered_set>

namespace corvel
{
namespace
{
    bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}

bool hasAtMostDistinctAttributeNames (const juce::String& xmlText, int maxNames)
{
    const char* t = xmlText.toRawUTF8();
    const char* const end = t + std::strlen (t);
    std::unordered_set<std::string_view> names;

    auto skipPast = [&] (const char* marker)
    {
        const auto* found = std::strstr (t, marker);
        // An unterminated comment, CDATA section or declaration moves t to end, and memchr over
        // zero bytes then ends the outer loop.
        t = found != nullptr ? found + std::strlen (marker) : end;
    };

    while ((t = static_cast<const char*> (std::memchr (t, '<', (size_t) (end - t)))) != nullptr)
    {
        ++t;

        // Comments and CDATA are tested before the general '!' case because both also start with
        // '!'.
        if (std::strncmp (t, "!--", 3) == 0)       { skipPast ("-->"); continue; }
        if (std::strncmp (t, "![CDATA[", 8) == 0)  { skipPast ("]]>"); continue; }
        if (*t == '!' || *t == '/')                { skipPast (">"); continue; }
        if (*t == '?')                             { skipPast ("?>"); continue; }

        // The tag's name, then name="value" pairs up to the end of the tag.
        while (t < end && ! isSpace (*t) && *t != '>' && *t != '/')
            ++t;

        while (t < end && *t != '>')
        {
            if (isSpace (*t) || *t == '/')
            {
                ++t;
                continue;
            }

            const auto* nameStart = t;

            while (t < end && ! isSpace (*t) && *t != '=' && *t != '>' && *t != '/')
                ++t;

            if (t > nameStart)
            {
                // Each spelling is held once and case matters, so a="1" a="2" B="3" counts two
                // names.
                names.insert (std::string_view (nameStart, (size_t) (t - nameStart)));

                if ((int) names.size() > maxNames)
                    return false;
            }

            while (t < end && isSpace (*t))
                ++t;

            if (t < end && *t == '=')
            {
                ++t;

                while (t < end && isSpace (*t))
                    ++t;

                if (t < end && (*t == '"' || *t == '\''))
                {
                    // Skipping to the matching quote keeps a '>' or '=' inside a value from ending
                    // the tag or starting a name; a value never closed ends the scan.
                    const auto* closing = static_cast<const char*> (std::memchr (t + 1, *t, (size_t) (end - t - 1)));
                    t = closing != nullptr ? closing + 1 : end;
                }
            }
        }
    }

    return true;
}
}
