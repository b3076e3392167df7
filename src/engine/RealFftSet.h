#pragma once

#include <cstdint>
#include <vector>

/**
    Real-input FFTs of every power-of-two size from 4 up to a largest one, forward and inverse.
    A real transform of size N runs as a complex one of N / 2 points on the samples taken in
    pairs, in radix-4 passes (a radix-2 one last where the count is odd), on separate real and
    imaginary arrays so that SSE2 does four butterflies at once (a plain loop elsewhere). Twiddles, bit-reversal tables and
    the work space are made by prepare: transforming allocates nothing, takes no lock and keeps
    its scratch off the stack, safe on the audio thread at any size.

    Spectra are kept as separate real and imaginary arrays of size / 2 + 1 bins, 0 Hz to Nyquist.

    One set per user: a transform writes into its own work space, so two threads must not
    transform with the same set at once.
*/
class RealFftSet
{
public:
    RealFftSet() = default;

    /** Makes the tables of the sizes up to 2^largestOrder not made yet; existing ones stay.
        Allocates: not on the audio thread. */
    void prepare (int largestOrder);

    /** The largest order prepared, 0 before prepare. */
    int getLargestOrder() const noexcept { return largestOrder; }

    /** 2^order real samples, of which the first numSamples are given and the rest are zeros, to
        their size / 2 + 1 bins. Order 2 to getLargestOrder(); other orders do nothing. Bins above
        highestBin are given as zeros and cost less (the ones kept are the same). */
    void forward (int order, const float* samples, int numSamples, float* binsReal, float* binsImag,
                  int highestBin = 1 << 30) noexcept;

    /** The inverse, without the 1 / size scaling (forward then inverse multiplies by the size),
        times gain, giving out the first numSamples samples. The imaginary parts of the 0 Hz and
        Nyquist bins are not read. */
    void inverse (int order, const float* binsReal, const float* binsImag, float* samples, int numSamples,
                  float gain = 1.0f) noexcept;

    static constexpr int smallestOrder = 2;

private:
    bool isPrepared (int order) const noexcept { return order >= smallestOrder && order <= largestOrder; }

    /** The complex transform of 2^order points in place, its input in bit-reversed order. */
    void transformBitReversed (int order, float* re, float* im) const noexcept;

    struct Tables
    {
        std::vector<std::uint32_t> bitReversed;  // of the complex size, 2^(order - 1)
        std::vector<float> splitCos, splitSin;   // cos and -sin of 2 pi k / size, k to size / 4
    };

    std::vector<Tables> tables;  // index = order of the real size
    // Twiddles of the complex radix-2 passes: the pass of half-span h reads cos and -sin of
    // pi j / h at h + j, j < h; one table serves every size.
    std::vector<float> passCos, passSin;
    std::vector<float> workReal, workImag;
    int largestOrder = 0;

    RealFftSet (const RealFftSet&) = delete;
    RealFftSet& operator= (const RealFftSet&) = delete;
};
