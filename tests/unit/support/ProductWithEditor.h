#pragma once

#include "unit/support/ControlTestSupport.h"

#include "editor/EditorFactory.h"
#include "engine/ShardexProcessor.h"

namespace shardex::test
{
/** The product's processor with its editor, made as the plug-in (plugin/ShardexPlugin) makes
    it: for the tests of the interface, which then need nothing above it. */
class ProductWithEditor : public ShardexProcessor
{
public:
    juce::AudioProcessorEditor* createEditor() override { return createShardexEditor (*this); }
};

/** The test folders, the product with its editor on them, and the preset roots. */
using EditorPresetWorld = PresetWorldOf<ProductWithEditor>;

/** The product with its editor in folders of its own, for controls shown in the editor. */
using EditorControlRig = ControlRigOf<ProductWithEditor>;
}
