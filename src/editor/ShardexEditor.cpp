#include "editor/ShardexEditor.h"
#include "engine/ShardexProcessor.h"

ShardexEditor::ShardexEditor (ShardexProcessor& p) : corvel::PluginEditor (p), processor (p)
{
    // A stored size outside the limits (a damaged or foreign project) counts as none.
    const auto limits = getEditorSizeLimits();
    const auto storedWidth = p.getEditorWidth(), storedHeight = p.getEditorHeight();
    const auto storedFits = juce::isPositiveAndNotGreaterThan (storedWidth - limits.minWidth, limits.maxWidth - limits.minWidth)
                         && juce::isPositiveAndNotGreaterThan (storedHeight - limits.minHeight, limits.maxHeight - limits.minHeight);

    setResizable (true, true);
    setSize (storedFits ? storedWidth : defaultWidth, storedFits ? storedHeight : defaultHeight);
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

void ShardexEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1d1f24));
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (juce::jmax (12.0f, getHeight() * 0.12f), juce::Font::bold));
    g.drawFittedText (processor.getName(), getLocalBounds().reduced (10), juce::Justification::centred, 1);
    g.setFont (juce::Font (juce::jmax (10.0f, getHeight() * 0.05f)));
    g.drawFittedText (processor.getVersionText(), getLocalBounds().reduced (10).removeFromBottom (getHeight() / 4),
                      juce::Justification::centredBottom, 1);
}
