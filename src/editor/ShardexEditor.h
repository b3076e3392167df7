#pragma once

#include "editor/PluginEditor.h"
#include "panels/SplintPresetConverterComponent.h"

class ShardexProcessor;

/** The product editor. For now the framework's window with its header and footer bars; the
    panels between them come later. */
class ShardexEditor : public corvel::PluginEditor
{
public:
    explicit ShardexEditor (ShardexProcessor&);

    juce::String getReleaseNotesUrl() override;
    juce::String getProductPageUrl() override;
    SizeLimits getEditorSizeLimits() override { return { 300, 150, 4000, 2000 }; }
    double getFixedAspectRatio() override { return 1.9; }

    void resized() override;

    /** Where the panels go in an editor of that size: between the header and footer bars. */
    static juce::Rectangle<int> getMainArea (int width, int height);

    static constexpr int defaultWidth = 1100, defaultHeight = 579;

private:
    // Above every panel but the modulation area.
    corvel::SplintPresetConverterComponent splintImportPrompt;
};
