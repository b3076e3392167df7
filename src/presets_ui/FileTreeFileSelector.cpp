/*
 * Steers a folder tree toward a target one tick at a time, since each try opens only what is
 * already listed. The registration made in the constructor calls tryOnce until it returns false.
 * attemptsFor sets how many tries that is.
 */
#include "presets_ui/FileTreeFileSelector.h"
#include "controls/EditorTick.h"

namespace corvel::FileTreeFileSelector
{
SelectDeeplyNestedFile::SelectDeeplyNestedFile (FolderTreeView* treeToSelectIn, const juce::File& file)
    : tree (treeToSelectIn), target (file), attemptsLeft (attemptsFor (file))
{
    // With no attempts or no tree, nothing is registered, so isPending stays false.
    if (attemptsLeft <= 0 || tree == nullptr)
        return;

    tickRegistration = InstanceTick::Registration (editortick::of (*tree), [this] { return tryOnce(); });
    tickRegistration.requestTick();
}

SelectDeeplyNestedFile::~SelectDeeplyNestedFile()
{
    // The tick's callback captures this, so it is dropped before the object goes.
    tickRegistration.reset();
}

int SelectDeeplyNestedFile::attemptsFor (const juce::File& target)
{
    juce::StringArray tokens;
    // An absolute path such as "/a/b" gives the tokens "", "a" and "b": three attempts.
    tokens.addTokens (target.getFullPathName(), "/", {});
    return tokens.size();
}

bool SelectDeeplyNestedFile::tryOnce()
{
    if (tree == nullptr)
    {
        tickRegistration.reset();
        return false;
    }

    // Each try reaches one level further as the listings below arrive. A listener told of the
    // selection may replace (delete) this selector, or the tree.
    const juce::WeakReference<SelectDeeplyNestedFile> self (this);
    tree->setSelectedFile (target);

    // This selector was deleted by a listener during the selection; no member may be touched.
    if (self == nullptr)
        return false;

    if (tree == nullptr)
    {
        tickRegistration.reset();
        return false;
    }

    auto* firstRow = tree->getItemOnRow (0);

    if (firstRow != nullptr && ! firstRow->isOpen())
        firstRow->setOpen (true);

    if (--attemptsLeft > 0)
        return true;

    tickRegistration.reset();

    // When nothing got selected, the first row is scrolled into view instead.
    if (auto* shown = tree->getSelectedItem (0) != nullptr ? tree->getSelectedItem (0) : firstRow)
        tree->scrollToKeepItemVisible (shown);

    return false;
}
}
