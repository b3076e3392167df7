#pragma once

#include "engine/ShardexProcessor.h"

/** The plug-in as the wrappers, the tests and the console tool make it: the product's
    processor with its editor. */
class ShardexPlugin : public ShardexProcessor
{
public:
    juce::AudioProcessorEditor* createEditor() override;
};
