#pragma once

#include <complex>
#include <vector>

struct kiss_fftr_state;

/**
    Real-input FFTs of every power-of-two size from 4 up to a largest one, forward and inverse,
    on the packaged KissFFT (BSD-3-Clause). Every transform's work space is made by prepare, so
    transforming allocates nothing, takes no lock and keeps its scratch off the stack: safe on
    the audio thread at any size.

    One set per user: a transform writes into its own work space, so two threads must not
    transform with the same set at once.
*/
class RealFftSet
{
public:
    RealFftSet() = default;
    ~RealFftSet();

    /** Makes the transforms of the sizes up to 2^largestOrder not made yet; existing ones stay.
        Allocates: not on the audio thread. */
    void prepare (int largestOrder);

    /** The largest order prepared, 0 before prepare. */
    int getLargestOrder() const noexcept { return largestOrder; }

    /** 2^order real samples to their size / 2 + 1 complex bins from 0 Hz to Nyquist. Order 2
        to getLargestOrder(); other orders do nothing. */
    void forward (int order, const float* samples, std::complex<float>* bins) const noexcept;

    /** The inverse, without the 1 / size scaling: forward then inverse multiplies by the size. */
    void inverse (int order, const std::complex<float>* bins, float* samples) const noexcept;

    static constexpr int smallestOrder = 2;

private:
    struct Pair
    {
        kiss_fftr_state* forward = nullptr;
        kiss_fftr_state* inverse = nullptr;
    };

    bool isPrepared (int order) const noexcept { return order >= smallestOrder && order <= largestOrder; }

    std::vector<Pair> transforms;  // index = order
    int largestOrder = 0;

    RealFftSet (const RealFftSet&) = delete;
    RealFftSet& operator= (const RealFftSet&) = delete;
};
