#pragma once

#include <juce_core/juce_core.h>

namespace shardex::test
{
/** Writes count presets into the bank, each a copy of the template preset (a real saved
    state, so each file is as large as a user's) with a name, an author and a description of
    its own. Names mix scripts and numbers as users' banks do; the files are made here, never
    committed. Returns the files in the order written; an unreadable template writes none. */
inline juce::Array<juce::File> writePresetBank (const juce::File& templatePreset, const juce::File& bank, int count)
{
    juce::Array<juce::File> written;
    auto root = juce::parseXML (templatePreset);

    if (root == nullptr || ! bank.createDirectory())
        return written;

    static const char* const stems[] = { "Crushed Pad", "Éclat", "Ring Bell", "Ωmega Drive", "Wave Folder", "Ça bouge",
                                         "Shift Lead", "Dust" };

    for (int i = 0; i < count; ++i)
    {
        const auto name = juce::String (juce::CharPointer_UTF8 (stems[i % 8])) + " " + juce::String (i + 1);
        root->setAttribute ("author", "Author " + juce::String (i % 37));
        root->setAttribute ("description", "A preset for the listing fixture, number " + juce::String (i + 1)
                                               + ", with a description about as long as a user writes one.");
        const auto file = bank.getChildFile (name + ".qzpreset");

        if (root->writeTo (file))
            written.add (file);
    }

    return written;
}
}
