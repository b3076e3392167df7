#include "editor/PluginEditor.h"
#include "core/platform/Platform.h"
#include "core/PluginProcessor.h"

namespace corvel
{
PluginEditor::PluginEditor (PluginProcessor& p)
    : juce::AudioProcessorEditor (p), pluginProcessor (p), updateChecker (PluginProcessor::getVersionString())
{
    auto& settings = p.getSettings().getFile();
    checkVersionOnStartup = settings.getValue (checkVersionKey, "1") == "1";
    lastVersionCheck = settings.getValue (lastVersionCheckKey, "0").getLargeIntValue();
    updateChecker.addListener (this);
}

PluginEditor::~PluginEditor()
{
    updateChecker.removeListener (this);
    updateChecker.stop();
}

juce::String PluginEditor::getUpdateServerUrl() const
{
    auto fromEnvironment = platform::getEnvironmentVariable ("SHARDEX_UPDATE_SERVER");

    if (fromEnvironment.isNotEmpty())
        return fromEnvironment;

    return pluginProcessor.getSettings().getFile().getValue (updateServerKey);
}

void PluginEditor::setCheckVersionOnStartup (bool shouldCheck)
{
    checkVersionOnStartup = shouldCheck;
    pluginProcessor.getSettings().getFile().setValue (checkVersionKey, shouldCheck ? "1" : "0");
}

void PluginEditor::versionChecked (UpdateChecker&, bool, juce::int64)
{
    // Recorded whatever the outcome, so the next check waits a day.
    pluginProcessor.getSettings().getFile().setValue (lastVersionCheckKey, juce::String (juce::Time::currentTimeMillis()));
}

void PluginEditor::resized()
{
    pluginProcessor.setEditorSize (getWidth(), getHeight());
}
}
