#include "core/params/ProcessorParamsSet.h"
#include "core/params/FiniteNumberAttribute.h"
#include "core/state/FrozenPresetStateManager.h"
#include "core/state/XmlAttributes.h"

namespace corvel
{
ProcessorParamsSet::ProcessorParamsSet (juce::AudioProcessorValueTreeState& t, InstanceTick& tick, juce::CriticalSection& stateLock)
    : PresetStateManager ("PARAMS", {}), tree (t), processor (t.processor), notifier (*this, tick, &stateLock)
{
    processor.addListener (this);
}

ProcessorParamsSet::~ProcessorParamsSet()
{
    processor.removeListener (this);
}

bool ProcessorParamsSet::isFrozen (const juce::String& paramID) const
{
    return frozen != nullptr && frozen->isFrozen (paramID);
}

void ProcessorParamsSet::saveState (juce::XmlElement& element)
{
    // Read once: the element may hold any number of attributes.
    const AttributeIndex attributes (element);

    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (ranged == nullptr)
            continue;

        const auto& paramID = ranged->getParameterID();
        auto* raw = tree.getRawParameterValue (paramID);
        const auto value = raw != nullptr ? raw->load() : ranged->convertFrom0to1 (ranged->getValue());
        element.setAttribute (paramID, (double) value);
    }
}

void ProcessorParamsSet::addNamesRead (XmlNamesRead& names) const
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            names.add (ranged->getParameterID());
}

void ProcessorParamsSet::loadState (const juce::XmlElement& element)
{
    // Read once: the element may hold any number of attributes.
    const AttributeIndex attributes (element);

    for (auto metaPass : { true, false })
    {
        for (auto* p : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);

            if (ranged == nullptr || ranged->isMetaParameter() != metaPass)
                continue;

            const auto& paramID = ranged->getParameterID();

            if (isFrozen (paramID))
                continue;

            const auto range = tree.getParameterRange (paramID);
            const auto stored = readFiniteNumber (attributes.find (paramID));
            const auto value = stored.has_value() ? *stored : range.convertFrom0to1 (ranged->getDefaultValue());
            // Clamped before converting: a value outside the range (an older preset's) is taken
            // as the nearest end, which is what the conversion would give, without its assertion.
            const auto normalised = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (juce::jlimit (range.start, range.end, value)));

            if (normalised != ranged->getValue())
                ranged->setValueNotifyingHost (normalised);
        }
    }
}

void ProcessorParamsSet::audioProcessorParameterChanged (juce::AudioProcessor*, int, float)
{
    // Host automation calls this on the audio thread.
    notifier.stateChanged();
}
}
