#include "unit/support/PresetTestSupport.h"

#include "core/platform/PathHash.h"
#include "core/presets/PresetFolderListing.h"

#include <gtest/gtest.h>

#include <thread>

using namespace shardex::test;

namespace
{
juce::String namesOf (const corvel::PresetFolderListing::Listing& listing)
{
    return fileNames (listing.paths).joinIntoString (",");
}

/** Every path's hash as the listing kept it is the path's own, in the listing's order; a path
    that is not the listing's at an index is hashed as itself. */
void expectHashesOfItsPaths (const corvel::PresetFolderListing::Listing& listing)
{
    ASSERT_NE (listing.hashed, nullptr);

    for (int i = 0; i < listing.paths.size(); ++i)
        EXPECT_EQ (listing.hashed->hashOf (i, listing.paths[i]), corvel::PathHash() (listing.paths[i])) << listing.paths[i];

    const juce::String other ("/elsewhere/Other.qzpreset");
    EXPECT_EQ (listing.hashed->hashOf (0, other), corvel::PathHash() (other));
}

void waitUntilSettled()
{
    std::this_thread::sleep_for (std::chrono::nanoseconds (corvel::PresetFolderListing::settledNs + 200'000'000));
}
}

// Instances made one after the other share a root's listing while its folders stay as they
// were; an entry added, removed or renamed in any folder of it, or a folder that changed just
// before, is listed anew.
TEST (PresetFolderListing, ARootIsListedAgainOnlyWhenAFolderOfItChanged)
{
    ScopedTestFolders folders;
    const auto root = folders.userData.getChildFile ("presets");
    writePreset (root.getChildFile ("Bank/Pad.qzpreset"));
    writePreset (root.getChildFile ("Bass.qzpreset"));
    const auto list = [&root] { return corvel::PresetFolderListing::list (root, ".qzpreset"); };

    // Changed a moment ago: not kept, so the same tick of the folder's clock cannot hide a change.
    EXPECT_TRUE (list().fresh);
    EXPECT_TRUE (list().fresh);

    waitUntilSettled();
    EXPECT_TRUE (list().fresh);
    const auto shared = list();
    EXPECT_FALSE (shared.fresh);
    EXPECT_EQ (namesOf (shared), "Pad,Bass");
    expectHashesOfItsPaths (shared);

    struct Change
    {
        const char* what;
        std::function<void()> make;
        const char* listed;
    };

    const Change changes[] = {
        { "a preset added in a bank", [&] { writePreset (root.getChildFile ("Bank/Lead.qzpreset")); }, "Lead,Pad,Bass" },
        { "a preset renamed", [&] { ASSERT_TRUE (root.getChildFile ("Bass.qzpreset").moveFileTo (root.getChildFile ("Sub.qzpreset"))); }, "Lead,Pad,Sub" },
        { "a bank renamed", [&] { ASSERT_TRUE (root.getChildFile ("Bank").moveFileTo (root.getChildFile ("Keys"))); }, "Lead,Pad,Sub" },
        { "a preset deleted", [&] { ASSERT_TRUE (root.getChildFile ("Keys/Pad.qzpreset").deleteFile()); }, "Lead,Sub" },
    };

    for (auto& c : changes)
    {
        SCOPED_TRACE (c.what);
        c.make();
        const auto after = list();
        EXPECT_TRUE (after.fresh);
        EXPECT_EQ (namesOf (after), c.listed);
        expectHashesOfItsPaths (after);
    }

    EXPECT_EQ (fileNames (list().paths).joinIntoString (","), "Lead,Sub");
    EXPECT_EQ (list().paths[0], root.getChildFile ("Keys/Lead.qzpreset").getFullPathName());
}
