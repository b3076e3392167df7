#pragma once

#include "lookandfeel/GenericComponentAnimator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace corvel
{
/**
    A slider with a mouse animator that leaves popup-menu presses (isIgnoredButtonPress) to its
    parents: such a press neither moves the value nor opens JUCE's slider menu, and its drag,
    release and double-click leave the value alone too; the parents' mouse listeners still hear
    them (where menus open). Every slider of the interface is one (AnimatedComponent refuses a
    slider), so a right or ctrl click writes nothing anywhere.

    The animator starts unattached, as AnimatedComponent's does. Message thread only.
*/
class AnimatedSlider : public juce::Slider,
                       public GenericComponentAnimator
{
public:
    template <typename... Args>
    explicit AnimatedSlider (Args&&... args) : juce::Slider (std::forward<Args> (args)...)
    {
    }

    ~AnimatedSlider() override = default;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** The slider's tooltip and its value box's. */
    void setTooltip (const juce::String&) override;

protected:
    /** The press in progress is left to the parents: its drag and release are theirs too. */
    bool isPressIgnored() const noexcept { return pressIgnored; }

private:
    bool pressIgnored = false;
};
}
