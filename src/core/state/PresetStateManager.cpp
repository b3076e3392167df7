/*
 * Writes a piece's state as a child element of a parent and reads it back. appendStateTo lets
 * saveState fill a new element tagged with the id. restoreStateFrom finds the piece's element (or
 * falls back to the default), reads it through readElement, and then tells every listener.
 */
#include "core/state/PresetStateManager.h"
#include "core/state/XmlChildren.h"

namespace corvel
{
PresetStateManager::PresetStateManager (const juce::String& i, const juce::String& t)
    : id (i.toUpperCase()), type (t.toUpperCase())
{
}

PresetStateManager::~PresetStateManager()
{
    listeners.detach();
    // Clearing masterReference makes every weak reference to this piece read null from here on.
    masterReference.clear();
}

bool PresetStateManager::holdsStateOf (const juce::XmlElement& parent, const juce::String& id, const juce::String& type)
{
    if (firstChildTagged (parent, id) != nullptr)
        return true;

    // The type is stored in upper case and compared exactly, so a parent whose "type" is written
    // in lower case does not match.
    return type.isNotEmpty() && parent.getStringAttribute ("type") == type;
}

void PresetStateManager::appendStateTo (juce::XmlElement& parent)
{
    auto element = std::make_unique<juce::XmlElement> (id);
    saveState (*element);

    // Set last so that it stays the last attribute whatever saveState wrote.
    if (type.isNotEmpty())
        element->setAttribute ("type", type);

    parent.addChildElement (element.release());
}

void PresetStateManager::readElement (const juce::XmlElement& element)
{
    if (loadHook)
    {
        // The hook edits a copy, so the caller's element stays as it was.
        juce::XmlElement copy (element);
        loadHook (copy);
        loadState (copy);
    }
    else
    {
        loadState (element);
    }
}

bool PresetStateManager::restoreStateFrom (const juce::XmlElement& parent)
{
    if (isStateFor (parent))
    {
        // Without an element of its own, a parent of this piece's type is the element itself
        // wrapped once: its first child holds the content.
        auto* element = firstChildTagged (parent, id);

        if (element == nullptr)
            element = parent.getFirstChildElement();

        // A matching parent with no child element counts as restored, with nothing read and no
        // listener told.
        if (element == nullptr)
            return true;

        readElement (*element);
        sendStateChanged();
        return true;
    }

    // When the parent holds nothing for this piece, listeners are told only if a default was put
    // in place.
    if (! restoreDefaultState())
        return false;

    sendStateChanged();
    return true;
}

void PresetStateManager::sendStateChanged()
{
    // Direct listeners are called from the last added to the first.
    for (int i = directListeners.size(); --i >= 0;)
        directListeners.getUnchecked (i)->presetStateChanged (this);

    listeners.call ([this] (Listener& l) { l.presetStateChanged (this); });
}
}
