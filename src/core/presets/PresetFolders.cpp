#include "core/presets/PresetFolders.h"
#include "core/platform/Platform.h"

namespace corvel
{
juce::File createIfMissing (const juce::File& folder)
{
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
    if (folder == juce::File() || ! folder.isDirectory())
        return false;

    const auto what = juce::File::findFiles | (ignoreHiddenFiles ? juce::File::ignoreHiddenFiles : 0);

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, wildcard, what, juce::File::FollowSymlinks::noCycles))
        if (entry.getFile().existsAsFile())
            return true;

    return false;
}
}
