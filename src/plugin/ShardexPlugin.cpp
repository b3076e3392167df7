/*
 * Gives the product's processor its editor, made by the editor factory.
 */
#include "plugin/ShardexPlugin.h"
#include "editor/EditorFactory.h"

juce::AudioProcessorEditor* ShardexPlugin::createEditor()
{
    return createShardexEditor (*this);
}
