#pragma once

#include "editor/UpdateChecker.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvel
{
class PluginProcessor;

/**
    Base of the product editor: owns the update checker and the size constrainer, keeps the
    update-check settings, and stores its size in the processor whenever it is resized.
*/
class PluginEditor : public juce::AudioProcessorEditor,
                     private UpdateChecker::Listener
{
public:
    struct SizeLimits
    {
        int minWidth, minHeight, maxWidth, maxHeight;
    };

    explicit PluginEditor (PluginProcessor&);
    ~PluginEditor() override;

    /** Folder below which the update checker fetches its pages; empty when no server is set. */
    virtual juce::String getReleaseNotesUrl() = 0;
    virtual juce::String getProductPageUrl() = 0;
    virtual SizeLimits getEditorSizeLimits() = 0;
    virtual double getFixedAspectRatio() = 0;

    UpdateChecker& getUpdateChecker() noexcept { return updateChecker; }
    juce::ComponentBoundsConstrainer& getSizeConstrainer() noexcept { return sizeConstrainer; }

    bool shouldCheckVersionOnStartup() const noexcept { return checkVersionOnStartup; }
    void setCheckVersionOnStartup (bool shouldCheck);
    juce::int64 getLastVersionCheck() const noexcept { return lastVersionCheck; }

    void setProductPageUrl (const juce::String& url) { productPageUrl = juce::URL (url); }
    const juce::URL& getProductPage() const noexcept { return productPageUrl; }

    /** The update server's base address: the settings key "updateServerUrl", replaced by the
        environment variable SHARDEX_UPDATE_SERVER when that is set. Empty when neither is. */
    juce::String getUpdateServerUrl() const;

    void resized() override;

    static constexpr const char* checkVersionKey = "checkVersionOnStartup";
    static constexpr const char* lastVersionCheckKey = "lastVersionCheck";
    static constexpr const char* updateServerKey = "updateServerUrl";

protected:
    PluginProcessor& pluginProcessor;

private:
    void versionChecked (UpdateChecker&, bool newVersionAvailable, juce::int64 releaseTimeMs) override;
    void changeLogReceived (UpdateChecker&, const juce::String&) override {}

    UpdateChecker updateChecker;
    juce::ComponentBoundsConstrainer sizeConstrainer;
    juce::URL productPageUrl;
    bool checkVersionOnStartup = true;
    juce::int64 lastVersionCheck = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
}
