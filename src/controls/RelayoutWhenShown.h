#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvel
{
/**
    Lays a box out again once the texts it lays out by have changed (a language switch): at
    once while the box is on screen, else when it next shows (it or a parent made visible, its
    page put back in its tabs), listening to it and its parents only until then. A box without
    a size has no layout to redo: its first bounds lay it out. Message thread only.
*/
class RelayoutWhenShown : private juce::ComponentListener
{
public:
    RelayoutWhenShown (juce::Component& box, std::function<void()> layOut);
    ~RelayoutWhenShown() override;

    /** The box's texts changed: lays it out now, or once it shows. */
    void textsChanged();

    /** True while a layout waits for the box to show. */
    bool isWaiting() const noexcept { return ! watched.isEmpty(); }

private:
    void componentVisibilityChanged (juce::Component&) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

    /** Lays out and stops watching when the box shows; true when it did. */
    bool layOutIfShown();
    /** Listens to the box and every parent it has now. */
    void watch();
    void stopWatching();

    juce::Component& box;
    const std::function<void()> layOut;
    juce::Array<juce::Component::SafePointer<juce::Component>> watched;

    JUCE_DECLARE_NON_COPYABLE (RelayoutWhenShown)
};
}
