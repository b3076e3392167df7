#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace corvel
{
/**
    The preset files below a root by their names, as the folders' own listings give them (no
    file looked at nor read), in the lists' order (presetfile::findFileEntries): one listing
    the process's instances share while the folders stay as they were, so that an instance made
    beside thousands of presets after another lists nothing again.

    A listing is kept with the look the walk took at every folder it entered
    (folderscan::FolderStamp) and given again only while each of them is as it was: adding,
    removing or renaming an entry changes its folder's times. A folder changed in the moments
    before a listing could change again within the same tick of its clock, unseen: such a
    listing is not kept. Any thread but the audio thread.
*/
class PresetFolderListing
{
public:
    /** The paths as listed, with their hashes (PathHash) taken once when they were: the
        instances that share a listing look its paths up without hashing them again. */
    struct Hashed
    {
        // Not a StringArray: the listings live until the process ends, and JUCE counts its
        // own objects still alive then as leaks.
        juce::Array<juce::String> paths;
        std::vector<size_t> hashes;

        /** The hash of path, which stood at index in a list made of this listing: the one kept
            when it is still this listing's own text there, else taken now. */
        size_t hashOf (int index, const juce::String& path) const noexcept;
    };

    struct Listing
    {
        juce::StringArray paths;
        /** Listed now: the process's first listing of the root, or its folders changed since. */
        bool fresh = true;
        /** Shared, never changed; null for no root. */
        std::shared_ptr<const Hashed> hashed;
    };

    static Listing list (const juce::File& root, const juce::String& extension);

    /** Forgets every listing kept: for measuring a process's first listing. */
    static void forgetEverything();

    /** How long a folder must have stayed as it is before a listing of it is kept. */
    static constexpr juce::int64 settledNs = 2'000'000'000;
};
}
