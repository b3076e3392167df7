#include "plugin/ShardexPlugin.h"

// The entry point every plug-in wrapper calls: construction, then the framework's set-up.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return corvel::createPluginInstance<ShardexPlugin>().release();
}
