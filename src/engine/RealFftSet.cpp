#include "engine/RealFftSet.h"

#include <kiss_fftr.h>

#include <new>

static_assert (sizeof (std::complex<float>) == sizeof (kiss_fft_cpx), "complex bins are handed to KissFFT as they are");

RealFftSet::~RealFftSet()
{
    for (auto& pair : transforms)
    {
        kiss_fftr_free (pair.forward);
        kiss_fftr_free (pair.inverse);
    }
}

void RealFftSet::prepare (int newLargestOrder)
{
    if (newLargestOrder <= largestOrder)
        return;

    transforms.resize ((size_t) newLargestOrder + 1);

    for (int order = smallestOrder; order <= newLargestOrder; ++order)
    {
        auto& pair = transforms[(size_t) order];

        if (pair.forward != nullptr)
            continue;

        pair.forward = kiss_fftr_alloc (1 << order, 0, nullptr, nullptr);
        pair.inverse = kiss_fftr_alloc (1 << order, 1, nullptr, nullptr);

        if (pair.forward == nullptr || pair.inverse == nullptr)
            throw std::bad_alloc();
    }

    largestOrder = newLargestOrder;
}

void RealFftSet::forward (int order, const float* samples, std::complex<float>* bins) const noexcept
{
    if (isPrepared (order))
        kiss_fftr (transforms[(size_t) order].forward, samples, reinterpret_cast<kiss_fft_cpx*> (bins));
}

void RealFftSet::inverse (int order, const std::complex<float>* bins, float* samples) const noexcept
{
    if (isPrepared (order))
        kiss_fftri (transforms[(size_t) order].inverse, reinterpret_cast<const kiss_fft_cpx*> (bins), samples);
}
