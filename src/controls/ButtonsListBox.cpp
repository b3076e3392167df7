/*
 * Keeps the box's names and hands copies to its model, which builds a toggle button per row and
 * broadcasts synchronously whenever the ListBox's selection changes. The box listens to that
 * broadcast and turns it into its two listener calls, so a selection made by a click, by addItem
 * or by setRowSelected reaches listeners the same way. Row height is worked out again on every
 * resize from the look's height and the share of the box each name would get.
 */
#include "controls/ButtonsListBox.h"
#include "lookandfeel/CorvelLookAndFeel.h"

namespace corvel
{
ButtonsListBox::ButtonsListBox() : model (*this)
{
    model.addChangeListener (this);
    addAndMakeVisible (list);
    list.setModel (&model);
    // Sets the opacity from the starting background colour.
    colourChanged();
}

ButtonsListBox::~ButtonsListBox()
{
    model.removeChangeListener (this);
}

void ButtonsListBox::addListener (Listener* listener)
{
    listeners.add (listener);
}

void ButtonsListBox::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void ButtonsListBox::setMultipleSelectionEnabled (bool enabled)
{
    multipleSelection = enabled;
    list.setMultipleSelectionEnabled (enabled);
    // Rows are rebuilt so each button's radio group follows the new mode.
    list.updateContent();
}

void ButtonsListBox::addItem (const juce::String& name, bool selected)
{
    names.add (name);
    model.setNames (names);
    // The list must know the new row count before the row can be selected.
    list.updateContent();

    // The new row is names.size() - 1; selecting it calls the listeners synchronously, from inside
    // this call.
    if (selected)
        setRowSelected (names.size() - 1, true);
}

void ButtonsListBox::renameItems (const juce::StringArray& newNames)
{
    jassert (newNames.size() == names.size());

    // Same names: no rebuild, so the rows keep their components.
    if (newNames == names)
        return;

    names = newNames;
    model.setNames (names);
    list.updateContent();
}

void ButtonsListBox::setItemSelected (const juce::String& name, bool selected)
{
    const int row = names.indexOf (name);

    if (row >= 0)
        setRowSelected (row, selected);
}

void ButtonsListBox::setRowSelected (int row, bool selected)
{
    if (selected)
        list.selectRow (row, true, ! multipleSelection);
    else
        list.deselectRow (row);
}

void ButtonsListBox::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId, false));
}

void ButtonsListBox::resized()
{
    // The rows' height before the list's size, so that the list never makes rows of the old
    // height for its new size; each set only when it changes, as each makes the rows again.
    if (auto* look = dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel()))
    {
        // Few names share the whole height; many keep the preferred height and scroll.
        const int shared = names.isEmpty() ? 0 : juce::roundToInt ((float) getHeight() / (float) names.size());

        // Example: a box 200 high with 4 names shares 50 per row, beating a look height of 20;
        // with 40 names the share is 5, so rows stay 20 high and scroll.
        if (const auto rowHeight = juce::jmax (1, look->getButtonsListBoxRowHeight (*this), shared); rowHeight != list.getRowHeight())
            list.setRowHeight (rowHeight);
    }

    list.setBounds (getLocalBounds());
}

void ButtonsListBox::colourChanged()
{
    // An opaque background lets JUCE skip painting what lies behind the box.
    setOpaque (findColour (backgroundColourId, false).isOpaque());
    repaint();
}

void ButtonsListBox::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // -1 when nothing is selected, which gives the empty name below.
    const int firstRow = list.getSelectedRow (0);
    juce::Array<bool> selected;

    for (int i = 0; i < names.size(); ++i)
        selected.add (list.isRowSelected (i));

    const auto name = juce::isPositiveAndBelow (firstRow, names.size()) ? names[firstRow] : juce::String();

    // Both calls use one snapshot, taken before any listener can change the selection.
    listeners.call ([&] (Listener& l) { l.buttonsListBoxItemSelected (*this, name, firstRow); });
    listeners.call ([&] (Listener& l) { l.buttonsListBoxSelectionChanged (*this, names, selected); });
}
}
