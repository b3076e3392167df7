#pragma once

#include "lookandfeel/ShardexLookAndFeel.h"

/**
    One editor's share of the product's process-wide default look: a dark ShardexLookAndFeel
    that every open product editor uses and that JUCE takes as its default look while it
    exists. The first share creates and installs it; the last one to go hands JUCE's default
    back to the look it replaced (the framework's, which every editor holds for longer, so
    the framework part of the editor still finds its colours while it comes apart) and deletes
    it. The count and the pointer change together under one spin lock, so
    editors of several instances opening and closing at once make and delete it exactly once.

    Made after the framework's default look of the same editor, so the product's wins as
    JUCE's default while both exist. Message thread.
*/
class ProductDefaultLookAndFeel
{
public:
    ProductDefaultLookAndFeel();
    ~ProductDefaultLookAndFeel();

    ShardexLookAndFeel& get() const noexcept { return *look; }

    /** The shared look while some share exists, else null. */
    static ShardexLookAndFeel* getSharedInstance();

private:
    ShardexLookAndFeel* look;

    JUCE_DECLARE_NON_COPYABLE (ProductDefaultLookAndFeel)
};
