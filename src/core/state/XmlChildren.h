#pragma once

#include <juce_core/juce_core.h>

namespace corvel
{
/** The first child element whose tag is the given one, case ignored (states and presets
    written by older versions differ in case); null when there is none. */
inline const juce::XmlElement* firstChildTagged (const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;

    return nullptr;
}

/** The same, for a parent that may be changed through the child. */
inline juce::XmlElement* firstChildTagged (juce::XmlElement& parent, const juce::String& tag)
{
    return const_cast<juce::XmlElement*> (firstChildTagged (static_cast<const juce::XmlElement&> (parent), tag));
}

/** Removes and deletes every child element whose tag is the given one, case ignored. */
inline void removeChildrenTagged (juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child = parent.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();

        if (child->getTagName().equalsIgnoreCase (tag))
            parent.removeChildElement (child, true);

        child = next;
    }
}
}
