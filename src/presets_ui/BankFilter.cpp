/*
 * Tests folders while browsing banks: a folder among the product's data folders passes only when
 * folderContainsFiles finds preset files in it, and any other folder passes.
 */
#include "presets_ui/BankFilter.h"
#include "core/presets/PresetFolders.h"
#include "core/presets/PresetRoots.h"

namespace corvel
{
// The lease is shared with every test made, so a test may outlive the filter; the destructor takes
// the folders back.
BankFilter::BankFilter (const PresetRoots& roots)
    : lent (std::make_shared<Lease<const ProductDataFolders>> (roots.getProductDataFolders())),
      wildcard ("*" + roots.extension)
{
}

BankFilter::~BankFilter()
{
    lent->takeBack();
}

std::function<bool (const juce::File&)> BankFilter::getTest() const
{
    return [folders = lent, presets = wildcard] (const juce::File& folder)
    {
        auto isDataFolder = false;
        folders->use ([&] (const ProductDataFolders& f) { isDataFolder = f.contains (folder); });

        // After the use: taking the folders back never waits for a disk.
        return ! isDataFolder || folderContainsFiles (folder, presets, true);
    };
}
}
