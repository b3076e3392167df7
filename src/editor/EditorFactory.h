#pragma once

namespace juce { class AudioProcessorEditor; }
class ShardexProcessor;

/** Makes the product editor and finishes setting it up: update check, product page, size
    limits and aspect ratio, which its opening size then keeps. The plug-in's createEditor
    calls it; message thread. */
juce::AudioProcessorEditor* createShardexEditor (ShardexProcessor&);
