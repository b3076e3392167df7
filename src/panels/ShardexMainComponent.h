#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ShardexEditor;

/**
    The central panel between the editor's header and footer bars. For now it holds no panel:
    it lays out the two areas the editor needs, the modulation area along the bottom while the
    editor shows it and the rack of the process blocks, and paints the panel's background.
    Message thread only.
*/
class ShardexMainComponent : public juce::Component
{
public:
    explicit ShardexMainComponent (ShardexEditor&);

    /** The rack of the process blocks, in the panel's coordinates. */
    juce::Rectangle<int> getRackBounds() const noexcept { return rackBounds; }
    /** The modulation area along the bottom; empty while the editor hides it. */
    juce::Rectangle<int> getModulationsBounds() const noexcept { return modulationsBounds; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    ShardexEditor& editor;
    juce::Rectangle<int> rackBounds, modulationsBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShardexMainComponent)
};
