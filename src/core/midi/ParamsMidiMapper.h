#pragma once

#include "core/MessageThreadListenerList.h"
#include "core/state/PresetStateManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvel
{
class ParamSet;

/**
    Which MIDI controller drives which parameter, saved as the "MIDIMAPPING" element: one
    attribute per mapped parameter, named by its ID, holding the controller number.

    A parameter has at most one controller; a controller may drive several parameters, in the
    order they were mapped. Only controllers 0 to 127 exist: anything else in a file, or asked
    for, leaves the parameter unmapped.

    The maps are changed on the message thread and by a restore on a host's thread, under
    the mapper's own lock; listeners hear of changes on the message thread only. The audio
    thread never reads these maps: it reads the immutable table that MidiControlDispatcher
    builds from them.
*/
class ParamsMidiMapper : public PresetStateManager
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        /** controller is -1 when the parameter lost its mapping. */
        virtual void mappingChanged (ParamsMidiMapper&, const juce::String& paramID, int controller) = 0;
    };

    static constexpr int numControllers = 128;
    static bool isValidController (int c) noexcept { return c >= 0 && c < numControllers; }

    /** frameworkParams names the parameters that have no parameter-tree ID (may be null). */
    ParamsMidiMapper (juce::AudioProcessor& processor, ParamSet* frameworkParams);
    ~ParamsMidiMapper() override;

    /** Replaces the parameter's mapping; a controller outside 0 to 127 unmaps it. */
    void mapController (int controller, const juce::String& paramID);
    void unmapParameter (const juce::String& paramID);

    /** -1 when not mapped. */
    int getMappedController (const juce::String& paramID) const;
    juce::StringArray getParametersForController (int controller) const;

    void saveState (juce::XmlElement& element) override;
    void loadState (const juce::XmlElement& element) override;
    void addNamesRead (XmlNamesRead& names) const override;

    using PresetStateManager::addListener;
    using PresetStateManager::removeListener;
    void addListener (Listener* l) { mappingListeners.add (l); }
    void removeListener (Listener* l) { mappingListeners.remove (l); }

    /** The saved controller number of an attribute's value, or -1 for none (null), -1, a
        non-number or a number outside 0 to 127. */
    static int readController (const juce::String* savedValue);

private:
    juce::String getParameterId (int index) const;
    /** Under the lock; false when the parameter already had that controller. */
    bool setMapping (const juce::String& paramID, int controller);
    void tellListeners (const juce::String& paramID, int controller);

    juce::AudioProcessor& processor;
    ParamSet* frameworkParams;
    juce::CriticalSection lock;
    juce::HashMap<juce::String, int> controllerByParameter { 101 };
    juce::HashMap<int, juce::StringArray> parametersByController { 101 };
    MessageThreadListenerList<Listener> mappingListeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamsMidiMapper)
};
}
