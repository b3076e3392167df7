#pragma once

#include "unit/support/ShownTextsWalk.h"

#include <juce_gui_basics/juce_gui_basics.h>


namespace shardex::test
{
/**
    What the user has open, chosen, typed and scrolled in a component tree, keyed as
    ShownTextsWalk keys its texts: which components show, where windows stand, which tab each
    tabbed component shows, where each viewport is scrolled, what each text field holds, each
    box's chosen item, each button's state, each slider's value and each list's selected rows.
    Hidden components count, and so do the pages tabbed components keep out of the tree. Two
    walks of one tree compare entry by entry (ShownTextsWalk::differences).
*/
class UiStateWalk
{
public:
    ShownTextsWalk::Entries state;
    /** Components whose state is left out: what the caller itself changes in between. */
    juce::Array<juce::Component*> leftOut;

    void walk (juce::Component& root)
    {
        ShownTextsWalk paths;
        paths.forEachComponent (root, [this] (juce::Component& c, const juce::String& path) { collect (c, path); });
    }

private:
    void add (const juce::String& path, const char* what, const juce::String& value) { state[(path + " " + what).toStdString()] = value; }

    void collect (juce::Component& c, const juce::String& path)
    {
        if (leftOut.contains (&c))
            return;

        add (path, "visible", c.isVisible() ? "yes" : "no");

        if (dynamic_cast<juce::TopLevelWindow*> (&c) != nullptr)
            add (path, "bounds", c.getBounds().toString());

        if (auto* tabs = dynamic_cast<juce::TabbedComponent*> (&c))
            add (path, "tab", juce::String (tabs->getCurrentTabIndex()));

        if (auto* viewport = dynamic_cast<juce::Viewport*> (&c))
            add (path, "scrolled to", viewport->getViewPosition().toString());

        if (auto* editor = dynamic_cast<juce::TextEditor*> (&c))
            add (path, "holds", editor->getText());

        if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
            add (path, "chosen", juce::String (box->getSelectedId()));

        if (auto* button = dynamic_cast<juce::Button*> (&c))
            add (path, "on", button->getToggleState() ? "yes" : "no");

        if (auto* slider = dynamic_cast<juce::Slider*> (&c))
            add (path, "value", juce::String (slider->getValue()));

        if (auto* list = dynamic_cast<juce::ListBox*> (&c))
        {
            juce::StringArray rows;

            for (int i = 0; i < list->getNumSelectedRows(); ++i)
                rows.add (juce::String (list->getSelectedRow (i)));

            add (path, "rows", rows.joinIntoString (","));
        }

        if (auto* tree = dynamic_cast<juce::TreeView*> (&c))
            if (auto* item = tree->getSelectedItem (0))
                add (path, "tree item", item->getItemIdentifierString());
    }
};
}
