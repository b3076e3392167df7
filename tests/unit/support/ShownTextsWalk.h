#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cxxabi.h>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>

namespace shardex::test
{
/**
    Every text a component tree shows or may show, keyed by where it sits: labels, the items of
    combo boxes and what they show when nothing is chosen, button and tab texts, tooltips, the
    hints of empty text fields, table headers' column names and window titles. Hidden
    components count (they may show later), and so do the pages of tabbed components that are
    not on show, which JUCE takes out of the tree. Two editors built alike give the same keys,
    so the texts of one can be compared with the other's entry by entry.
*/
class ShownTextsWalk
{
public:
    /** Keyed by the component's path and the text's kind; std::string keys, as the long
        paths compare faster byte by byte. */
    using Entries = std::map<std::string, juce::String>;
    Entries texts;

    void walk (juce::Component& root)
    {
        forEachComponent (root, [this] (juce::Component& c, const juce::String& path) { collect (c, path); });
    }

    /** Calls the function with every component of the tree and its key, the hidden ones and
        the pages tabbed components keep out of the tree too. */
    void forEachComponent (juce::Component& root, const std::function<void (juce::Component&, const juce::String&)>& call)
    {
        visit (root, step (root), call);
    }

    /** The entries of `a` that `b` has with another text, or not at all, and those only `b` has. */
    static juce::StringArray differences (const Entries& a, const Entries& b)
    {
        juce::StringArray found;

        for (auto& [key, text] : a)
        {
            const auto other = b.find (key);

            if (other == b.end())
                found.add (juce::String (key) + ": \"" + text + "\", then nothing");
            else if (other->second != text)
                found.add (juce::String (key) + ": \"" + text + "\", then \"" + other->second + "\"");
        }

        for (auto& [key, text] : b)
            if (a.find (key) == a.end())
                found.add (juce::String (key) + ": nothing, then \"" + text + "\"");

        return found;
    }

private:
    static juce::String step (const juce::Component& c)
    {
        if (c.getComponentID().isNotEmpty())
            return "#" + c.getComponentID();

        int status = 0;
        char* readable = abi::__cxa_demangle (typeid (c).name(), nullptr, nullptr, &status);
        juce::String name (status == 0 && readable != nullptr ? readable : typeid (c).name());
        std::free (readable);

        if (auto* parent = c.getParentComponent())
            name << "[" << parent->getIndexOfChildComponent (&c) << "]";

        return name;
    }

    void add (const juce::String& path, const char* what, const juce::String& text)
    {
        if (text.isNotEmpty())
            texts[(path + " " + what).toStdString()] = text;
    }

    void collect (juce::Component& c, const juce::String& path)
    {
        if (auto* window = dynamic_cast<juce::TopLevelWindow*> (&c))
            add (path, "title", window->getName());

        if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
        {
            // One pass over the menu: the box's own look-ups walk it again for every item.
            int i = 0;

            for (juce::PopupMenu::MenuItemIterator item (*box->getRootMenu(), true); item.next();)
                if (item.getItem().itemID != 0)
                    add (path, ("item " + juce::String (i++)).toRawUTF8(), item.getItem().text);

            add (path, "text", box->getText());
            add (path, "when nothing chosen", box->getTextWhenNothingSelected());
            add (path, "when no choices", box->getTextWhenNoChoicesAvailable());
        }
        else if (auto* label = dynamic_cast<juce::Label*> (&c))
        {
            // A box's label shows the box's text, counted with the box.
            if (dynamic_cast<juce::ComboBox*> (label->getParentComponent()) == nullptr)
                add (path, "text", label->getText());
        }

        if (auto* button = dynamic_cast<juce::Button*> (&c))
            add (path, "text", button->getButtonText());

        if (auto* editor = dynamic_cast<juce::TextEditor*> (&c))
            add (path, "when empty", editor->getTextToShowWhenEmpty());

        if (auto* header = dynamic_cast<juce::TableHeaderComponent*> (&c))
            for (int i = 0; i < header->getNumColumns (false); ++i)
                add (path, ("column " + juce::String (i)).toRawUTF8(), header->getColumnName (header->getColumnIdOfIndex (i, false)));

        if (auto* client = dynamic_cast<juce::TooltipClient*> (&c))
            add (path, "tooltip", client->getTooltip());
    }

    static void visit (juce::Component& c, const juce::String& path,
                       const std::function<void (juce::Component&, const juce::String&)>& call)
    {
        call (c, path);

        for (auto* child : c.getChildren())
            visit (*child, path + " > " + step (*child), call);

        if (auto* tabs = dynamic_cast<juce::TabbedComponent*> (&c))
            for (int i = 0; i < tabs->getNumTabs(); ++i)
                if (auto* page = tabs->getTabContentComponent (i); page != nullptr && page->getParentComponent() == nullptr)
                    visit (*page, path + " > page " + juce::String (i), call);
    }
};
}
