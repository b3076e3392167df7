#pragma once

#include "core/InstanceTick.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/**
    Keeps a component tree (an editor with its windows) in the interface language: when
    another translation table has been installed since it last looked (a language chosen in
    this instance's preferences or in another instance's), it calls retranslate on every
    Retranslatable of the tree. It looks on every tick of the tick it is given, at the watch
    rate when nothing else moves: one atomic read.

    The walk takes in hidden components (they may show later) and the pages a tabbed component
    keeps out of the tree while another page shows, and calls children before their parents,
    so a parent that lays out by its children's texts does so with the new ones.
    Message thread only.
*/
class LanguageWatch
{
public:
    LanguageWatch (juce::Component& root, InstanceTick&);

    /** Retranslates the tree when another table was installed since the last look; true
        when it did. The tick calls it. */
    bool update();

private:
    /** Calls retranslate on every Retranslatable of the tree, as described above. */
    static void retranslateTree (juce::Component& root);

    juce::Component& root;
    juce::uint32 table;
    InstanceTick::Registration registration;

    JUCE_DECLARE_NON_COPYABLE (LanguageWatch)
};
}
