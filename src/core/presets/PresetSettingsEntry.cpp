#include "core/presets/PresetSettingsEntry.h"
#include "core/state/XmlChildren.h"
#include "core/ThreadRules.h"

namespace corvel
{
PresetSettingsEntry::PresetSettingsEntry (juce::PropertiesFile* file, std::function<juce::String()> keyOfManager)
    : settingsFile (file), key (std::move (keyOfManager))
{
}

std::unique_ptr<juce::XmlElement> PresetSettingsEntry::read() const
{
    jassert (! threadrules::isAudioThread());

    if (! isAvailable())
        return nullptr;

    return settingsFile->getXmlValue (getKey());
}

void PresetSettingsEntry::replaceChild (const juce::String& tag, const juce::String& attribute, const juce::String& text)
{
    jassert (! threadrules::isAudioThread());

    auto value = read();

    if (value == nullptr)
        value = std::make_unique<juce::XmlElement> (getKey());

    removeChildrenTagged (*value, tag);
    value->createNewChildElement (tag)->setAttribute (attribute, text);
    settingsFile->setValue (getKey(), value.get());
}
}
