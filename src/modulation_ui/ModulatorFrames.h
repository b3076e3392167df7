#pragma once

class ShardexProcessor;

namespace qz
{
class ModulatorsGallery;

/** Builds one frame per modulator of the processor around its panel, titled "LFO ", "SEQ "
    or "ENV " and its number: the LFOs first, then the step sequencers, then the envelope
    followers, and hands each to the gallery. Message thread. */
void addModulatorFrames (ShardexProcessor&, ModulatorsGallery&);
}
