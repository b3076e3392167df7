/*
 * Keeps a two-way map between parameter IDs and MIDI controller numbers under one lock.
 * controllerByParameter gives each ID at most one controller, and parametersByController lists the
 * IDs each controller drives. Every change goes through setMapping, which reports whether anything
 * changed; only a real change tells the listeners and sends a state change, outside the lock.
 * Saving and loading walk the processor's parameters by index, naming each by its processor ID or
 * else the framework set's ID at that index. Each mapping is stored as an attribute named by the
 * parameter, with the controller number as its value.
 */
#include "core/midi/ParamsMidiMapper.h"
#include "core/params/ParamSet.h"
#include "core/state/XmlAttributes.h"

namespace corvel
{
ParamsMidiMapper::ParamsMidiMapper (juce::AudioProcessor& p, ParamSet* framework)
    : PresetStateManager ("MIDImapping", {}), processor (p), frameworkParams (framework)
{
}

ParamsMidiMapper::~ParamsMidiMapper()
{
    mappingListeners.detach();
}

int ParamsMidiMapper::getMappedController (const juce::String& paramID) const
{
    const juce::ScopedLock sl (lock);
    // -1 means the parameter is unmapped.
    return controllerByParameter.contains (paramID) ? controllerByParameter[paramID] : -1;
}

juce::StringArray ParamsMidiMapper::getParametersForController (int controller) const
{
    const juce::ScopedLock sl (lock);
    // Returned by value while the lock is held, so the caller keeps a copy that later mapping
    // changes do not touch.
    return parametersByController[controller];
}

void ParamsMidiMapper::mapController (int controller, const juce::String& paramID)
{
    // An invalid controller number unmaps the parameter instead.
    if (! isValidController (controller))
    {
        unmapParameter (paramID);
        return;
    }

    if (setMapping (paramID, controller))
        tellListeners (paramID, controller);
}

void ParamsMidiMapper::unmapParameter (const juce::String& paramID)
{
    if (setMapping (paramID, -1))
        tellListeners (paramID, -1);
}

bool ParamsMidiMapper::setMapping (const juce::String& paramID, int controller)
{
    const juce::ScopedLock sl (lock);
    const auto old = controllerByParameter.contains (paramID) ? controllerByParameter[paramID] : -1;

    // Mapping to the controller already held changes nothing and tells no one.
    if (old == controller)
        return false;

    if (old != -1)
    {
        // The ID leaves its old controller's list first, so moving it from controller 7 to 10
        // leaves it in one list only. Each list is copied, changed and set back whole.
        auto list = parametersByController[old];
        list.removeString (paramID);
        parametersByController.set (old, list);
    }

    if (controller == -1)
    {
        controllerByParameter.remove (paramID);
        return true;
    }

    auto list = parametersByController[controller];
    list.add (paramID);
    parametersByController.set (controller, list);
    controllerByParameter.set (paramID, controller);
    return true;
}

void ParamsMidiMapper::tellListeners (const juce::String& paramID, int controller)
{
    // Outside the lock: the preset managers hear of the change at once and take the state lock.
    mappingListeners.call ([this, paramID, controller] (Listener& l) { l.mappingChanged (*this, paramID, controller); });
    sendStateChanged();
}

juce::String ParamsMidiMapper::getParameterId (int index) const
{
    // A processor parameter with an ID is named by it. Otherwise the framework set's ID at the
    // same index is used, when the index is within that set.
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]))
        return withId->getParameterID();

    if (frameworkParams != nullptr && juce::isPositiveAndBelow (index, frameworkParams->size()))
        return frameworkParams->getParamIDs()[index];

    return {};
}

int ParamsMidiMapper::readController (const juce::String* savedValue)
{
    if (savedValue == nullptr)
        return -1;

    // Digits only: a text that reads as 0 must not map bank select.
    const auto text = savedValue->trim();

    // At most nine digits, so getIntValue cannot overflow an int. " 12 " reads as 12 after the
    // trim, while "12a" or "-1" reads as unmapped.
    if (text.isEmpty() || text.length() > 9 || ! text.containsOnly ("0123456789"))
        return -1;

    const auto value = text.getIntValue();
    return isValidController (value) ? value : -1;
}

void ParamsMidiMapper::saveState (juce::XmlElement& element)
{
    // Only mapped parameters become attributes; an unmapped one leaves none.
    for (int i = processor.getParameters().size(); --i >= 0;)
    {
        const auto paramID = getParameterId (i);

        if (paramID.isNotEmpty())
            if (const auto controller = getMappedController (paramID); controller != -1)
                element.setAttribute (paramID, controller);
    }
}

void ParamsMidiMapper::addNamesRead (XmlNamesRead& names) const
{
    for (int i = 0; i < processor.getParameters().size(); ++i)
        names.add (getParameterId (i));
}

void ParamsMidiMapper::loadState (const juce::XmlElement& element)
{
    const auto numParameters = processor.getParameters().size();
    // Read once: the element may hold any number of attributes.
    const AttributeIndex attributes (element);

    // Every parameter is set from the element. One without an attribute, or with an unreadable
    // one, is unmapped, so a load replaces the whole map rather than adding to it. Each change
    // tells the listeners separately.
    for (int i = 0; i < numParameters; ++i)
    {
        const auto paramID = getParameterId (i);

        if (paramID.isEmpty())
            continue;

        if (const auto controller = readController (attributes.find (paramID)); controller != -1)
            mapController (controller, paramID);
        else
            unmapParameter (paramID);
    }
}
}
