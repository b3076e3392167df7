#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/**
    One section of a preset menu built from a manager's list of preset paths (already in
    natural order): a section header, then one item per file, each folder between the root
    and a file becoming a submenu named after it, nested as the folders are. No folder is
    walked: what the menu shows is what the list holds.

    Items are numbered from nextItemId on in the order they appear, and each item's file is
    appended to files, so that files[id - first id] is the file of item id. An item is ticked
    when its file is tickedFile, a submenu when tickedFile lies inside it; an empty tickedFile
    ticks nothing. Nothing is added for an empty list. Message thread.
*/
void addPresetListSection (juce::PopupMenu& menu, const juce::String& sectionName, const juce::StringArray& paths,
                           const juce::File& root, int& nextItemId, juce::Array<juce::File>& files,
                           const juce::File& tickedFile = {});
}
