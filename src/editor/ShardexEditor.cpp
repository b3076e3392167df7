#include "editor/ShardexEditor.h"
#include "editor/PluginFooterComponent.h"
#include "editor/PluginHeaderComponent.h"
#include "engine/ShardexProcessor.h"

ShardexEditor::ShardexEditor (ShardexProcessor& p)
    : corvel::PluginEditor (p), splintImportPrompt (p, *p.getPresetManager())
{
    addChildComponent (splintImportPrompt);

    // A stored size outside the limits (a damaged or foreign project) counts as none.
    const auto limits = getEditorSizeLimits();
    const auto storedWidth = p.getEditorWidth(), storedHeight = p.getEditorHeight();
    const auto storedFits = juce::isPositiveAndNotGreaterThan (storedWidth - limits.minWidth, limits.maxWidth - limits.minWidth)
                         && juce::isPositiveAndNotGreaterThan (storedHeight - limits.minHeight, limits.maxHeight - limits.minHeight);

    setSize (storedFits ? storedWidth : defaultWidth, storedFits ? storedHeight : defaultHeight);
    splintImportPrompt.offerImport (getWindowsLookAndFeel());
}

juce::String ShardexEditor::getReleaseNotesUrl()
{
    auto server = getUpdateServerUrl();
    return server.isEmpty() ? juce::String() : juce::URL (server).getChildURL ("releaseNotes/shardex").toString (false);
}

juce::String ShardexEditor::getProductPageUrl()
{
    auto server = getUpdateServerUrl();
    return server.isEmpty() ? juce::String() : juce::URL (server).getChildURL ("product/shardex").toString (false);
}

juce::Rectangle<int> ShardexEditor::getMainArea (int w, int h)
{
    const int headerHeight = juce::jmin (juce::roundToInt (0.1f * (float) h), h);
    const int footerHeight = juce::jmin (juce::roundToInt (0.055f * (float) h), h - headerHeight);
    return { 0, headerHeight, w, h - headerHeight - footerHeight };
}

void ShardexEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    const auto mainArea = getMainArea (w, h);
    getHeader().setBounds (0, 0, w, mainArea.getY());
    getFooter().setBounds (0, mainArea.getBottom(), w, h - mainArea.getBottom());
    splintImportPrompt.setBounds (corvel::SplintPresetConverterComponent::getBoundsInMainArea (mainArea));
}
