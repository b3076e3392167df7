/*
 * Shows and hides a dialog window that does not block the host, keeps its parent's other children
 * disabled while it shows, and, for a window that floats with the host, follows the host
 * application's activity. showWindow (true) does its setup only when the window is neither shown
 * nor visible: always-on-top, centring on the owner, placing by the constrainer, blocking the
 * parent and registering a per-tick watch. Later calls only make it visible and raise it. The
 * `shown` flag, not visibility, says whether the window counts as shown, so followHostActivity can
 * hide and show it again without ending the show. showWindow (false) and the close button undo the
 * setup, and the close button then tells the listeners.
 */
#include "presets_ui/NonModalTopWindow.h"
#include "controls/EditorTick.h"
#include "controls/PlatformUi.h"
#include "presets_ui/ContainedWindowConstrainer.h"

namespace corvel
{
// The base class's third argument false keeps Escape from closing the window, and the fourth puts
// it on the desktop only when it has neither parent nor owner.
NonModalTopWindow::NonModalTopWindow (const juce::String& title, juce::Colour backgroundColour, juce::Component* shownContent,
                                      juce::Component* ownerToCentreOn, bool floats, juce::Component* blockedParent)
    : juce::DialogWindow (title, backgroundColour, false, blockedParent == nullptr && ownerToCentreOn == nullptr),
      content (shownContent), parent (blockedParent), owner (ownerToCentreOn), floatsWithHost (floats)
{
    setTitleBarHeight (20);
    setUsingNativeTitleBar (false);
    setTitleBarButtonsRequired (juce::DocumentWindow::closeButton, true);
    setColour (juce::ResizableWindow::backgroundColourId, backgroundColour);
    setOpaque (false);
    setDropShadowEnabled (false);

    // Passing false keeps the window from resizing itself when the content changes size; the
    // content is not owned, and the destructor takes it out.
    if (shownContent != nullptr)
        setContentNonOwned (shownContent, false);

    setVisible (false);
}

NonModalTopWindow::~NonModalTopWindow()
{
    // Dropped first, so no tick reaches followHostActivity while the window is being torn down.
    hostActivityWatch.reset();
    clearContentComponent();
}

void NonModalTopWindow::showWindow (bool show)
{
    if (show)
    {
        // Already shown (perhaps hidden for the moment by the host's background): only to the front.
        if (! shown && ! isVisible())
        {
            if (floatsWithHost)
                setAlwaysOnTop (true);

            if (owner != nullptr)
                centreAroundComponent (owner, getWidth(), getHeight());

            // Within its parent (or the display), as a contained window is kept when dragged.
            if (auto* contained = dynamic_cast<ContainedWindowConstrainer*> (getConstrainer()))
                contained->setBoundsForComponent (this, getBounds(), false, false, false, false);

            // Comes before shown is set; setParentBlocked leaves this window and any child that
            // holds it enabled.
            setParentBlocked (true);
            setEnabled (true);
            shown = true;

            if (floatsWithHost)
            {
                // The tick comes from the owner's editor, else the parent's, else the window's
                // own.
                const auto* anchor = owner != nullptr ? owner.getComponent() : parent.getComponent();
                hostActivityWatch = InstanceTick::Registration (editortick::of (anchor != nullptr ? *anchor : *this), [this]
                {
                    followHostActivity();
                    return false;
                }, InstanceTick::Cadence::everyTick);
            }
        }

        // Runs on every show, so a window that the host's background hid comes back at once.
        setVisible (true);

        toFront (true);
        return;
    }

    // A window the host's background hid is still shown: hiding it ends that too.
    if (! isVisible() && ! shown)
        return;

    if (floatsWithHost)
        setAlwaysOnTop (false);

    // Cleared before the watch goes, so the window no longer counts as shown once it is hidden.
    shown = false;
    hostActivityWatch.reset();
    setVisible (false);
    setParentBlocked (false);
}

void NonModalTopWindow::setParentBlocked (bool blocked)
{
    if (parent == nullptr)
        return;

    // For a window outside the parent, as on the desktop, the whole parent is disabled instead.
    if (! parent->isParentOf (this))
    {
        parent->setEnabled (! blocked);
        return;
    }

    for (auto* child : parent->getChildren())
    {
        // Unblocking enables every child, including any that was disabled before the window
        // showed.
        if (! blocked)
            child->setEnabled (true);
        else if (child == this || child->isParentOf (this))
            child->setEnabled (true);
        else if (child->getName() != keptEnabledChildName)
            child->setEnabled (false);
    }
}

void NonModalTopWindow::followHostActivity()
{
    if (! shown)
        return;

    if (! platform::isHostActive())
        setVisible (false);
    else if (! isVisible())
        setVisible (true);
}

void NonModalTopWindow::setExtraContentBorder (juce::BorderSize<int> border)
{
    extraContentBorder = border;
    resized();
}

juce::BorderSize<int> NonModalTopWindow::getContentComponentBorder()
{
    const auto frame = juce::DocumentWindow::getContentComponentBorder();
    // BorderSize takes top, left, bottom, right; for example, a frame of 20 at the top and 0
    // elsewhere plus an extra 4 on each side gives 24, 4, 4, 4.
    return { frame.getTop() + extraContentBorder.getTop(), frame.getLeft() + extraContentBorder.getLeft(),
             frame.getBottom() + extraContentBorder.getBottom(), frame.getRight() + extraContentBorder.getRight() };
}

void NonModalTopWindow::closeButtonPressed()
{
    showWindow (false);
    listeners.call ([this] (Listener& l) { l.windowClosed (*this); });
}

void NonModalTopWindow::activeWindowStatusChanged()
{
    // The base class goes first, because it may disable the title-bar buttons.
    juce::DialogWindow::activeWindowStatusChanged();

    if (auto* windowCloseButton = getCloseButton())
        windowCloseButton->setEnabled (true);
}

void NonModalTopWindow::addListener (Listener* listener)
{
    listeners.add (listener);
}

void NonModalTopWindow::removeListener (Listener* listener)
{
    listeners.remove (listener);
}
}
