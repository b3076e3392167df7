#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
class PresetsTable;

/** Told of what happens on the rows of a presets table. A path is a preset file's full path,
    empty when the row was out of range. Message thread; a table's listeners are called from
    the last added to the first. */
class PresetsTableListener
{
public:
    virtual ~PresetsTableListener() = default;

    virtual void rowDoubleClicked (const juce::MouseEvent&, PresetsTable*, const juce::String& path) = 0;
    virtual void rowClicked (const juce::MouseEvent&, PresetsTable*, const juce::String& path) = 0;
    virtual void returnKeyPressed (PresetsTable*, const juce::String& path) = 0;
    virtual void selectionChanged (PresetsTable*, const juce::String& path) = 0;
    /** The user typed a new name into the row's name cell. */
    virtual void rowRenamed (PresetsTable*, const juce::String& path, const juce::String& newName) = 0;
    virtual void rowHovered (const juce::MouseEvent&, PresetsTable*, const juce::String& path) = 0;
    virtual void rowHoverEnded (const juce::MouseEvent&, PresetsTable*, const juce::String& path) = 0;
    /** The row's preset proved gone when it was to be loaded (deleted or moved elsewhere), and
        its row was dropped. */
    virtual void rowGone (PresetsTable*, const juce::String& /*path*/) {}
};
}
