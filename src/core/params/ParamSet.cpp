#include "core/params/ParamSet.h"
#include "core/params/FiniteNumberAttribute.h"
#include "core/state/XmlAttributes.h"

namespace corvel
{
ParamSet::ParamSet (InstanceTick& tick) : PresetStateManager ("PARAMS", {}), notifier (*this, tick)
{
}

ParamSet::~ParamSet()
{
    for (auto* p : params)
        p->removeListener (this);

    params.clear();
}

Param* ParamSet::addParam (std::unique_ptr<Param> param)
{
    if (param == nullptr)
        return nullptr;

    paramIDs.add (param->id);
    param->addListener (this);
    return params.add (param.release());
}

void ParamSet::saveState (juce::XmlElement& element)
{
    for (int i = 0; i < params.size(); ++i)
        if (params[i]->savedInPresets)
            element.setAttribute (paramIDs[i], params[i]->getValue());
}

void ParamSet::addNamesRead (XmlNamesRead& names) const
{
    names.add (paramIDs);
}

void ParamSet::loadState (const juce::XmlElement& element)
{
    // Read once: the element may hold any number of attributes.
    const AttributeIndex attributes (element);

    // Meta parameters first: they may move others, which the second pass then overrides.
    for (auto metaPass : { true, false })
    {
        for (int i = 0; i < params.size(); ++i)
        {
            auto* p = params[i];

            if (p->meta != metaPass || ! p->savedInPresets || p->frozen)
                continue;

            // A missing meta parameter goes to its lower end (-999 is below every range).
            const auto fallback = metaPass ? -999.0 : p->defaultValue;
            const auto stored = readFiniteNumber (attributes.find (paramIDs[i]));
            p->setValue (Param::presetLoad, nullptr, stored.has_value() ? (double) *stored : fallback);
        }
    }
}

void ParamSet::paramValueChanged (Param&, int, double, double)
{
    notifier.stateChanged();
}
}
