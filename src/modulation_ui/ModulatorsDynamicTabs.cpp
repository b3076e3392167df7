/*
 * Builds and drives the sliding modulator tabs. It makes one OneModulatorDynamicTab per gallery
 * frame, lays them out in rows with tabRows, and moves each between its shown and parked bounds on
 * the desktop's component animator. Hooks on each frame's title either show the tabs or start a
 * hide countdown. showTabs queues staggered reveals that updateOnTick releases when they are due,
 * and the same tick ends the countdown. The animator's change messages make the strip invisible
 * once parked tabs stop moving, and a tab's change message shows its frame through the gallery.
 */
#include "modulation_ui/ModulatorsDynamicTabs.h"
#include "controls/EditorTick.h"
#include "lookandfeel/ColourIds.h"

namespace qz
{
namespace
{
// The desktop's shared animator: every slide and cancel here goes through it, and its change
// broadcasts reach changeListenerCallback.
juce::ComponentAnimator& animator()
{
    return juce::Desktop::getInstance().getAnimator();
}
}

ModulatorsDynamicTabs::ModulatorsDynamicTabs (ModulatorsGallery& galleryToFollow)
    : gallery (galleryToFollow),
      now ([] { return juce::Time::getMillisecondCounterHiRes(); })
{
    // Starts with the tabs parked and the strip invisible; immediate forces the work even though
    // tabsShown is already false.
    showTabs (false, true);

    for (int i = 0; i < gallery.getNumModulators(); ++i)
        addTabForModulatorComp (gallery.getModulator (i));

    animator().addChangeListener (this);
    gallery.removeListener (this);
    gallery.addListener (this);
}

ModulatorsDynamicTabs::~ModulatorsDynamicTabs()
{
    // Listeners and title callbacks are cleared before the tabs go, because the callbacks capture
    // this; the SafePointers skip frames already deleted.
    animator().removeChangeListener (this);
    gallery.removeListener (this);

    for (auto& frame : hookedFrames)
    {
        if (frame != nullptr)
        {
            frame->onTitleMouseEnter = nullptr;
            frame->onTitleMouseExit = nullptr;
        }
    }

    // Each tab's animation is cancelled before the tab is deleted, so the animator keeps no
    // pointer to a deleted tab.
    for (int i = tabs.size(); --i >= 0;)
    {
        animator().cancelAnimation (tabs[i], false);
        tabs.remove (i);
    }

    // The tick registration is dropped so that no updateOnTick runs on a destroyed strip.
    tick.reset();
}

void ModulatorsDynamicTabs::setClock (std::function<double()> millisecondsNow)
{
    now = std::move (millisecondsNow);
}

void ModulatorsDynamicTabs::modulatorAdded (ModulatorsGallery*, FramedComponent* frame)
{
    addTabForModulatorComp (frame);
}

void ModulatorsDynamicTabs::addTabForModulatorComp (FramedComponent* frame)
{
    if (frame == nullptr)
        return;

    // A tab's position in tabs is the index passed to gallery.showModulator on a click, so tabs
    // must be added in the gallery's frame order.
    auto* tab = new OneModulatorDynamicTab (frame->getName());
    tab->addChangeListener (this);
    // Listening to the tab and its children lets this strip's mouseExit hear the pointer leave a
    // tab, which starts the hide countdown.
    tab->addMouseListener (this, true);
    addAndMakeVisible (tab);
    tabs.add (tab);

    frame->onTitleMouseEnter = [this]
    {
        if (isEnabled())  // false when a parent is disabled too
            showTabs (true, false);
    };
    frame->onTitleMouseExit = [this] { startHideCountdown(); };
    // Kept so the destructor can clear these callbacks, which capture this.
    hookedFrames.add (frame);

    // A new tab waits out of sight like the others.
    if (! tabsShown)
        showTabs (false, true);
}

//==============================================================================
std::vector<juce::Range<int>> ModulatorsDynamicTabs::tabRows() const
{
    std::vector<juce::Range<int>> rows;
    const auto n = tabs.size();
    // Example: height 100 with 3 tabs gives inner 96 and h = 96 / 6 = 16, so rows start at 2, 18
    // and 34. With 8 tabs, h = 12 and the rows fill 2 to 98.
    const auto inner = juce::jmax (0, getHeight() - 4);
    const auto h = inner / juce::jmax (6, n);
    auto remaining = inner, y = 2;

    for (int i = 0; i < n; ++i)
    {
        const auto hi = juce::jmin (h, remaining);
        rows.push_back (juce::Range<int>::withStartAndLength (y, hi));
        remaining -= hi;
        y += hi;
    }

    return rows;
}

juce::Rectangle<int> ModulatorsDynamicTabs::getShownBounds (int index) const
{
    const auto rows = tabRows();

    if (! juce::isPositiveAndBelow (index, (int) rows.size()))
        return {};

    const auto row = rows[(size_t) index];
    // A shown tab spans the full width, one pixel shorter than its row to leave a gap; an index
    // out of range gives an empty rectangle.
    return { 0, row.getStart(), juce::jmax (0, getWidth()), juce::jmax (0, row.getLength() - 1) };
}

juce::Rectangle<int> ModulatorsDynamicTabs::getParkedBounds (int index) const
{
    const auto rows = tabRows();

    if (! juce::isPositiveAndBelow (index, (int) rows.size()))
        return {};

    const auto row = rows[(size_t) index];
    const auto w = juce::jmax (0, getWidth());
    // A parked tab sits just past the right edge (x equals the width) at the same width, inset by
    // one pixel above and below, so a reveal slides it left.
    return { w, row.getStart() + 1, w, juce::jmax (0, row.getLength() - 2) };
}

void ModulatorsDynamicTabs::reveal (OneModulatorDynamicTab& tab, juce::Rectangle<int> target)
{
    // Any slide still running is stopped where the tab is, and the new one runs revealMs to the
    // target at full alpha.
    animator().cancelAnimation (&tab, false);
    animator().animateComponent (&tab, target, 1.0f, revealMs, false, 0.0, 1.0);
}

void ModulatorsDynamicTabs::showTabs (bool show, bool immediate)
{
    // Showing always cancels a countdown and makes the strip visible, even when the tabs are
    // already shown, so a mouse back on the title keeps them up.
    if (show)
    {
        hideDue.reset();
        setVisible (true);
    }

    // A repeated request does nothing more unless it is immediate; immediate always re-lays the
    // tabs, as resized needs.
    if (show == tabsShown && ! immediate)
        return;

    tabsShown = show;
    // Queued reveals are dropped, so a late reveal cannot undo a hide.
    pendingReveals.clear();

    if (tabs.isEmpty())
        return;

    if (show)
    {
        // Example: with three tabs at time T, tab 0 slides now, tab 1 is due at T + 32 and tab 2
        // at T + 64.
        const auto start = now();

        for (int i = 0; i < tabs.size(); ++i)
        {
            // The first slides at once, the others wait their turn on the tick.
            if (i == 0)
                reveal (*tabs[i], getShownBounds (i));
            else
                pendingReveals.push_back ({ tabs[i], getShownBounds (i), start + revealStaggerMs * i });
        }

        requestTick();
        return;
    }

    // A hide ends any countdown.
    hideDue.reset();

    for (int i = 0; i < tabs.size(); ++i)
    {
        auto* tab = tabs[i];
        animator().cancelAnimation (tab, false);

        if (immediate)
            tab->setBounds (getParkedBounds (i));
        else
            animator().animateComponent (tab, getParkedBounds (i), 1.0f, hideMs, false, 0.0, 1.0);
    }

    // Parked at once, nothing moves that would tell the strip to go when it ends.
    if (immediate)
        setVisible (false);
}

//==============================================================================
void ModulatorsDynamicTabs::requestTick()
{
    auto& instanceTick = corvel::editortick::of (*this);

    // The registration is rebuilt only when there is none or it was made with a different tick
    // than the one this component finds now.
    if (! (tick.isRegistered() && tick.isWith (instanceTick)))
        tick = corvel::InstanceTick::Registration (instanceTick, [this] { return updateOnTick(); });

    tick.requestTick();
}

void ModulatorsDynamicTabs::startHideCountdown()
{
    // Each call restarts the countdown from now, so the hide comes hideDelayMs after the last
    // exit.
    hideDue = now() + hideDelayMs;
    requestTick();
}

bool ModulatorsDynamicTabs::updateOnTick()
{
    // One clock reading per tick, so the reveals and the countdown compare against the same time.
    const auto time = now();

    for (auto it = pendingReveals.begin(); it != pendingReveals.end();)
    {
        if (time < it->due)
        {
            ++it;
            continue;
        }

        // A tab deleted meanwhile is skipped.
        if (auto* tab = it->tab.getComponent())
            reveal (*tab, it->target);

        it = pendingReveals.erase (it);
    }

    if (hideDue.has_value() && time >= *hideDue)
    {
        // Still over the tabs: look again in a while, as a repeating timer would.
        if (isMouseOver (true))
        {
            hideDue = time + hideDelayMs;
        }
        else
        {
            hideDue.reset();  // also when the tabs are hidden already: nothing waits then
            showTabs (false, false);
        }
    }

    // True keeps the tick coming; once no reveal waits and no countdown runs, the tick stops.
    return ! pendingReveals.empty() || hideDue.has_value();
}

//==============================================================================
void ModulatorsDynamicTabs::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // While the tabs are hidden, the strip stays visible only as long as a tab still moves, so it
    // vanishes when the hide slide ends; while they are shown it is left alone.
    if (source == &animator())
    {
        if (tabsShown)
            return;

        bool anyMoving = false;

        for (auto* tab : tabs)
            anyMoving = anyMoving || animator().isAnimating (tab);

        setVisible (anyMoving);
        return;
    }

