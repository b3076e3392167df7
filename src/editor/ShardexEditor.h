#pragma once

#include "editor/PluginEditor.h"
#include "panels/SplintPresetConverterComponent.h"

class ShardexProcessor;

/** The product editor. */
class ShardexEditor : public corvel::PluginEditor
{
public:
    explicit ShardexEditor (ShardexProcessor&);

    juce::String getReleaseNotesUrl() override;
    juce::String getProductPageUrl() override;
    SizeLimits getEditorSizeLimits() override { return { 300, 150, 4000, 2000 }; }
    double getFixedAspectRatio() override { return modulationPanelShown ? 1.9 : 2.63468; }

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int defaultWidth = 1054, defaultHeight = 400;

private:
    ShardexProcessor& processor;
    bool modulationPanelShown = false;
    // Above every panel but the modulation area.
    corvel::SplintPresetConverterComponent splintImportPrompt;
};
