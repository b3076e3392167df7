#include "unit/support/EditorTestSupport.h"
#include "unit/support/TestSupport.h"

#include "plugin/ShardexPlugin.h"

#include <gtest/gtest.h>

#include <malloc.h>

using namespace shardex::test;

namespace
{
/** Bytes handed out by malloc and not yet freed, over every thread's arena. */
long long heapInUse()
{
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
    auto p = corvel::createPluginInstance<ShardexPlugin>();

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
