/*
 * Decides in one forward pass over raw bytes whether a document is plain XML that JUCE's parser
 * would read the same way, and if so collects the root's tag and the values of asked-for
 * attributes on the root and on one child. scanPlainXml drops a UTF-8 byte-order mark and hands
 * the bytes to a Scanner. Its scan reads an optional declaration, then readRoot walks tags,
 * attribute values and text with one cursor p. A refusal at any step ends the whole scan with no
 * answer. The flags and counters (sawNonAscii, referenceWork, attributes) build up across the
 * pass, so a Scanner serves a single scan.
 */
#include "core/state/PlainXmlScan.h"
#include "core/platform/Utf8Text.h"
#include "core/state/XmlAttributeNames.h"
#include "core/state/XmlNesting.h"
#include "core/state/XmlReferences.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace corvel
{
namespace
{
    // The ASCII characters JUCE's parser takes in a name; a name with any other character
    // (JUCE also takes letters beyond ASCII) is left to the full parse.
    struct NameBytes
    {
        // Built at compile time. Bytes from 128 up stay false, so a name with a byte beyond ASCII
        // stops skipName early, and the tag is then refused by what follows the cut name.
        constexpr NameBytes()
        {
            for (int c = 0; c < 128; ++c)
                names[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
                           || c == '.' || c == ':';
        }

        // Sized 256 so any unsigned char indexes it without a range check.
        bool names[256] {};
    };

    constexpr NameBytes nameBytes;

    bool isPlainNameChar (unsigned char c)
    {
        return nameBytes.names[c];
    }

    // The blanks every check and JUCE's parser agree on (JUCE also skips \v, \f and
    // whatever the locale calls a space).
    bool isPlainBlank (unsigned char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    // Bytes a value or a text cannot simply step over: the quotes, "&", "<", NUL, and every
    // byte beyond ASCII (which marks the text for the check of its UTF-8).
    struct StopBytes
    {
        // Every byte from 0x80 stops a run so that sawNonAscii can be set. Any ASCII byte other
        // than the five listed below is stepped over in bulk.
        constexpr StopBytes()
        {
            for (int c = 0x80; c < 0x100; ++c)
                stops[c] = true;

            for (char c : { '"', '\'', '&', '<', '\0' })
                stops[(unsigned char) c] = true;
        }

        bool stops[256] {};
    };

    constexpr StopBytes stopBytes;

    // Encodes one character into at most four bytes; getBytesRequiredFor says how many of them
    // write fills, e.g. 1 for 'a', 2 for U+00E9, 3 for U+20AC.
    void appendUtf8 (std::string& out, juce::juce_wchar c)
    {
        char encoded[4];
        const auto length = juce::CharPointer_UTF8 (encoded).getBytesRequiredFor (c);
        juce::CharPointer_UTF8 (encoded).write (c);
        out.append (encoded, length);
    }

    class Scanner
    {
    public:
        // Each asked-for name is kept as raw UTF-8 so it compares byte for byte with a name in the
        // buffer. The four per-name vectors get the same size, so index i stands for the same name
        // in all of them, and a value never met stays an empty string.
        Scanner (const unsigned char* start, size_t length, const juce::StringArray& names, const juce::String& child)
            : p (start), end (start + length), childTag (child)
        {
            for (auto& name : names)
                wanted.emplace_back (name.toRawUTF8());

            rootValues.resize (wanted.size());
            childValues.resize (wanted.size());
            rootSeen.resize (wanted.size());
            childSeen.resize (wanted.size());
        }

        std::optional<PlainXmlRoot> scan()
        {
            const auto* start = p;

            if (! skipDeclaration() || ! readRoot())
                return std::nullopt;

            skipBlanks();

            // Anything after the root is read by the checks, never by the parser: not plain.
            if (p != end)
                return std::nullopt;

            // Only bytes beyond ASCII can make UTF-8 invalid, so all-ASCII input skips this check.
            // The check spans the whole buffer, declaration included.
            if (sawNonAscii && ! utf8::isValid (reinterpret_cast<const char*> (start), (size_t) (end - start)))
                return std::nullopt;

            PlainXmlRoot root;
            root.tag = tag;
            root.childFound = childFound;

            // Example: names {"name","type"} and a root <a type="x" name="y"> give rootValues
            // "y","x", in the order asked for, not the order written.
            for (size_t i = 0; i < wanted.size(); ++i)
            {
                root.rootValues.add (juce::String::fromUTF8 (rootValues[i].data(), (int) rootValues[i].size()));
                root.childValues.add (juce::String::fromUTF8 (childValues[i].data(), (int) childValues[i].size()));
            }

            return root;
        }

    private:
        bool at (char c) const { return p < end && *p == (unsigned char) c; }
        bool startsWith (const char* text) const
        {
            const auto length = std::strlen (text);
            // The length is checked first so memcmp never reads past end.
            return (size_t) (end - p) >= length && std::memcmp (p, text, length) == 0;
        }

        void skipBlanks()
        {
            while (p < end && isPlainBlank (*p))
                ++p;
        }

        // Returns where the name began. An empty name leaves p unmoved, which the callers test as
        // p == nameStart.
        const unsigned char* skipName()
        {
            const auto* nameStart = p;

            while (p < end && isPlainNameChar (*p))
                ++p;

            return nameStart;
        }

        // Without a declaration this succeeds having skipped only blanks. With one, a missing "?>"
        // before the end refuses the document.
        bool skipDeclaration()
        {
            skipBlanks();

            if (! startsWith ("<?xml"))
                return true;

            // Read by the checks too: no "&" (nor NUL) in it.
            for (p += 5; p + 1 < end; ++p)
            {
                if (p[0] == '?' && p[1] == '>')
                {
                    p += 2;
                    skipBlanks();
                    return true;
                }

                if (*p == 0 || *p == '&')
                    return false;

                sawNonAscii = sawNonAscii || *p >= 0x80;
            }

            return false;
        }

        // At "&": steps over a reference as hasSafeReferences lets it through and appends its
        // character to out, when given; false for any other.
        bool readReference (std::string* out)
        {
            // Steps past "&"; a "#" then marks a numeric reference, read from the byte after it.
            ++p;

            if (p < end && *p == '#')
            {
                auto t = reinterpret_cast<const char*> (p + 1);
                const auto character = readNumericReference (t, reinterpret_cast<const char*> (end));
                // p follows wherever the reader stopped, whether it accepted the reference or not.
                p = reinterpret_cast<const unsigned char*> (t);

                if (! character.has_value())
                    return false;

                // A numeric reference may name any character, so it is written as UTF-8 bytes; a
                // named one is appended as a single byte.
                if (out != nullptr)
                    appendUtf8 (*out, *character);
            }
            else
            {
                auto t = reinterpret_cast<const char*> (p);
                const auto character = readNamedReference (t, reinterpret_cast<const char*> (end));
                p = reinterpret_cast<const unsigned char*> (t);

                if (! character.has_value())
                    return false;

                if (out != nullptr)
                    out->push_back (*character);
            }

            return true;
        }

        // At the opening quote; the value goes to out when given. The parser's work on its
        // references counts as hasSafeReferences counts it.
        bool readValue (std::string* out)
        {
            // quote remembers which quote sign opened the value, so the other sign inside it is
            // kept as text. written marks the value's first byte, for the reference work counted
            // when the value closes.
            const auto quote = *p++;
            const auto* written = p;

            while (p < end)
            {
                const auto* run = p;

                // Steps over a run of ordinary bytes at once and appends the run in one piece.
                while (p < end && ! stopBytes.stops[*p])
                    ++p;

                if (out != nullptr)
                    out->append (reinterpret_cast<const char*> (run), (size_t) (p - run));

                if (p == end)
                    break;

                const auto c = *p;

                if (c == quote)
                {
                    // Reference work adds up over every value in the document, so many values that
                    // are each under the limit can still refuse it together.
                    referenceWork += referenceWorkOfValue ({ reinterpret_cast<const char*> (written), (size_t) (p - written) });
                    ++p;
                    return referenceWork <= maxReferenceWork;
                }

                if (c == '&')
                {
                    if (! readReference (out))
                        return false;

                    continue;
                }

                // A "<" in a value is what the checks look for ("<?", "<!DOCTYPE"): not plain.
                if (c == 0 || c == '<')
                    return false;

                // Only the other quote sign or a byte beyond ASCII gets this far, and either is
                // kept as written.
                sawNonAscii = sawNonAscii || c >= 0x80;

                if (out != nullptr)
                    out->push_back ((char) c);

                ++p;
            }

            return false;
        }

        // Text between elements: the parser keeps it, no value asked for lies in it.
        bool skipText()
        {
            // Stops at the next "<", which readRoot expects next. Reaching the end means the root
            // never closed, and the false result refuses the document.
            while (p < end && *p != '<')
            {
                while (p < end && ! stopBytes.stops[*p])
                    ++p;

                if (p == end || *p == '<')
                    break;

                if (*p == '&')
                {
                    if (! readReference (nullptr))
                        return false;

                    continue;
                }

                if (*p == 0)
                    return false;

                sawNonAscii = sawNonAscii || *p >= 0x80;
                ++p;
            }

            return p < end;
        }

        // At "<" of a start tag: the tag with its attributes. selfClosed when it ends in "/>".
        bool readStartTag (int depth, bool& selfClosed)
        {
            // p is now past "<". A blank there, as in "< a", gives an empty name and is refused.
            ++p;
            const auto* nameStart = skipName();

            if (p == nameStart)
                return false;

            std::vector<std::string>* values = nullptr;
            std::vector<bool>* seen = nullptr;

            // Only the root and the root's first child whose tag matches childTag (case ignored)
            // collect values. Every other tag still has its attributes walked and checked, but
            // none are kept.
            if (depth == 1)
            {
                tag = juce::String::fromUTF8 (reinterpret_cast<const char*> (nameStart), (int) (p - nameStart));
                values = &rootValues;
                seen = &rootSeen;
            }
            else if (depth == 2 && ! childFound && childTag.isNotEmpty()
                     && juce::String::fromUTF8 (reinterpret_cast<const char*> (nameStart), (int) (p - nameStart)).equalsIgnoreCase (childTag))
            {
                childFound = true;
                values = &childValues;
                seen = &childSeen;
            }

            // Each turn reads blanks and then either the tag's end or one name="value" pair, with
            // blanks allowed on both sides of "=".
            for (;;)
            {
                skipBlanks();

                if (startsWith ("/>"))
                {
                    p += 2;
                    selfClosed = true;
                    return true;
                }

                if (at ('>'))
                {
                    ++p;
                    selfClosed = false;
                    return true;
                }

                const auto* attributeStart = skipName();

                if (p == attributeStart)
                    return false;

                const std::string_view attribute (reinterpret_cast<const char*> (attributeStart), (size_t) (p - attributeStart));

                // Counted, not told apart: fewer in all is fewer different ones too.
                if (++attributes > maxDistinctXmlAttributeNames)
                    return false;

                skipBlanks();

                if (! at ('='))
                    return false;

                ++p;
                skipBlanks();

                if (! at ('"') && ! at ('\''))
                    return false;

                std::string* out = nullptr;

                // The first occurrence of a wanted name claims its slot through seen. A repeat
                // finds the slot taken and is read with out null, so name="1" name="2" gives "1".
                if (values != nullptr)
                    for (size_t i = 0; i < wanted.size(); ++i)
                        if (! (*seen)[i] && attribute == wanted[i])
                        {
                            (*seen)[i] = true;
                            out = &(*values)[i];
                            break;
                        }

                if (! readValue (out))
                    return false;
            }
        }

        // At "</": a closing tag of a name alone (JUCE's parser closes the element it is in
        // whatever the name).
        bool readEndTag()
        {
            // Steps past "</". Only blanks may come between the name and ">"; anything else
            // refuses the document.
            p += 2;
            skipName();
            skipBlanks();

            if (! at ('>'))
                return false;

            ++p;
            return true;
        }

        bool readRoot()
        {
            if (! at ('<'))
                return false;

            // Each start tag raises depth, refused past maxXmlDepth, and each closing tag or "/>"
            // lowers it. The walk ends the moment depth falls back to 0, leaving any trailing
            // bytes to scan.
            int depth = 0;

            for (;;)
            {
                // At "<".
                if (p + 1 < end && p[1] == '/')
                {
                    // A closing tag with no open element is refused through depth == 0.
                    if (depth == 0 || ! readEndTag())
                        return false;

                    if (--depth == 0)
                        return true;
                }
                else
                {
                    // "<!" (comment, CDATA, DTD) and "<?" inside the root are refused outright.
                    if (p + 1 < end && (p[1] == '!' || p[1] == '?'))
                        return false;

                    if (++depth > maxXmlDepth)
                        return false;

                    bool selfClosed = false;

                    if (! readStartTag (depth, selfClosed))
                        return false;

                    if (selfClosed && --depth == 0)
                        return true;
                }

                if (! skipText())
                    return false;
            }
        }

        // The cursor that every read moves; end is one past the last byte.
        const unsigned char* p;
        const unsigned char* const end;
        const juce::String childTag;
        std::vector<std::string> wanted, rootValues, childValues;
        std::vector<bool> rootSeen, childSeen;
        juce::String tag;
        // sawNonAscii records any byte beyond ASCII met in the declaration, a value or text; it
        // decides whether scan runs the UTF-8 check.
        bool childFound = false, sawNonAscii = false;
        // The reference work summed over all values so far, compared with maxReferenceWork as each
        // value closes.
        juce::int64 referenceWork = 0;
        int attributes = 0;
    };
}

std::optional<PlainXmlRoot> scanPlainXml (const void* bytes, size_t numBytes, const juce::StringArray& attributeNames,
                                          const juce::String& childTag)
{
    if (bytes == nullptr)
        return std::nullopt;

    const auto* b = static_cast<const unsigned char*> (bytes);

    // UTF-16 is decoded first: left to the full parse.
    if (numBytes >= 2 && ((b[0] == 0xfe && b[1] == 0xff) || (b[0] == 0xff && b[1] == 0xfe)))
        return std::nullopt;

    // A UTF-8 byte-order mark is dropped first, so skipDeclaration and the UTF-8 check see only
    // what follows it.
    if (numBytes >= 3 && b[0] == 0xef && b[1] == 0xbb && b[2] == 0xbf)
    {
        b += 3;
        numBytes -= 3;
    }

    // A fresh Scanner per call, so its counters and flags start from zero each time.
    return Scanner (b, numBytes, attributeNames, childTag).scan();
}
}
