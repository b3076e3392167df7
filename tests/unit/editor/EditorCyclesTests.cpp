#include "unit/support/EditorTestSupport.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/TestSupport.h"


#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <malloc.h>

using namespace shardex::test;

namespace
{
/** glibc parks up to seven freed chunks of each small size (up to 1032 bytes) in a cache of
    the thread that freed them, and mallinfo2 counts them as in use: which sizes an opening
    happened to free last would read as growth. Filling every slot of this thread's cache
    makes it hold the same at each reading. */
void fillThisThreadsFreedChunkCache()
{
    constexpr int sizeClasses = 64, chunksPerClass = 7;
    std::array<void* volatile, chunksPerClass> chunks {};

    for (int sizeClass = 0; sizeClass < sizeClasses; ++sizeClass)
    {
        for (auto& chunk : chunks)
            chunk = std::malloc (24 + 16 * (size_t) sizeClass);

        for (auto& chunk : chunks)
            std::free (chunk);
    }
}

/** Bytes handed out by malloc and not yet freed, over every thread's arena (this thread's
    cache of freed chunks full, see above). */
long long heapInUse()
{
    fillThisThreadsFreedChunkCache();
    const auto info = mallinfo2();
    return (long long) (info.uordblks + info.hblkhd);
}
}

TEST (EditorCycles, OpeningsAfterTheFirstFewLeaveTheHeapInUseAsItWas)
{
    // A host keeps the plug-in loaded while its editor is opened and closed again and again:
    // whatever an opening leaves in a cache or a list grows the process each time, and goes
    // at shutdown, where no leak check sees it. The messages an opening posted run before the
    // next one, as in a host. The first openings make what a process makes once (typefaces,
    // colour names, JUCE's glyph cache filling up).
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductWithEditor>();

    const auto openAndClose = [&]
    {
        {
            OpenEditor open (*p);
            auto firstPaint = open->createComponentSnapshot (open->getLocalBounds());
        }

        EXPECT_TRUE (runMessagesPostedSoFar());
    };

    for (int opening = 0; opening < 10; ++opening)
        openAndClose();

    const auto settled = heapInUse();
    constexpr int moreOpenings = 40;

    for (int opening = 0; opening < moreOpenings; ++opening)
        openAndClose();

    // A few hundred bytes an opening for what the message and timer threads hold by chance.
    EXPECT_LT (heapInUse() - settled, moreOpenings * 256) << "bytes still in use after " << moreOpenings << " more openings";
}
