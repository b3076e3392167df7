#include "core/state/XmlNamesRead.h"
#include "core/state/JuceXmlWalk.h"
#include "core/state/XmlAttributes.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace corvel
{
namespace
{
    // Names the walk follows are ASCII.
    std::string inCapitals (std::string_view text)
    {
        std::string upper (text);

        for (auto& c : upper)
            if (c >= 'a' && c <= 'z')
                c = (char) (c - 32);

        return upper;
    }
}

// Where each name the parser must not meet as it stands is in the text, in its order, and
// what it meets instead: a tag at once, an element's attribute names once all of them are
// known, at the next start tag or at the text's end.
class XmlNamesRead::UnreadNames : public JuceXmlWalk::Visitor
{
public:
    struct Replacement
    {
        std::string_view at, with;
    };

    explicit UnreadNames (const XmlNamesRead& n) : names (n) {}

    void startTag (int depth, std::string_view tag) override
    {
        judgeElement();

        if (const auto spelling = names.spellingOf (tag); spelling != tag)
            replacements.push_back ({ tag, spelling });

        holdsKeys = depth == 2 && ! keysElementMet && names.maxKeys > 0 && inCapitals (tag) == names.keysTagInCapitals;
        keysElementMet = keysElementMet || holdsKeys;
    }

    void attribute (std::string_view name, std::string_view) override { element.push_back (name); }

    std::vector<Replacement> found()
    {
        judgeElement();
        return std::move (replacements);
    }

private:
    void judgeElement()
    {
        if (holdsKeys)
            judgeKeys();
        else
            for (auto name : element)
                if (! names.reads (name, (int) element.size()))
                    replacements.push_back ({ name, unreadPlaceholder });

        element.clear();
    }

    // The keys element: its first different names, letter case aside, in their first spelling.
    void judgeKeys()
    {
        std::unordered_map<std::string, std::string_view> firstSpellings;

        for (auto name : element)
        {
            if (name == unreadPlaceholder)
                continue;

            const auto isKey = name.substr (0, 7) != "base64:";
            auto capitals = inCapitals (name);
            auto key = firstSpellings.find (capitals);

            if (isKey && key == firstSpellings.end() && (int) firstSpellings.size() < names.maxKeys)
                key = firstSpellings.emplace (std::move (capitals), name).first;

            if (names.reads (name, (int) element.size()))
                continue;

            if (! isKey || key == firstSpellings.end())
                replacements.push_back ({ name, unreadPlaceholder });
            else if (key->second != name)
                replacements.push_back ({ name, key->second });
        }
    }

    const XmlNamesRead& names;
    std::vector<std::string_view> element;
    std::vector<Replacement> replacements;
    bool holdsKeys = false, keysElementMet = false;
};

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

void XmlNamesRead::addIndexed (const juce::String& prefix, int maxCount)
{
    auto& most = indexedPrefixes[prefix.toStdString()];
    most = std::max (most, maxCount);
}

void XmlNamesRead::addTag (const juce::String& tag)
{
    tagsInCapitals.insert (inCapitals (tag.toStdString()));
    registeredTags.insert (tag.toStdString());
}

void XmlNamesRead::addKeysOf (const juce::String& rootChildTag, int maxKeysRead)
{
    addTag (rootChildTag);
    keysTagInCapitals = inCapitals (rootChildTag.toStdString());
    maxKeys = maxKeysRead;
}

bool XmlNamesRead::reads (std::string_view name, int attributesOnElement) const
{
    if (names.count (std::string (name)) > 0)
        return true;

    for (auto& [prefix, maxCount] : indexedPrefixes)
        if (const auto index = indexInName (name, prefix); index >= 0 && index < std::min (maxCount, attributesOnElement))
            return true;

    return false;
}

std::string_view XmlNamesRead::spellingOf (std::string_view tag) const
{
    if (registeredTags.count (std::string (tag)) > 0)
        return tag;

    const auto capitals = tagsInCapitals.find (inCapitals (tag));
    return capitals != tagsInCapitals.end() ? std::string_view (*capitals) : std::string_view (unreadPlaceholder);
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

    for (auto& name : unread)
    {
        out.write (copied, (size_t) (name.at.data() - copied));
        out.write (name.with.data(), name.with.size());
        copied = name.at.data() + name.at.size();
    }

    out << copied;
    return out.toUTF8();
}
}
