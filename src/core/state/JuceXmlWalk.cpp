#include "core/state/JuceXmlWalk.h"
#include "core/state/XmlReferences.h"

#include <cstring>

namespace corvel
{
namespace
{
    // The ASCII bytes JUCE's parser takes in a name. A byte beyond ASCII next to a name may
    // be part of it for JUCE (it takes letters beyond ASCII): the walk stops there.
    bool isNameByte (char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.'
               || c == ':';
    }

    // Blanks JUCE's parser skips as well (it also skips \v, \f, comments and processing
    // instructions inside a tag, which the walk does not follow).
    bool isBlank (char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    // What the parser skips before the root, beyond ASCII aside: \v and \f too.
    bool isAsciiSpace (char c)
    {
        return c == ' ' || (c >= 9 && c <= 13);
    }

    bool startsWith (const char* t, const char* prefix)
    {
        return std::strncmp (t, prefix, std::strlen (prefix)) == 0;
    }

    class Walk
    {
    public:
        using Verdict = JuceXmlWalk::Verdict;

        Walk (const char* text, int limit, JuceXmlWalk::Visitor* v)
            : t (text), end (text + std::strlen (text)), maxDepth (limit), visitor (v)
        {
        }

        Verdict walk()
        {
            skipBlanksCommentsAndInstructions();

            if (startsWith (t, "<!DOCTYPE"))
            {
                // The parser counts "<" and ">" to the DTD's end.
                t += 9;

                for (int open = 1; open > 0; ++t)
                {
                    if (*t == 0)
                        return Verdict::withinLimit;

                    open += *t == '<' ? 1 : *t == '>' ? -1 : 0;
                }

                skipBlanksCommentsAndInstructions();
            }

            // Where no "<" starts the root, the parser reads no element; beyond ASCII it may
            // skip more (the locale's spaces).
            if (*t != '<')
                return (unsigned char) *t >= 0x80 ? Verdict::unsure : Verdict::withinLimit;

            bool open = false;

            if (! readStartTag (1, open))
                return atEnd() ? Verdict::withinLimit : Verdict::unsure;

            if (! open)
                return Verdict::withinLimit;

            return readContent();
        }

    private:
        bool atEnd() const { return *t == 0; }

        void skipBlanks()
        {
            while (isBlank (*t))
                ++t;
        }

        // Moves past the end mark found from "from"; false, at the text's end, when there is none.
        bool skipPast (const char* from, const char* endMark)
        {
            const auto* found = std::strstr (from, endMark);

            if (found == nullptr)
            {
                t = end;
                return false;
            }

            t = found + std::strlen (endMark);
            return true;
        }

        void skipBlanksCommentsAndInstructions()
        {
            for (;;)
            {
                while (isAsciiSpace (*t))
                    ++t;

                if (startsWith (t, "<!--"))
                {
                    if (! skipPast (t + 4, "-->"))
                        return;
                }
                else if (startsWith (t, "<?"))
                {
                    if (! skipPast (t + 2, "?>"))
                        return;
                }
                else
                {
                    return;
                }
            }
        }

        std::string_view readName()
        {
            const auto* start = t;

            while (isNameByte (*t))
                ++t;

            return { start, (size_t) (t - start) };
        }

        // At "&": past a reference the parser reads to its ";" and no further, as
        // hasSafeReferences lets through; false for any other.
        bool skipReference()
        {
            ++t;

            if (*t == '#')
            {
                ++t;
                return readNumericReference (t, end).has_value();
            }

            return readNamedReference (t, end).has_value();
        }

        // At the opening quote of an attribute's value: past its closing quote. False where the
        // parser reads it otherwise, or where the text ends in it (the value is told then too,
        // as the parser builds it all the same).
        bool readValue (std::string_view name)
        {
            const auto quote = *t++;
            const auto* valueStart = t;

            auto tell = [&]
            {
                if (visitor != nullptr)
                    visitor->attribute (name, { valueStart, (size_t) (t - valueStart) });
            };

            while (*t != quote)
            {
                if (*t == 0)
                {
                    tell();
                    return false;
                }

                if (*t == '&')
                {
                    if (! skipReference())
                    {
                        if (atEnd())
                            tell();

                        return false;
                    }
                }
                else
                {
                    ++t;
                }
            }

            tell();
            ++t;
            return true;
        }

        // At "<" of a start tag: its name, then attributes of the form name="value" (or with
        // single quotes, blanks around "="), then "/>" or ">". open tells which.
        bool readStartTag (int depth, bool& open)
        {
            ++t;

            if (! isNameByte (*t))
                return false;

            const auto tag = readName();

            if (visitor != nullptr)
                visitor->startTag (depth, tag);

            for (;;)
            {
                skipBlanks();

                if (*t == '/')
                {
                    if (t[1] != '>')
                        return false;

                    t += 2;
                    open = false;
                    return true;
                }

                if (*t == '>')
                {
                    ++t;
                    open = true;
                    return true;
                }

                if (! isNameByte (*t))
                    return false;

                const auto name = readName();
                skipBlanks();

                if (*t != '=')
                    return false;

                ++t;
                skipBlanks();

                if (*t != '"' && *t != '\'')
                    return false;

                if (! readValue (name))
                    return false;
            }
        }

        // At "</": a name (or none), blanks and ">" (the parser skips to the first ">", whatever
        // the name).
        bool readEndTag()
        {
            t += 2;
            readName();
            skipBlanks();

            if (*t != '>')
                return false;

            ++t;
            return true;
        }

        // Inside the root, just after its start tag: text, comments, CDATA and elements, to
        // the root's closing tag, past which the parser reads nothing.
        Verdict readContent()
        {
            int depth = 1;

            if (depth > maxDepth)
                return Verdict::deeper;

            for (;;)
            {
                const auto c = *t;

                // The parser stops at the text's end: it went no deeper than the walk.
                if (c == 0)
                    return Verdict::withinLimit;

                if (c == '&')
                {
                    if (! skipReference())
                        return atEnd() ? Verdict::withinLimit : Verdict::unsure;

                    continue;
                }

                if (c != '<')
                {
                    ++t;
                    continue;
                }

                if (startsWith (t, "<!--"))
                {
                    skipPast (t + 4, "-->");
                }
                else if (startsWith (t, "<![CDATA["))
                {
                    skipPast (t + 9, "]]>");
                }
                else if (t[1] == '/')
                {
                    if (! readEndTag())
                        return atEnd() ? Verdict::withinLimit : Verdict::unsure;

                    if (--depth == 0)
                        return Verdict::withinLimit;
                }
                else
                {
                    // Other "<!" markup, instructions (after text, the parser never gets past
                    // one), a "<" without a name straight after it.
                    bool open = false;

                    if (! readStartTag (depth + 1, open))
                        return atEnd() ? Verdict::withinLimit : Verdict::unsure;

                    if (open && ++depth > maxDepth)
                        return Verdict::deeper;
                }
            }
        }

        const char* t;
        const char* const end;
        const int maxDepth;
        JuceXmlWalk::Visitor* const visitor;
    };
}

JuceXmlWalk::Verdict JuceXmlWalk::walk (const char* text, int maxDepth, Visitor* visitor)
{
    return Walk (text, maxDepth, visitor).walk();
}
}
