#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvel
{
class AnimatedDrawableButton;

/** How a framework look makes the header bar's icon buttons, lays the bar out and draws it
    (PluginHeaderComponent): the bar itself comes as a plain component, so looks need nothing
    of the editor. */
struct PluginHeaderLookMethods
{
    virtual ~PluginHeaderLookMethods() = default;

    /** The built-in header arrow in the header's colour 0x0cd124e2, a new child of the header. */
    virtual std::unique_ptr<AnimatedDrawableButton> createNextPresetButton (juce::Component& header);
    /** The same arrow turned to point left. */
    virtual std::unique_ptr<AnimatedDrawableButton> createPreviousPresetButton (juce::Component& header);
    /** The built-in undo and redo shapes in the header's icon colour 0x0cd123f2. */
    virtual std::unique_ptr<AnimatedDrawableButton> createUndoButton (juce::Component& header);
    virtual std::unique_ptr<AnimatedDrawableButton> createRedoButton (juce::Component& header);

    virtual void layoutPluginHeader (juce::Component& header, juce::Button& leftLogo, juce::Button& rightLogo,
                                     juce::Button& presetNameButton, juce::Button& previousButton,
                                     juce::Button& nextButton, juce::Button& undoButton, juce::Button& redoButton,
                                     juce::Button& stateAButton, juce::Button& stateBButton,
                                     juce::Button& copyStateButton, juce::Button* randomizeButton) = 0;
    virtual void drawPluginHeader (juce::Graphics&, juce::Component& header, juce::Button& leftLogo,
                                   juce::Button& rightLogo, juce::Button& presetNameButton,
                                   juce::Button& previousButton, juce::Button& nextButton,
                                   juce::Button& undoButton, juce::Button& redoButton) = 0;
};
}
