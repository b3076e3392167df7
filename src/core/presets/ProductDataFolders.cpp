/*
 * Keeps a locked list of product data folders. isBank walks a folder only when it is listed; any
 * other folder is a bank without touching the disk.
 */
#include "core/presets/ProductDataFolders.h"
#include "core/presets/PresetFolders.h"

namespace corvel
{
void ProductDataFolders::add (const juce::File& folder)
{
    const juce::ScopedLock sl (lock);

    // The empty File is skipped, and a duplicate is not added twice.
    if (folder != juce::File())
        folders.addIfNotAlreadyThere (folder);
}

bool ProductDataFolders::contains (const juce::File& folder) const
{
    const juce::ScopedLock sl (lock);
    return folders.contains (folder);
}

bool ProductDataFolders::isBank (const juce::File& folder, const juce::String& extension) const
{
    return ! contains (folder) || folderContainsFiles (folder, "*" + extension, true);
}
}
