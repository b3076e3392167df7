#pragma once

#include "core/InstanceTick.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/**
    Watches an editor that lives in a window of the host's, which tells the editor nothing:
    looks on every tick of the editor's tick (at least every watch interval, 100 ms) whether
    the host went to the background or came back, whether the window moved, and whether it
    moved onto a display whose scale is even (2, 4), and tells its listeners (the last
    registered first) of each change once. The scale is looked at only on ticks where the
    window moved, and nothing is looked at while the host is inactive or the editor has no
    native window. Message thread only.
*/
class PluginMoveDetector
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void pluginMoved (PluginMoveDetector&) = 0;
        virtual void hostActivityChanged (PluginMoveDetector&, bool becameInactive) = 0;
        virtual void displayScaleChanged (PluginMoveDetector&, bool evenScale) = 0;
    };

    /** Records the current state at once (telling nobody) and starts looking on the tick of the
        editor. */
    explicit PluginMoveDetector (juce::Component& editorToWatch);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** The scale test's last result. */
    bool isEvenScale() const noexcept { return evenScale; }

    /** One look, as the tick runs it. */
    void check();

    /** Above 1 and a multiple of 2: 2 and 4 pass, 1, 1.5 and 3 do not. */
    static bool isEvenScaleFactor (double scale) noexcept;

private:
    juce::Component* findTopLevelComponent();

    juce::ListenerList<Listener> listeners;
    juce::Component::SafePointer<juce::Component> watchedComponent;
    juce::Component::SafePointer<juce::Component> topLevelComponent;
    juce::Point<float> lastPosition;
    bool hostActive = false;
    bool evenScale = false;
    InstanceTick::Registration registration;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginMoveDetector)
};
}