    // Otherwise the message came from a tab: its index picks the frame to show, then the tabs
    // slide away.
    for (int i = 0; i < tabs.size(); ++i)
    {
        if (source != tabs[i])
            continue;

        gallery.showModulator (i);
        showTabs (false, false);
        return;
    }
}

void ModulatorsDynamicTabs::mouseExit (const juce::MouseEvent&)
{
    startHideCountdown();
}

void ModulatorsDynamicTabs::paintOverChildren (juce::Graphics& g)
{
    // Draws nothing unless the edge colour is set on the strip or on its look.
    if (! (isColourSpecified (corvel::colourIds::modulatorTabsEdge)
           || getLookAndFeel().isColourSpecified (corvel::colourIds::modulatorTabsEdge)))
        return;

    const auto w = getWidth();
    // Example: a width of 50 gives e = 6, a 6-pixel band at the right edge that fades from clear
    // to alpha 0xcc.
    const auto e = juce::jmin ((int) (0.12f * (float) w), w);
    const auto c = findColour (corvel::colourIds::modulatorTabsEdge);
    g.setGradientFill (juce::ColourGradient (c.withAlpha ((juce::uint8) 0), (float) (w - e), 0.0f, c.withAlpha ((juce::uint8) 0xcc),
                                             (float) w, 0.0f, false));
    g.fillRect (w - e, 0, e, getHeight());
}

void ModulatorsDynamicTabs::resized()
{
    // Any resize parks the tabs at once in their new rows, so no slide keeps stale bounds.
    showTabs (false, true);
}
}
