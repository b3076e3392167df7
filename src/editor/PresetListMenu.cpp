/*
 * Builds one section of a popup menu from a flat list of preset paths. addPresetListSection turns
 * the list into a MenuNode tree: one bank node for each folder between the root and a file, made
 * on first use, so files in the same folder share a node. fillMenu then walks the tree depth
 * first, adding a submenu for each bank and a numbered item for each file, and appends each file
 * to files in the same order as the items.
 */
#include "editor/PresetListMenu.h"
#include "core/presets/PresetFile.h"

#include <memory>
#include <vector>

namespace corvel
{
namespace
{
/** A bank (a folder) or a preset file, with the banks and files below it in list order. */
struct MenuNode
{
    juce::String bankName;  // empty for a file
    juce::File file;        // the preset file, or the bank's folder
    std::vector<std::unique_ptr<MenuNode>> children;

    // Returns the existing child bank with this name, or appends a new one whose folder lies below
    // this node's. Banks therefore keep the order in which they first appear in the list.
    MenuNode& bank (const juce::String& name)
    {
        for (auto& child : children)
            if (child->bankName == name)
                return *child;

        children.push_back (std::make_unique<MenuNode>());
        children.back()->bankName = name;
        children.back()->file = file.getChildFile (name);
        return *children.back();
    }

    void addFile (const juce::File& f)
    {
        children.push_back (std::make_unique<MenuNode>());
        children.back()->file = f;
    }
};

void fillMenu (juce::PopupMenu& menu, const MenuNode& node, int& nextItemId, juce::Array<juce::File>& files,
               const juce::File& tickedFile)
{
    for (auto& child : node.children)
    {
        if (child->bankName.isNotEmpty())
        {
            juce::PopupMenu bankMenu;
            fillMenu (bankMenu, *child, nextItemId, files, tickedFile);
            // tickedFile is compared against the bank's folder, so a file at any depth below it
            // ticks this submenu.
            menu.addSubMenu (child->bankName, bankMenu, true, nullptr,
                             tickedFile != juce::File() && tickedFile.isAChildOf (child->file));
        }
        else
        {
            // nextItemId is passed by reference through the recursion, so ids stay consecutive
            // over the whole section and line up with the indices in files.
            menu.addItem (nextItemId++, child->file.getFileNameWithoutExtension(), true,
                          tickedFile != juce::File() && child->file == tickedFile);
            files.add (child->file);
        }
    }
}
}

void addPresetListSection (juce::PopupMenu& menu, const juce::String& sectionName, const juce::StringArray& paths,
                           const juce::File& root, int& nextItemId, juce::Array<juce::File>& files,
                           const juce::File& tickedFile)
{
    if (paths.isEmpty())
        return;

    MenuNode top;
    top.file = root;

    for (auto& path : paths)
    {
        const juce::File file (path);
        auto* node = &top;

        // A file outside the root (which the manager never lists) goes at the top.
        if (presetfile::isInside (file, root))
        {
            // For example, when pathBelow gives "Bass/Soft", the file goes under the banks Bass,
            // then Soft. Empty tokens are dropped, so a file directly in the root stays at the
            // top.
            auto folders = juce::StringArray::fromTokens (presetfile::pathBelow (file.getParentDirectory(), root), "/", {});
            folders.removeEmptyStrings();

            for (auto& folder : folders)
                node = &node->bank (folder);
        }

        node->addFile (file);
    }

    menu.addSectionHeader (sectionName);
    fillMenu (menu, top, nextItemId, files, tickedFile);
}
}
