#pragma once

#include "editor/PluginEditor.h"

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

    static constexpr int defaultWidth = 1100, defaultHeight = 579;
};
