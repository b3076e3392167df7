#pragma once

#include "lookandfeel/AnimatedTextButton.h"

#include <functional>
#include <memory>

namespace corvel
{
class AnimatedDrawableButton;
class PluginEditor;
class PluginProcessor;

/** The header bar along the top of the editor; it lays itself out and draws itself only
    through its look-and-feel's interface below.

    For now a plain bar in the bars' colour: the preset controls and the logos come with the
    product's editor. */
class PluginHeaderComponent : public juce::Component
{
public:
    /** A bar on its own, for laying out and drawing. */
    PluginHeaderComponent() = default;

    /** The editor's header. */
    PluginHeaderComponent (PluginEditor&, PluginProcessor&) {}

    /** What a click on either logo does. */
    std::function<void()> onLeftLogoClicked, onRightLogoClicked;

    void paint (juce::Graphics&) override;

    /** The button that shows the current preset's name. */
    class PresetNameButton : public AnimatedTextButton
    {
    public:
        using AnimatedTextButton::AnimatedTextButton;
    };

    struct CorvelLookAndFeelMethods
    {
        virtual ~CorvelLookAndFeelMethods() = default;

        /** The built-in header arrow in the header's colour 0x0cd124e2, a new child of the header. */
        virtual std::unique_ptr<AnimatedDrawableButton> createNextPresetButton (juce::Component& header);
        /** The same arrow turned to point left. */
        virtual std::unique_ptr<AnimatedDrawableButton> createPreviousPresetButton (juce::Component& header);
        /** The built-in undo and redo shapes in the header's icon colour 0x0cd123f2. */
        virtual std::unique_ptr<AnimatedDrawableButton> createUndoButton (juce::Component& header);
        virtual std::unique_ptr<AnimatedDrawableButton> createRedoButton (juce::Component& header);

        virtual void layoutPluginHeader (PluginHeaderComponent&, juce::Button& leftLogo, juce::Button& rightLogo,
                                         juce::Button& presetNameButton, juce::Button& previousButton,
                                         juce::Button& nextButton, juce::Button& undoButton, juce::Button& redoButton,
                                         juce::Button& stateAButton, juce::Button& stateBButton,
                                         juce::Button& copyStateButton, juce::Button* randomizeButton) = 0;
        virtual void drawPluginHeader (juce::Graphics&, PluginHeaderComponent&, juce::Button& leftLogo,
                                       juce::Button& rightLogo, juce::Button& presetNameButton,
                                       juce::Button& previousButton, juce::Button& nextButton,
                                       juce::Button& undoButton, juce::Button& redoButton) = 0;
    };
};
}
