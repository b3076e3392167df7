#pragma once

#include "presets_ui/PresetsTableListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <set>

namespace corvel
{
class PresetRoots;
class RenameRefusalNote;

/**
    The rows of a presets table: the paths of the table's list whose name or bank holds the
    search text (NameCollation::contains: any case, accents kept), hidden files left out. Each cell is a label, column 1 the bank,
    column 2 the preset name, editable with a double-click on a user preset. The model hears
    the labels' mouse and edits and passes them on to the table's listeners as row events,
    highlights the row under the mouse, and says beside a name why its rename was refused
    (until new rows, a selection, a press or a scroll). Message thread only.
*/
class PresetsTableModel : public juce::TableListBoxModel,
                          public juce::MouseListener,
                          public juce::Label::Listener
{
public:
    /** A cell: it knows its row, column and preset, and sizes its font to its height. */
    class PresetsTableLabel : public juce::Label
    {
    public:
        void resized() override;
        void focusGained (FocusChangeType) override;

        int row = -1, columnId = 0;
        juce::String path;
    };

    static constexpr int bankColumn = 1, nameColumn = 2;

    /** The list is the table's, owned elsewhere; read again by updateRows. */
    PresetsTableModel (PresetsTable& table, const PresetRoots& roots, const juce::StringArray* files);
    ~PresetsTableModel() override;

    void addListener (PresetsTableListener*);
    void removeListener (PresetsTableListener*);

    /** Takes effect at the next updateRows (the table's refreshContent). */
    void setSearchText (const juce::String& text) { searchText = text; }
    const juce::String& getSearchText() const noexcept { return searchText; }

    /** Rebuilds the rows from the list and the search text. */
    void updateRows();
    /** Leaves out of the rows a preset that proved gone, though the list still holds it (its
        owner has not listed it again yet), and tells the listeners (rowGone). It stays left out
        until its owner lists the table's presets anew from the disk (forgetGonePaths) or the
        preset proves there again (forgetGonePath: loaded, say): no file is looked at here. */
    void dropGonePath (const juce::String& path);
    void forgetGonePaths() { gonePaths.clear(); }
    void forgetGonePath (const juce::String& path) { gonePaths.erase (path); }
    const juce::StringArray& getRows() const noexcept { return rows; }
    /** The row's path; empty when the row is out of range. */
    juce::String getPath (int row) const { return rows[row]; }
    int indexOfPath (const juce::String& path) const { return path.isEmpty() ? -1 : rows.indexOf (path); }

    /** The name of the folder that holds the preset. */
    static juce::String getBankName (const juce::String& path);

    /** Says under the preset's name why its rename was refused; nothing for an empty reason or
        a preset not shown. */
    void showRenameRefusal (const juce::String& path, const juce::String& reason);
    /** The note that says it, once one was shown (visible while it says it); null before. */
    const RenameRefusalNote* getRenameRefusalNote() const noexcept { return renameRefusalNote.get(); }

    /** Lights the cell up as the row under the mouse, or puts it back. */
    static void setCellHighlight (juce::TableListBox&, int columnId, int row, bool hovered);

    int getNumRows() override { return rows.size(); }
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int, int, int, int, bool) override {}
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    void labelTextChanged (juce::Label*) override;

private:
    template <typename Callback>
    void callListeners (Callback&& callback)
    {
        listeners.call ([&] (PresetsTableListener& l) { callback (l, table.getComponent()); });
    }

    /** The cell label the event happened on and its list box, or nulls. */
    std::pair<PresetsTableLabel*, juce::TableListBox*> findCell (const juce::MouseEvent&) const;
    void highlightRow (juce::TableListBox&, int row, bool hovered) const;
    /** Tells the listeners of the row the mouse entered or left, and lights it up or not. */
    void hoverChanged (const juce::MouseEvent&, bool entered);

    juce::Component::SafePointer<PresetsTable> table;
    juce::ListenerList<PresetsTableListener> listeners;
    const PresetRoots& roots;
    const juce::StringArray* files;
    juce::StringArray rows;
    juce::String searchText;
    std::set<juce::String> gonePaths;
    std::unique_ptr<RenameRefusalNote> renameRefusalNote;

    JUCE_DECLARE_NON_COPYABLE (PresetsTableModel)
};
}
