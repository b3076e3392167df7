#include "core/midi/ParamsMidiMapper.h"
#include "core/params/ParamSet.h"

namespace corvel
{
ParamsMidiMapper::ParamsMidiMapper (juce::AudioProcessor& p, ParamSet* framework)
    : PresetStateManager ("MIDImapping", {}), processor (p), frameworkParams (framework)
{
}

int ParamsMidiMapper::getMappedController (const juce::String& paramID) const
{
    return controllerByParameter.contains (paramID) ? controllerByParameter[paramID] : -1;
}

juce::StringArray ParamsMidiMapper::getParametersForController (int controller) const
{
    return parametersByController[controller];
}

void ParamsMidiMapper::mapController (int controller, const juce::String& paramID)
{
    if (! isValidController (controller))
    {
        unmapParameter (paramID);
        return;
    }

    const auto old = getMappedController (paramID);

    if (old == controller)
        return;

    if (old != -1)
    {
        auto list = parametersByController[old];
        list.removeString (paramID);
        parametersByController.set (old, list);
    }

    auto list = parametersByController[controller];
    list.add (paramID);
    parametersByController.set (controller, list);
    controllerByParameter.set (paramID, controller);

    tellListeners (paramID, controller);
}

void ParamsMidiMapper::unmapParameter (const juce::String& paramID)
{
    const auto old = getMappedController (paramID);

    if (old == -1)
        return;

    auto list = parametersByController[old];
    list.removeString (paramID);
    parametersByController.set (old, list);
    controllerByParameter.remove (paramID);

    tellListeners (paramID, -1);
}

void ParamsMidiMapper::tellListeners (const juce::String& paramID, int controller)
{
    mappingListeners.call ([&] (Listener& l) { l.mappingChanged (*this, paramID, controller); });
    sendStateChanged();
}

juce::String ParamsMidiMapper::getParameterId (int index) const
{
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]))
        return withId->getParameterID();

    if (frameworkParams != nullptr && juce::isPositiveAndBelow (index, frameworkParams->size()))
        return frameworkParams->getParamIDs()[index];

    return {};
}

int ParamsMidiMapper::readController (const juce::XmlElement& element, const juce::String& paramID)
{
    if (! element.hasAttribute (paramID))
        return -1;

    // Digits only: a text that reads as 0 must not map bank select.
    const auto text = element.getStringAttribute (paramID).trim();

    if (text.isEmpty() || text.length() > 9 || ! text.containsOnly ("0123456789"))
        return -1;

    const auto value = text.getIntValue();
    return isValidController (value) ? value : -1;
}

void ParamsMidiMapper::saveState (juce::XmlElement& element)
{
    for (int i = processor.getParameters().size(); --i >= 0;)
    {
        const auto paramID = getParameterId (i);

        if (paramID.isNotEmpty())
            if (const auto controller = getMappedController (paramID); controller != -1)
                element.setAttribute (paramID, controller);
    }
}

void ParamsMidiMapper::loadState (const juce::XmlElement& element)
{
    const auto numParameters = processor.getParameters().size();

    for (int i = 0; i < numParameters; ++i)
    {
        const auto paramID = getParameterId (i);

        if (paramID.isEmpty())
            continue;

        if (const auto controller = readController (element, paramID); controller != -1)
            mapController (controller, paramID);
        else
            unmapParameter (paramID);
    }
}
}
