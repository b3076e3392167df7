#pragma once

#include "core/InstanceTick.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/**
    The framework's window for what pops up around the plug-in editor without blocking the
    host: save dialogs, confirmations, the preset browser, the freezer, about and preferences.

    One call shows or hides it. Shown, it is centred on its owner (once, when it appears) and
    put where its constrainer keeps it (a ContainedWindowConstrainer: wholly inside), and
    while it shows it keeps its parent's other children disabled, except the one named
    "dialogWorkaroundTb". A window that floats with the host stays on top of its siblings while
    shown and hides while the host application is in the background (asked of the platform
    layer on every tick of the editor's tick while shown), coming back when the host is active
    again. Escape does not close it;
    the close button (alone, on the left of a 20-pixel title bar) hides it and tells the
    listeners.

    A window with a parent or an owner lives inside their window as a child component (its
    creator adds it); only a window with neither is put on the desktop. The content is not
    owned. Message thread only.
*/
class NonModalTopWindow : public juce::DialogWindow
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        /** The close button was pressed; the window is already hidden. */
        virtual void windowClosed (NonModalTopWindow&) = 0;
    };

    NonModalTopWindow (const juce::String& title, juce::Colour backgroundColour, juce::Component* content,
                       juce::Component* owner, bool floatsWithHost, juce::Component* parent);
    ~NonModalTopWindow() override;

    /** Shows the window (bringing it to the front with keyboard focus) or hides it. */
    virtual void showWindow (bool show);

    /** True from showWindow (true) to showWindow (false) or the close button, also while the
        window is hidden because the host is in the background. */
    bool isShown() const noexcept { return shown; }
    bool floatsWithTheHost() const noexcept { return floatsWithHost; }

    /** Added to the content's border (the frame and title bar); lays the window out again. */
    void setExtraContentBorder (juce::BorderSize<int> border);
    juce::BorderSize<int> getExtraContentBorder() const noexcept { return extraContentBorder; }

    void addListener (Listener*);
    void removeListener (Listener*);

    juce::BorderSize<int> getContentComponentBorder() override;
    void closeButtonPressed() override;
    /** Keeps the close button usable: JUCE enables title-bar buttons only in the active
        window, which follows the X focus of the host's process on Linux, so in a host that
        never gives the editor that focus the window could not be closed. */
    void activeWindowStatusChanged() override;

    /** The component name of the parent's child that stays enabled while a window shows. */
    static constexpr const char* keptEnabledChildName = "dialogWorkaroundTb";

    /** Hides or shows again a shown window that floats with the host, by the host's activity.
        The tick calls it. */
    void followHostActivity();

private:
    void setParentBlocked (bool blocked);

    juce::ListenerList<Listener> listeners;
    juce::Component::SafePointer<juce::Component> content, parent, owner;
    juce::BorderSize<int> extraContentBorder;
    const bool floatsWithHost;
    bool shown = false;
    InstanceTick::Registration hostActivityWatch; // while shown

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NonModalTopWindow)
};
}
