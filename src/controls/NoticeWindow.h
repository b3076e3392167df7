#pragma once

#include "core/InstanceTick.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace corvel
{
/**
    A small modal window drawn as the look draws alert boxes: a title, a message, and a
    progress bar or buttons below them, each left out when not asked for. It follows a long
    task (a bar that reads the task's progress, 0 to 1, on every active tick while open, and no button:
    whoever runs the task closes it) or tells the user something (a button that closes it).

    open() makes it modal, so the editor behind it takes no clicks until it closes, and puts
    it on the desktop centred on the main display when there is a display (without one it stays
    off the desktop). Until then it is a plain component, which the gallery renders offscreen.
    Message thread only; the look must outlive the window.
*/
class NoticeWindow : public juce::Component
{
public:
    NoticeWindow (const juce::String& title, const juce::String& message, juce::LookAndFeel& look);
    ~NoticeWindow() override;

    /** Adds the progress bar, which shows what readProgress returns. */
    void showProgress (std::function<double()> readProgress);

    /** Adds a button that closes the window. */
    void addButton (const juce::String& text);

    /** onClosed is called once the window has closed through one of its buttons (with the
        button's index), from the message loop: it may delete the window. */
    void open (std::function<void (int buttonIndex)> onClosed = {});

    /** Closes it without calling onClosed. */
    void close();

    const juce::String& getMessage() const noexcept { return message; }
    /** The value the bar shows, as last read. */
    double getShownProgress() const noexcept { return shownProgress; }
    juce::ProgressBar* getProgressBar() const noexcept { return bar.get(); }
    int getNumButtons() const noexcept { return buttons.size(); }
    juce::TextButton* getButton (int index) const noexcept { return buttons[index]; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    double readClamped() const;
    void updateLayout();
    juce::TextLayout layoutMessage (int width) const;

    const juce::String message;
    std::function<void (int)> onClosed;
    std::function<double()> readProgress;
    // Read by the bar, which starts at the value it finds.
    double shownProgress = 0.0;
    std::unique_ptr<juce::ProgressBar> bar;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::TextLayout messageLayout;
    InstanceTick::Registration progressPoll; // while open with a bar

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoticeWindow)
};
}
