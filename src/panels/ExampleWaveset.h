#pragma once

#include <array>

constexpr int exampleWavesetSize = 2048;

/** One cycle of a made-up incoming waveset that the wave-crusher's picture reshapes: from 0 up
    to 0.89 at index 221, a second lobe of 0.72 at 640, one zero crossing at 1070, down to
    -0.685 at 1250 and back to -0.0077 at the end. Written by scripts/make-example-waveset.py. */
extern const std::array<float, exampleWavesetSize> exampleWaveset;
