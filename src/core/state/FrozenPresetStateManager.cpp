#include "core/state/FrozenPresetStateManager.h"
#include "core/PluginProcessor.h"
#include "core/state/XmlChildren.h"

namespace corvel
{
FrozenPresetStateManager::FrozenPresetStateManager (PluginProcessor& p)
    : PresetStateManager ("frozenParams", {}), processor (p)
{
}

juce::StringArray FrozenPresetStateManager::getParameterIDs() const
{
    juce::StringArray ids;
    auto& frameworkParams = processor.getParamSet();
    auto& list = processor.getParameters();

    for (int i = 0; i < list.size(); ++i)
    {
        if (auto* withID = dynamic_cast<juce::HostedAudioProcessorParameter*> (list[i]))
            ids.add (withID->getParameterID());
        else
            ids.add (frameworkParams.getParamIDs()[i]);
    }

    return ids;
}

bool FrozenPresetStateManager::isFrozen (const juce::String& id) const
{
    return frozenStates.contains (id) && frozenStates[id];
}

void FrozenPresetStateManager::setFrozen (const juce::String& id, bool frozen)
{
    if (isFrozen (id) == frozen)
        return;

    frozenStates.set (id, frozen);

    auto& frameworkParams = processor.getParamSet();
    auto index = frameworkParams.indexOf (id);

    if (auto* param = index >= 0 ? frameworkParams.getParam (index) : nullptr)
        param->setFrozen (frozen);

    frozenListeners.call ([&] (Listener& l) { l.frozenStateChanged (*this, id, frozen); });
    sendStateChanged();
}

void FrozenPresetStateManager::clearAll()
{
    for (auto& id : getParameterIDs())
        setFrozen (id, false);
}

void FrozenPresetStateManager::saveState (juce::XmlElement& element)
{
    for (auto& id : getParameterIDs())
        element.setAttribute (id, isFrozen (id) ? "1" : "0");
}

void FrozenPresetStateManager::loadState (const juce::XmlElement& element)
{
    for (auto& id : getParameterIDs())
        setFrozen (id, element.getBoolAttribute (id, isFrozen (id)));

    sendStateChanged();
}

void FrozenPresetStateManager::saveAsDefault()
{
    auto& settings = processor.getSettings().getFile();
    auto root = settings.getXmlValue (settingsKey);

    if (root == nullptr)
        root = std::make_unique<juce::XmlElement> ("FROZEN");

    // Last parameter first, as the stored sets have always been written.
    auto states = std::make_unique<juce::XmlElement> ("STATES");
    auto ids = getParameterIDs();

    for (int i = ids.size(); --i >= 0;)
        states->setAttribute (ids[i], isFrozen (ids[i]) ? "1" : "0");

    removeChildrenTagged (*root, "STATES");
    root->addChildElement (states.release());
    settings.setValue (settingsKey, root.get());
}

void FrozenPresetStateManager::recallDefault()
{
    auto root = processor.getSettings().getFile().getXmlValue (settingsKey);
    const auto* states = root != nullptr ? firstChildTagged (*root, "STATES") : nullptr;

    if (states == nullptr)
    {
        clearAll();
        return;
    }

    for (auto& id : getParameterIDs())
        setFrozen (id, states->getBoolAttribute (id, false));
}
}
