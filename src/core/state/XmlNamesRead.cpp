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
// known, at the next start tag or at the text's end. An unread attribute removed goes whole,
// from its name to its value's closing quote.
class XmlNamesRead::UnreadNames : public JuceXmlWalk::Visitor
{
public:
    struct Replacement
    {
        std::string_view at, with;
    };

    UnreadNames (const XmlNamesRead& n, bool removeUnreadAttributes) : names (n), removeAttributes (removeUnreadAttributes) {}

    void startTag (int depth, std::string_view tag) override
    {
        judgeElement();

        if (const auto spelling = names.spellingOf (tag); spelling != tag)
            replacements.push_back ({ tag, spelling });

        holdsKeys = depth == 2 && ! keysElementMet && names.maxKeys > 0 && inCapitals (tag) == names.keysTagInCapitals;
        keysElementMet = keysElementMet || holdsKeys;
    }

    void attribute (std::string_view name, std::string_view value) override { element.push_back ({ name, value }); }

    std::vector<Replacement> found()
    {
        judgeElement();
        return std::move (replacements);
    }

private:
    struct Attribute
    {
        std::string_view name, value;
    };

    void judgeElement()
    {
        if (holdsKeys)
            judgeKeys();
        else
            for (auto& attribute : element)
                if (! names.reads (attribute.name, (int) element.size()))
                    unread (attribute);

        element.clear();
    }

    void unread (const Attribute& attribute)
    {
        if (! removeAttributes)
        {
            replacements.push_back ({ attribute.name, unreadPlaceholder });
            return;
        }

        // The text is NUL-terminated: past the value stands its closing quote, or the end of a
        // text that ends in it.
        const auto* end = attribute.value.data() + attribute.value.size();
        end += *end == '"' || *end == '\'' ? 1 : 0;
        replacements.push_back ({ { attribute.name.data(), (size_t) (end - attribute.name.data()) }, {} });
    }

    // The keys element: its first different names, letter case aside, in their first spelling.
    void judgeKeys()
    {
        std::unordered_map<std::string, std::string_view> firstSpellings;

        for (auto& attribute : element)
        {
            const auto name = attribute.name;

            if (name == unreadPlaceholder)
            {
                if (removeAttributes)
                    unread (attribute);

                continue;
            }

            const auto isKey = name.substr (0, 7) != "base64:";
            auto capitals = inCapitals (name);
            auto key = firstSpellings.find (capitals);

            if (isKey && key == firstSpellings.end() && (int) firstSpellings.size() < names.maxKeys)
                key = firstSpellings.emplace (std::move (capitals), name).first;

            if (names.reads (name, (int) element.size()))
                continue;

            if (! isKey || key == firstSpellings.end())
                unread (attribute);
            else if (key->second != name)
                replacements.push_back ({ name, key->second });
        }
    }

    const XmlNamesRead& names;
    const bool removeAttributes;
    std::vector<Attribute> element;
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
    return withUnreadNames (xmlText, false);
}

juce::String XmlNamesRead::withUnreadAttributesRemoved (const juce::String& xmlText) const
{
    return withUnreadNames (xmlText, true);
}

juce::String XmlNamesRead::withUnreadNames (const juce::String& xmlText, bool removeAttributes) const
{
    if (every)
        return xmlText;

    const auto* text = xmlText.toRawUTF8();
    UnreadNames visitor (*this, removeAttributes);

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

void XmlNamesRead::removeUnreadElements (juce::XmlElement& element)
{
    // Each child is taken off the front and those kept are put back in front, in reverse: a
    // step each, where a removal further in would walk the list from its start.
    std::vector<juce::XmlElement*> kept;

    while (auto* child = element.getFirstChildElement())
    {
        element.removeChildElement (child, false);

        if (child->getTagName() == unreadPlaceholder)
        {
            delete child;
            continue;
        }

        removeUnreadElements (*child);
        kept.push_back (child);
    }

    for (auto c = kept.rbegin(); c != kept.rend(); ++c)
        element.prependChildElement (*c);
}
}
