/*
 * Keeps one atomic frozen flag per processor parameter, found through an ID-to-slot map built once
 * in the constructor. Every change goes through setFrozen, which flips the flag, mirrors it onto
 * the framework parameter of that ID when there is one, tells the frozen listeners and broadcasts
 * a state change. The plug-in state stores every flag as "1" or "0"; a separate default set lives
 * as a STATES child in the settings file's "frozen" value, written by saveAsDefault and read back
 * by recallDefault.
 */
#include "core/state/FrozenPresetStateManager.h"
#include "core/params/ParamSet.h"
#include "core/PluginSettings.h"
#include "core/state/XmlAttributes.h"
#include "core/state/XmlChildren.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvel
{
namespace
{
    /** True as juce::XmlElement::getBoolAttribute reads a value: it starts with 1, t or y. */
    bool isTrueText (const juce::String& text)
    {
        // Leading blanks are skipped, so " Yes" reads as true and "no" or "0" as false.
        const auto first = text.trimStart()[0];
        return first == '1' || first == 't' || first == 'y' || first == 'T' || first == 'Y';
    }
}

FrozenPresetStateManager::FrozenPresetStateManager (juce::AudioProcessor& processor, ParamSet& framework, PluginSettings& s)
    : PresetStateManager ("frozenParams", {}), frameworkParams (framework), settings (s),
      ids (readParameterIDs (processor, framework)),
      frozenFlags (std::make_unique<std::atomic<bool>[]> ((size_t) ids.size()))
{
    for (int i = 0; i < ids.size(); ++i)
    {
        frozenFlags[(size_t) i].store (false);
        // For a duplicated ID, emplace keeps the first index, so findFlag only ever reaches that
        // slot.
        indexOfId.emplace (ids[i], i);
    }
}

FrozenPresetStateManager::~FrozenPresetStateManager()
{
    frozenListeners.detach();
}

juce::StringArray FrozenPresetStateManager::readParameterIDs (juce::AudioProcessor& processor, ParamSet& frameworkParams)
{
    juce::StringArray result;
    auto& list = processor.getParameters();

    for (int i = 0; i < list.size(); ++i)
    {
        // A parameter without an ID of its own takes the framework's ID at the same index in the
        // processor's list.
        if (auto* withID = dynamic_cast<juce::HostedAudioProcessorParameter*> (list[i]))
            result.add (withID->getParameterID());
        else
            result.add (frameworkParams.getParamIDs()[i]);
    }

    return result;
}

std::atomic<bool>* FrozenPresetStateManager::findFlag (const juce::String& paramID) const noexcept
{
    const auto found = indexOfId.find (paramID);
    return found != indexOfId.end() ? &frozenFlags[(size_t) found->second] : nullptr;
}

bool FrozenPresetStateManager::isFrozen (const juce::String& paramID) const noexcept
{
    const auto* flag = findFlag (paramID);
    return flag != nullptr && flag->load();
}

void FrozenPresetStateManager::setFrozen (const juce::String& paramID, bool frozen)
{
    auto* flag = findFlag (paramID);

    // Exchanged: of two threads setting the same flag, only the one that changed it tells.
    if (flag == nullptr || flag->exchange (frozen) == frozen)
        return;

    // IDs the framework does not hold skip this step; for them, the flag alone holds the state.
    auto index = frameworkParams.indexOf (paramID);

    if (auto* param = index >= 0 ? frameworkParams.getParam (index) : nullptr)
        param->setFrozen (frozen);

    frozenListeners.call ([this, paramID, frozen] (Listener& l) { l.frozenStateChanged (*this, paramID, frozen); });
    sendStateChanged();
}

void FrozenPresetStateManager::clearAll()
{
    for (auto& paramID : ids)
        setFrozen (paramID, false);
}

void FrozenPresetStateManager::saveState (juce::XmlElement& element)
{
    for (auto& paramID : ids)
        element.setAttribute (paramID, isFrozen (paramID) ? "1" : "0");
}

void FrozenPresetStateManager::addNamesRead (XmlNamesRead& names) const
{
    names.add (ids);
}

void FrozenPresetStateManager::loadState (const juce::XmlElement& element)
{
    // Read once: the element may hold any number of attributes.
    const AttributeIndex attributes (element);

    // Unlike recallDefault, an ID with no attribute in the element keeps its flag as it is.
    for (auto& paramID : ids)
        if (const auto* value = attributes.find (paramID))
            setFrozen (paramID, isTrueText (*value));

    // This is sent even when no flag changed, so every load ends in one more broadcast.
    sendStateChanged();
}

void FrozenPresetStateManager::saveAsDefault()
{
    auto& file = settings.getFile();
    auto root = file.getXmlValue (settingsKey);

    if (root == nullptr)
        root = std::make_unique<juce::XmlElement> ("FROZEN");

    // Last parameter first, as the stored sets have always been written.
    auto states = std::make_unique<juce::XmlElement> ("STATES");

    for (int i = ids.size(); --i >= 0;)
        states->setAttribute (ids[i], isFrozen (ids[i]) ? "1" : "0");

    // Other children of the stored value are kept; only earlier STATES sets are replaced.
    removeChildrenTagged (*root, "STATES");
    root->addChildElement (states.release());
    file.setValue (settingsKey, root.get());
}

void FrozenPresetStateManager::recallDefault()
{
    auto root = settings.getFile().getXmlValue (settingsKey);
    const auto* states = root != nullptr ? firstChildTagged (*root, "STATES") : nullptr;

    if (states == nullptr)
    {
        clearAll();
        return;
    }

    // A missing attribute unfreezes its parameter here, so after the recall every known ID matches
    // the stored set.
    for (auto& paramID : ids)
        setFrozen (paramID, states->getBoolAttribute (paramID, false));
}
}
