#include "core/state/XmlNamesRead.h"
#include "core/state/JuceXmlWalk.h"

#include <algorithm>
#include <limits>

namespace corvel
{
namespace
{
    std::string upperCase (std::string_view text)
    {
        std::string upper (text);

        for (auto& c : upper)
            if (c >= 'a' && c <= 'z')
                c = (char) (c - 32);

        return upper;
    }

    // Where each unread name stands in the text, in its order: a tag at once, an element's
    // attribute names once its count of attributes is known, at the next start tag or at the
    // text's end.
    class UnreadNames : public JuceXmlWalk::Visitor
    {
    public:
        explicit UnreadNames (const XmlNamesRead& n) : names (n) {}

        void startTag (int, std::string_view tag) override
        {
            judgeElement();

            if (! names.readsTag (tag))
                unread.push_back (tag);
        }

        void attribute (std::string_view name, std::string_view) override { element.push_back (name); }

        std::vector<std::string_view> found()
        {
            judgeElement();
            return std::move (unread);
        }

    private:
        void judgeElement()
        {
            for (auto name : element)
                if (! names.reads (name, (int) element.size()))
                    unread.push_back (name);

            element.clear();
        }

        const XmlNamesRead& names;
        std::vector<std::string_view> element, unread;
    };
}

void XmlNamesRead::add (const juce::String& name)
{
    names.insert (name.toStdString());
}

void XmlNamesRead::add (std::initializer_list<const char*> namesToAdd)
{
    for (auto* name : namesToAdd)
        names.insert (name);
}

void XmlNamesRead::add (const juce::StringArray& namesToAdd)
{
    for (auto& name : namesToAdd)
        add (name);
}

void XmlNamesRead::addIndexed (const juce::String& prefix)
{
    indexedPrefixes.push_back (prefix.toStdString());
}

void XmlNamesRead::addTag (const juce::String& tag)
{
    tags.insert (upperCase (tag.toStdString()));
}

bool XmlNamesRead::readsTag (std::string_view tag) const
{
    return every || tags.count (upperCase (tag)) > 0;
}

bool XmlNamesRead::reads (std::string_view name, int attributesOnElement) const
{
    if (every || names.count (std::string (name)) > 0)
        return true;

    for (auto& prefix : indexedPrefixes)
    {
        if (name.size() <= prefix.size() || name.substr (0, prefix.size()) != prefix)
            continue;

        // Any digits, leading zeros and all: a superset of the indices the pieces read.
        long long index = 0;
        auto digits = name.substr (prefix.size());

        for (auto c : digits)
        {
            if (c < '0' || c > '9')
            {
                index = -1;
                break;
            }

            index = std::min (index * 10 + (c - '0'), (long long) std::numeric_limits<int>::max());
        }

        if (index >= 0 && index < attributesOnElement)
            return true;
    }

    return false;
}

juce::String XmlNamesRead::withUnreadNamesReplaced (const juce::String& xmlText) const
{
    if (every)
        return xmlText;

    const auto* text = xmlText.toRawUTF8();
    UnreadNames visitor (*this);

    if (JuceXmlWalk::walk (text, std::numeric_limits<int>::max(), &visitor) != JuceXmlWalk::Verdict::withinLimit)
        return xmlText;

    const auto unread = visitor.found();

    if (unread.empty())
        return xmlText;

    juce::MemoryOutputStream out;
    const auto* copied = text;

    for (auto name : unread)
    {
        out.write (copied, (size_t) (name.data() - copied));
        out << unreadPlaceholder;
        copied = name.data() + name.size();
    }

    out << copied;
    return out.toUTF8();
}
}
