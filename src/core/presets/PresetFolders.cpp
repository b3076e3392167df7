/*
 * Gives the data and presets folders of a maker's product, joining maker and product as one
 * relative path below the platform's user or system data folder, creating them when missing, and
 * asks whether a folder holds any matching file.
 */
#include "core/presets/PresetFolders.h"
#include "core/platform/FolderScan.h"
#include "core/platform/Platform.h"

namespace corvel
{
juce::File createIfMissing (const juce::File& folder)
{
    // The empty File, given for no folder, is never created.
    if (folder != juce::File() && ! folder.exists())
        folder.createDirectory();

    return folder;
}

juce::File getUserProductFolder (const juce::String& maker, const juce::String& product)
{
    return platform::getUserDataFolder (maker + "/" + product);
}

juce::File createFolderIfMissing (const juce::String& maker, const juce::String& product)
{
    return createIfMissing (platform::getSystemDataFolder (maker + "/" + product));
}

juce::File getPresetsFolder (const juce::String& maker, const juce::String& product)
{
    return createIfMissing (getUserProductFolder (maker, product).getChildFile ("presets"));
}

bool folderContainsFiles (const juce::File& folder, const juce::String& wildcard, bool ignoreHiddenFiles)
{
    folderscan::Options options;
    options.wildcards = wildcard;
    options.includeHidden = ! ignoreHiddenFiles;
    // One match is enough for the answer, so the scan asks for no more results.
    options.maxResults = 1;
    return ! folderscan::scan (folder, options).isEmpty();
}
}
