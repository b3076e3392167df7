#pragma once

#include <juce_core/juce_core.h>

namespace corvel
{
/** The maker's name below the data folders. */
inline constexpr const char* makerName = "Quenby";

/** The user's folder of a product's data: below the per-user data folder of the platform,
    maker, then product. Not created. */
juce::File getUserProductFolder (const juce::String& maker, const juce::String& product);

/** The system-wide folder of a product's data (factory and designer presets), created when
    missing, its parents first; a failed creation (no rights) is ignored. */
juce::File createFolderIfMissing (const juce::String& maker, const juce::String& product);

/** The user's "presets" folder of that maker and product, created when missing (parents
    too); a failed creation is ignored. */
juce::File getPresetsFolder (const juce::String& maker, const juce::String& product);

/** Creates the folder when it does not exist; a failure is ignored. Returns the folder. */
juce::File createIfMissing (const juce::File& folder);

/** True when the folder exists and a recursive search (folderscan's: bounded, following links
    that stay inside the folder) finds at least one regular file matching the wildcard, hidden
    files skipped when asked. */
bool folderContainsFiles (const juce::File& folder, const juce::String& wildcard, bool ignoreHiddenFiles);
}
