#include "presets_ui/FileTreeFileSelector.h"

namespace corvel::FileTreeFileSelector
{
SelectDeeplyNestedFile::SelectDeeplyNestedFile (juce::FileTreeComponent* treeToSelectIn, const juce::File& file)
    : tree (treeToSelectIn), target (file), attemptsLeft (attemptsFor (file))
{
    if (attemptsLeft > 0)
        startTimer (intervalMs);
}

SelectDeeplyNestedFile::~SelectDeeplyNestedFile()
{
    stopTimer();
}

int SelectDeeplyNestedFile::attemptsFor (const juce::File& target)
{
    juce::StringArray tokens;
    tokens.addTokens (target.getFullPathName(), "/", {});
    return tokens.size();
}

void SelectDeeplyNestedFile::timerCallback()
{
    if (tree == nullptr)
    {
        stopTimer();
        return;
    }

    // Each try reaches one level further as the lists below fill. A listener told of the
    // selection may replace (delete) this selector, or the tree.
    const juce::WeakReference<SelectDeeplyNestedFile> self (this);
    tree->setSelectedFile (target);

    if (self == nullptr)
        return;

    if (tree == nullptr)
    {
        stopTimer();
        return;
    }

    auto* firstRow = tree->getItemOnRow (0);

    if (firstRow != nullptr && ! firstRow->isOpen())
        firstRow->setOpen (true);

    if (--attemptsLeft > 0)
        return;

    stopTimer();

    if (auto* shown = tree->getSelectedItem (0) != nullptr ? tree->getSelectedItem (0) : firstRow)
        tree->scrollToKeepItemVisible (shown);
}
}
