#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** The folder tree of a preset root's banks. Its file tree carries the folder icon style
    ("iconFolderStyle") with which the look draws its rows. */
class PresetsBanksTreeComponent : public juce::Component
{
public:
    explicit PresetsBanksTreeComponent (int iconFolderStyle = 0)
    {
        fileTree.getProperties().set ("iconFolderStyle", iconFolderStyle);
        addAndMakeVisible (fileTree);
    }

    juce::FileTreeComponent& getFileTree() noexcept { return fileTree; }

    void resized() override { fileTree.setBounds (getLocalBounds()); }

private:
    juce::TimeSliceThread scanThread { "Presets Navigator thread" };
    juce::DirectoryContentsList folderList { nullptr, scanThread };
    juce::FileTreeComponent fileTree { folderList };
};
}
