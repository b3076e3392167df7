#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvel
{
class CorvelLookAndFeel;

/** What a file-browser row shows. */
struct FileRow
{
    int width, height;
    const juce::String& name;
    juce::Image* icon;
    const juce::String& sizeText;
    const juce::String& timeText;
    bool isDirectory, isSelected;
};

/** A row of a file list or tree: folder icon by the display's style (`folderIconStyle`), the name,
    and from 451 pixels on, a file's size and date. The display gives the colours (the look
    when there is none). Message thread. */
void drawFileRow (CorvelLookAndFeel&, juce::Graphics&, const FileRow&, juce::Component* display);

/** A row of a tree of ours that is no JUCE file list (it cannot reach the look's
    drawFileBrowserRow): drawFileRow under a look of ours, else JUCE's plain row (highlight,
    the look's default icon, the name). Message thread. */
void drawFolderTreeRow (juce::LookAndFeel&, juce::Graphics&, const FileRow&, juce::Component& tree);

/** The file browser's "up" button: JUCE's arrow, light grey, highlighted under the mouse. */
std::unique_ptr<juce::Button> createGoUpButton (const juce::LookAndFeel&);

void layoutFileBrowser (juce::FileBrowserComponent&, juce::Component* list, juce::Component* preview,
                        juce::ComboBox& pathBox, juce::TextEditor& filenameBox, juce::Button& goUpButton);
}
