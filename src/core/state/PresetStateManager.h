#pragma once

#include "core/MessageThreadListenerList.h"
#include "core/state/XmlNamesRead.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>

namespace corvel
{
/**
    A named piece of saved state: it owns one child element of a preset or of the plug-in
    state, writes its content there and reads it back.

    The id and type are kept in upper case; the id is the element's tag and the type, when
    there is one, its last attribute "type". Tags are matched without regard to case, types
    exactly. Preset managers keep pieces by weak reference, so a destroyed piece simply drops
    out of their lists.
*/
class PresetStateManager
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void presetStateChanged (PresetStateManager* piece) = 0;
    };

    PresetStateManager (const juce::String& id, const juce::String& type);
    virtual ~PresetStateManager();

    virtual void saveState (juce::XmlElement& element) = 0;
    /** Puts a default state in place when the parent holds none; false = keep the current one. */
    virtual bool restoreDefaultState() { return false; }
    virtual void loadState (const juce::XmlElement& element) = 0;
    /** True when the parent holds this piece's element, or (for a typed piece) is itself of
        this piece's type: by its id and type alone (holdsStateOf), so that a reader that
        knows those, and not the piece, judges a document alike. */
    bool isStateFor (const juce::XmlElement& parent) const { return holdsStateOf (parent, id, type); }
    static bool holdsStateOf (const juce::XmlElement& parent, const juce::String& id, const juce::String& type);
    /** False when this piece's element is damaged beyond use (a preset file holding one is
        refused whole, so nothing half-loads). */
    virtual bool acceptsState (const juce::XmlElement&) const { return true; }

    /** Adds the attribute names loadState reads from the piece's element and the elements
        below it, and those elements' tags; names no piece of a preset reads never reach JUCE's
        parser (see XmlNamesRead). Every name, unless the piece says which. Any thread. */
    virtual void addNamesRead (XmlNamesRead& names) const { names.addEvery(); }

    /** Writes this piece's element as the parent's last child. */
    void appendStateTo (juce::XmlElement& parent);

    /** Reads this piece's element from the parent (or puts the default in place) and tells the
        listeners. False when there was neither. */
    bool restoreStateFrom (const juce::XmlElement& parent);

    /** Listeners of the interface: they hear on the message thread only, also of a restore
        on a host's thread. */
    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** Told at once, on whatever thread changed the piece (a host's restoring thread
        included): only for listeners safe there, the preset managers. Added while the
        processor is set up and removed when it goes, never while threads may be telling:
        the list is then only read, by any thread, without a lock. */
    void addDirectListener (Listener* l) { directListeners.addIfNotAlreadyThere (l); }
    void removeDirectListener (Listener* l) { directListeners.removeFirstMatchingValue (l); }

    /** Tells every listener: the direct ones at once, then the others on the message thread. */
    void sendStateChanged();

    /** True while a change still waits to be told (parameter changes are told on a timer). */
    virtual bool hasPendingChange() const noexcept { return false; }
    /** Drops a change still waiting to be told: a restore's own changes are no edits. */
    virtual void discardPendingChange() noexcept {}

    const juce::String& getId() const noexcept { return id; }
    const juce::String& getType() const noexcept { return type; }

    /** Converts an older element before loadState reads it; runs on a copy. */
    std::function<void (juce::XmlElement&)> loadHook;
    /** The names loadHook reads beyond those the piece reads (see addNamesRead). */
    juce::StringArray loadHookReads;

private:
    void readElement (const juce::XmlElement& element);

    MessageThreadListenerList<Listener> listeners;
    juce::Array<Listener*> directListeners;
    const juce::String id, type;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetStateManager)
    JUCE_DECLARE_NON_COPYABLE (PresetStateManager)
};
}
