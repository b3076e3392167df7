#pragma once

#include "core/InstanceTick.h"
#include "modulation_ui/ModulatorsGallery.h"
#include "modulation_ui/OneModulatorDynamicTab.h"

#include <functional>
#include <optional>
#include <vector>

namespace qz
{
/**
    The modulator tabs: a narrow strip at the gallery's left edge, hidden until the mouse
    enters the title of the frame the gallery shows. Then one tab per modulator slides in from
    the right, one after the other; a click on a tab shows that modulator's frame; the strip
    slides away 500 ms after the mouse has left it (and the title), and any resize parks the
    tabs at once. Tab i stands for the gallery's frame i.

    All movement runs on the desktop's shared component animator. The staggered reveals and
    the hide countdown wait on the editor's tick, only while one of them is pending; a reveal
    whose tab is gone by then is skipped.

    Message thread only.
*/
class ModulatorsDynamicTabs : public juce::Component,
                              private juce::ChangeListener,
                              private ModulatorsGallery::Listener
{
public:
    explicit ModulatorsDynamicTabs (ModulatorsGallery&);
    ~ModulatorsDynamicTabs() override;

    /** Adds a tab for the frame and hooks the frame's title. */
    void addTabForModulatorComp (FramedComponent* frame);

    /** Shows (sliding in one after the other) or hides the tabs; immediate hides park them
        at once. */
    void showTabs (bool show, bool immediate);

    bool areTabsShown() const noexcept { return tabsShown; }
    int getNumTabs() const noexcept { return tabs.size(); }
    OneModulatorDynamicTab* getTab (int index) const noexcept { return tabs[index]; }

    /** Where tab i rests while the tabs are shown, and where it waits while they are not. */
    juce::Rectangle<int> getShownBounds (int index) const;
    juce::Rectangle<int> getParkedBounds (int index) const;

    bool isHideCountdownRunning() const noexcept { return hideDue.has_value(); }

    /** What each tick does while something waits: the reveals that are due, then the hide
        countdown. True while something still waits. */
    bool updateOnTick();

    /** The clock the delays run on, in milliseconds (tests drive it by hand). */
    void setClock (std::function<double()> millisecondsNow);

    static constexpr int revealMs = 120, revealStaggerMs = 32, hideMs = 140, hideDelayMs = 500;

    void mouseExit (const juce::MouseEvent&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    struct PendingReveal
    {
        juce::Component::SafePointer<OneModulatorDynamicTab> tab;
        juce::Rectangle<int> target;
        double due;
    };

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void modulatorAdded (ModulatorsGallery*, FramedComponent* frame) override;

    /** Tab heights and tops for the strip's size: the inner height shared by at least six. */
    std::vector<juce::Range<int>> tabRows() const;
    void reveal (OneModulatorDynamicTab&, juce::Rectangle<int> target);
    void startHideCountdown();
    void requestTick();

    ModulatorsGallery& gallery;
    juce::OwnedArray<OneModulatorDynamicTab> tabs;
    juce::Array<juce::Component::SafePointer<FramedComponent>> hookedFrames;
    bool tabsShown = false;
    std::vector<PendingReveal> pendingReveals;
    std::optional<double> hideDue;
    std::function<double()> now;
    corvel::InstanceTick::Registration tick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulatorsDynamicTabs)
};
}
