#pragma once

#include "unit/support/ProductProcessor.h"

#include "core/splint/SplintImport.h"
#include "core/splint/SplintImportOffer.h"

namespace shardex::test
{
/** The product on test folders, with Splint's user preset folder beside ours. */
template <typename Processor>
struct SplintWorldOf : PresetWorldOf<Processor>
{
    juce::File splint = this->folders.userData.getChildFile ("Quenby/Splint/presets");

    corvel::SplintImport import() { return corvel::SplintImport::forProcessor (*this->processor); }

    juce::Array<juce::File> offer()
    {
        juce::Array<juce::File> candidates;
        const auto offered = corvel::splintoffer::shouldOfferSplintImport (*this->processor, candidates);
        EXPECT_EQ (offered, ! candidates.isEmpty());
        return candidates;
    }

    juce::StringArray relativeToSplint (const juce::Array<juce::File>& files) const
    {
        juce::StringArray paths;

        for (auto& f : files)
            paths.add (f.getRelativePathFrom (splint));

        return paths;
    }

    /** Everything below our user folder, files and folders, hidden ones included. */
    juce::StringArray ownEntries() const
    {
        juce::StringArray paths;

        for (const auto& entry : juce::RangedDirectoryIterator (this->user, true, "*", juce::File::findFilesAndDirectories,
                                                                       juce::File::FollowSymlinks::no))
            paths.add (entry.getFile().getRelativePathFrom (this->user));

        paths.sort (false);
        return paths;
    }
};

/** Splint's folder beside the product without its editor. */
using SplintWorld = SplintWorldOf<ProductProcessor>;

/** A Splint preset with the given "PARAMS" attributes (and root tag). */
inline juce::File writeSplintPreset (const juce::File& file, const juce::String& params = R"(drive="40" wet="-3")",
                                     const juce::String& tag = "Splint")
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + tag + " company=\"Quenby\" version=\"1.0.2\">"
                          "<PARAMS " + params + "/></" + tag + ">\n");
    return file;
}

/** The stored answer to the offer, "(none)" when there is none. */
inline juce::String answerStored (ShardexProcessor& p)
{
    return p.getSettings()->getValue (corvel::splintoffer::dontImportKey, "(none)");
}
}
