#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel::FileTreeFileSelector
{
/**
    Selects a file in a file tree whose lists fill level by level on another thread: every
    10 ms it asks the tree to select the file (which opens the way as far as the lists are
    filled) and opens the root's item, once per "/" token of the file's full path (an absolute
    path counts its empty first token). On the last attempt it scrolls the selected item (or
    the first row) into view and stops for good.

    Its timer runs only while attempts are left; a tree that is gone stops it. Message thread
    only.
*/
class SelectDeeplyNestedFile : private juce::Timer
{
public:
    SelectDeeplyNestedFile (juce::FileTreeComponent* tree, const juce::File& target);
    ~SelectDeeplyNestedFile() override;

    const juce::File& getTarget() const noexcept { return target; }
    int getAttemptsLeft() const noexcept { return attemptsLeft; }
    bool isPending() const noexcept { return isTimerRunning(); }

    static constexpr int intervalMs = 10;

    /** The attempts for a target: the number of "/" tokens of its full path. */
    static int attemptsFor (const juce::File& target);

private:
    void timerCallback() override;

    juce::Component::SafePointer<juce::FileTreeComponent> tree;
    const juce::File target;
    int attemptsLeft;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SelectDeeplyNestedFile)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectDeeplyNestedFile)
};
}
