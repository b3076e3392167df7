#pragma once

#include "unit/support/PresetTestSupport.h"

#include "engine/ShardexProcessor.h"

namespace shardex::test
{
/** The product's processor without the editor, which the plug-in adds above the interface:
    for the tests of the engine, the modulation, the controls and the product's state, which
    then need nothing of the interface. */
class ProductProcessor : public ShardexProcessor
{
public:
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
};

/** The test folders and the product on them. */
using ProductPresetWorld = PresetWorldOf<ProductProcessor>;
}
