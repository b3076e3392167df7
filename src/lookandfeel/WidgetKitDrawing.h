#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
class ConfirmDialogComponent;
class CorvelLookAndFeel;
class DraggableComponent;
class DraggableComponentsSlot;
class FilledPathButton;

/** Geometry and drawing of the framework's widget kit. Message thread. */

/** The message over the top third, the two buttons side by side, centred, below it. */
void layoutConfirmDialogBody (ConfirmDialogComponent&, juce::Label& message, juce::TextButton& first,
                              juce::TextButton& second);

/** The item's rounded body, its handle strip above the content, and the drag-handle icon in
    the strip while the mouse is over the content (not over the strip). A disabled item draws
    its body only. */
void drawDraggableBody (const CorvelLookAndFeel&, juce::Graphics&, DraggableComponent&, juce::Rectangle<int> content);

/** The item's outline, brighter while the mouse is over the item itself. */
void drawDraggableOutline (const CorvelLookAndFeel&, juce::Graphics&, DraggableComponent&);

/** The slot's background, then every cell filled, then every cell outlined. */
void drawSlotCells (const CorvelLookAndFeel&, juce::Graphics&, DraggableComponentsSlot&);

/** The button's shape in the colour of its state, inside its bounds less the margins and its
    insets; 8 % smaller while on, at half alpha while disabled. */
void drawFilledPathButtonShape (juce::Graphics&, FilledPathButton&, bool highlighted, bool down, juce::BorderSize<int> insets);
}
