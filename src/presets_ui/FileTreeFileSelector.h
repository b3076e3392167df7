#pragma once

#include "core/InstanceTick.h"
#include "presets_ui/FolderTreeView.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel::FileTreeFileSelector
{
/**
    Selects a folder in a folder tree whose listings arrive level by level from another thread:
    on every active tick of its editor's tick it asks the tree to select the folder (which opens
    the way as far as the folders are listed) and opens the root's item, once per "/" token of
    the folder's full path (an absolute path counts its empty first token). On the last attempt
    it scrolls the selected item (or the first row) into view and stops for good.

    It asks for ticks only while attempts are left; a tree that is gone stops it. Message
    thread only.
*/
class SelectDeeplyNestedFile
{
public:
    SelectDeeplyNestedFile (FolderTreeView* tree, const juce::File& target);
    ~SelectDeeplyNestedFile();

    const juce::File& getTarget() const noexcept { return target; }
    int getAttemptsLeft() const noexcept { return attemptsLeft; }
    bool isPending() const noexcept { return tickRegistration.isRegistered(); }

    /** The attempts for a target: the number of "/" tokens of its full path. */
    static int attemptsFor (const juce::File& target);

private:
    /** Returns true while attempts are left. */
    bool tryOnce();

    juce::Component::SafePointer<FolderTreeView> tree;
    const juce::File target;
    int attemptsLeft;
    InstanceTick::Registration tickRegistration;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SelectDeeplyNestedFile)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectDeeplyNestedFile)
};
}
