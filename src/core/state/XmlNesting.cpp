#include "core/state/XmlNesting.h"

namespace corvel
{
bool isNestedNoDeeperThan (const juce::String& xmlText, int maxDepth)
{
    auto t = xmlText.getCharPointer();
    int depth = 0;

    auto skipPast = [&t] (const char* end)
    {
        const auto length = (int) std::strlen (end);

        while (! t.isEmpty() && t.compareUpTo (juce::CharPointer_ASCII (end), length) != 0)
            ++t;

        for (int i = 0; i < length && ! t.isEmpty(); ++i)
            ++t;
    };

    while (! t.isEmpty())
    {
        if (*t != '<')
        {
            ++t;
            continue;
        }

        ++t;

        if (*t == '!')
        {
            if (t.compareUpTo (juce::CharPointer_ASCII ("!--"), 3) == 0)
                skipPast ("-->");
            else if (t.compareUpTo (juce::CharPointer_ASCII ("![CDATA["), 8) == 0)
                skipPast ("]]>");
            else
                skipPast (">");
            continue;
        }

        if (*t == '?')
        {
            skipPast ("?>");
            continue;
        }

        const auto closing = *t == '/';
        juce::juce_wchar quote = 0, previous = 0;

        // To the end of the tag, stepping over quoted attribute values.
        while (! t.isEmpty())
        {
            const auto c = *t;
            ++t;

            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                break;

            if (quote == 0 && c != '>')
                previous = c;
        }

        if (closing)
            --depth;
        else if (previous != '/' && ++depth > maxDepth)
            return false;
    }

    return true;
}
}
