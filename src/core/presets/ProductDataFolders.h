#pragma once

#include <juce_core/juce_core.h>

namespace corvel
{
/**
    The folders a product keeps its own data in inside its preset roots (the wavetables). Such
    a folder is no bank while no preset lies anywhere below it: it would list empty when
    chosen. A folder the user made stays a bank even when empty, and so does a presets folder
    the product makes for the user to fill (the MIDI programs).

    Threads: folders are added while the instance is built; the banks trees ask from their
    listing threads.
*/
class ProductDataFolders
{
public:
    ProductDataFolders() = default;

    void add (const juce::File& folder);
    bool contains (const juce::File& folder) const;

    /** False for one of these folders that holds no file with the extension anywhere below;
        true for any other folder. Walks the folder (folderscan, stopping at the first file):
        meant for a listing thread. */
    bool isBank (const juce::File& folder, const juce::String& extension) const;

private:
    mutable juce::CriticalSection lock;
    juce::Array<juce::File> folders;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProductDataFolders)
};
}
