/*
 * A picture button that keeps popup-menu presses away from DrawableButton, and a factory that
 * builds one from a path filled in three colours.
 */
#include "lookandfeel/AnimatedDrawableButton.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/PopupMenuClick.h"

namespace corvel
{
void AnimatedDrawableButton::mouseDown (const juce::MouseEvent& e)
{
    // An ignored press never reaches DrawableButton. Since the button triggers on mouse-down, this
    // check alone keeps a menu click from clicking it.
    if (! isIgnoredButtonPress (e))
        juce::DrawableButton::mouseDown (e);
}

std::unique_ptr<AnimatedDrawableButton> createAnimatedDrawableButton (juce::Component& parent, const juce::Path& path,
                                                                      juce::Colour normalColour)
{
    // Each state gets its own DrawablePath of the same outline, differing only in fill.
    auto image = [&path] (juce::Colour colour)
    {
        juce::DrawablePath d;
        d.setPath (path);
        d.setFill (colour);
        return d;
    };

    auto normal = image (normalColour);
    auto over = image (parent.findColour (colourIds::iconOver));
    auto down = image (parent.findColour (colourIds::iconDown));

    auto button = std::make_unique<AnimatedDrawableButton> (juce::String(), juce::DrawableButton::ImageFitted);
    button->animator.attachTo (button.get(), 180, true);
    button->animator.setEnterDuration (90);
    parent.addAndMakeVisible (button.get());
    // The pressed image also serves as the toggled-on image, and no disabled image is given.
    // DrawableButton keeps its own copies, so the locals may go when this returns.
    button->setImages (&normal, &over, &down, nullptr, &down);
    button->setTriggeredOnMouseDown (true);
    return button;
}
}
