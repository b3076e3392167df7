#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <limits>

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define SHARDEX_OSCILLATOR_GAINS_IN_SSE2 1
 #include <emmintrin.h>
#else
 #define SHARDEX_OSCILLATOR_GAINS_IN_SSE2 0
#endif

/**
    A carrier of four sine partials of one fundamental, read from a 2048-point table with
    linear interpolation. Each partial has its own gain; the inharmonicity stretches (h > 0) or
    crowds (h < 0) the partial series around the harmonic one (h = 0).

    A sine table and a cosine table oscillator given the same settings at the same samples stay
    in quadrature, which is what the frequency shifter relies on. The shifter lets the sine
    oscillator render its cosine partner along, from the same phases.

    renderSample and renderWithMovingSettings read the table at every sample. With settings
    that hold, renderBlock reads nothing per sample: each heard partial is a phasor turned by
    its increment, four samples at a time in single precision, set afresh every 64 samples
    from the stored phase (the sine and cosine there to double precision). It stays within
    about -110 dB of the table reading, and the phases end where the table form leaves them
    (to rounding). A sine and a cosine oscillator rendered alone or as partners give the
    same numbers.

    Audio thread, no allocation. renderBlock works in pieces as long as the longest block
    announced, in which a silent partial advances by one multiplication.
*/
class HarmonicOscillator
{
public:
    enum class Table { sine, cosine };

    static constexpr int numPartials = 4;
    static constexpr int tableSize = 2048;

    explicit HarmonicOscillator (Table table);

    /** Lets blocks of up to maximumBlockSize samples render as one piece (grows only). */
    void setMaximumBlockSize (int maximumBlockSize) noexcept;

    void setFrequency (float newFrequency) noexcept;
    void setInharmonicity (float newInharmonicity) noexcept;
    /** Both at once, working the partials out once: the same as the two setters in a row. */
    void setFrequencyAndInharmonicity (float newFrequency, float newInharmonicity) noexcept;
    void setGain (int partial, float gain) noexcept;
    /** All four gains, normalising once: the same as setGain for each partial in turn. Inline
        while every gain holds (compared as setGain compares), as held settings do block after
        block. */
    void setGains (const std::array<float, numPartials>& newGains) noexcept
    {
       #if SHARDEX_OSCILLATOR_GAINS_IN_SSE2
        if (_mm_movemask_ps (_mm_cmpeq_ps (_mm_loadu_ps (newGains.data()), _mm_loadu_ps (gains.data()))) == 0xf)
            return;
       #endif

        takeGains (newGains);
    }
    void setSampleRate (float newSampleRate) noexcept;

    /** Writes numSamples samples and advances the phases by as many. */
    void renderBlock (float* out, int numSamples) noexcept;

    /** The same, and into partnerOut what partner's renderBlock would write, given the same
        phases and settings as this one: its own table read at this one's phases. A sine and
        a cosine carrier so share the phase and settings work; partner ends level with this
        one. A null partner renders this oscillator alone. */
    void renderBlock (float* out, HarmonicOscillator* partner, float* partnerOut, int numSamples) noexcept;

    /** Advances the phases by one sample and returns that sample. */
    float renderSample() noexcept;


    /** Settings that move from sample to sample, one value per sample; a null array holds
        that setting where it is. */
    struct MovingSettings
    {
        std::array<const float*, numPartials> gains {};
        const float* frequencies = nullptr;
        const float* inharmonicities = nullptr;

        /** Whether the same settings move, through the same bits, over numSamples samples. */
        bool isAlike (const MovingSettings& other, int numSamples) const noexcept;
    };

    /** Renders numSamples samples, taking the moving settings before each one, as setGains,
        setFrequencyAndInharmonicity and renderSample in a row would. A partner in the same
        state renders along as with renderBlock, and ends level with this oscillator. */
    void renderWithMovingSettings (const MovingSettings& settings, float* out, HarmonicOscillator* partner,
                                   float* partnerOut, int numSamples) noexcept;

    /** Whether this oscillator reads the same table and holds the same phases and settings
        as other, to the bit: given the same settings at the same samples, the two render the
        same numbers and stay level. */
    bool isLevelWith (const HarmonicOscillator& other) const noexcept;

    /** Takes over another oscillator's phases and settings (not its table), as if it had
        rendered along: what a rendered block leaves a partner with. */
    void followState (const HarmonicOscillator& leader) noexcept;

    float getFrequency() const noexcept { return frequency; }
    float getInharmonicity() const noexcept { return inharmonicity; }
    float getSampleRate() const noexcept { return sampleRate; }
    float getGain (int partial) const noexcept { return gains[(size_t) partial]; }
    float getNormalisation() const noexcept { return normalisation; }
    double getIncrement (int partial) const noexcept { return increments[(size_t) partial]; }

    /** Frequency in hertz of each partial for a fundamental and an inharmonicity. */
    static float partialFrequency (int partial, float fundamental, float inharmonicity) noexcept;

    /** Each partial's frequency over the fundamental's (partialFrequency is this times the
        fundamental, to the bit). */
    static float partialRatio (int partial, float inharmonicity) noexcept;

    /** Table read positions, kept in [0, tableSize). The owner may copy them between
        oscillators so that two channels start in phase. */
    std::array<double, numPartials> phases {};

private:
    void takeGains (const std::array<float, numPartials>& newGains) noexcept;
    void updateRatios() noexcept;
    double incrementFor (float ratio) const noexcept;
    void updateIncrements() noexcept;
    void updateRatiosAndIncrements() noexcept;
    /** partnerOut, unless null, takes the other table's reading. */
    void renderPiece (float* out, float* partnerOut, int numSamples) noexcept;

    /** A partial's turn from sample to sample: by one to four samples in double precision (to
        set four consecutive samples going) and by four in single precision (the step of a
        run), worked out for one increment. */
    struct Rotation
    {
        double increment = std::numeric_limits<double>::quiet_NaN();   // none yet
        std::array<double, 4> cosines {}, sines {};
        float cosineOfFour = 1.0f, sineOfFour = 0.0f;
    };

    const Rotation& rotationFor (int partial) noexcept;
    /** One run of moving gains into runGains (a column of runLength per partial) and their
        normalisations, taken as setGains takes them; returns which partials the run hears. */
    std::array<bool, numPartials> takeRunGains (const MovingSettings& settings, int start, int n, float* runGains,
                                                float* runNormalisations) noexcept;
    /** One run's increments into runIncrements (a row of four per sample), taking moving
        frequencies and inharmonicities as setFrequencyAndInharmonicity takes them; returns
        whether all lie within one period either way. */
    bool takeRunIncrements (const MovingSettings& settings, int start, int n, double* runIncrements) noexcept;
    float readTable (double phase) const noexcept;

    Table kind;
    std::array<float, tableSize + 1> table {};
    std::array<Rotation, numPartials> rotations {};
    std::array<float, numPartials> gains {};
    std::array<double, numPartials> increments {};
    // Depend on the inharmonicity alone, so a moving frequency does not recompute them.
    std::array<float, numPartials> ratios {};
    float inharmonicity = 0.0f;
    float frequency = 0.0f;
    float sampleRate = 0.0f;
    float normalisation = 1.0f;
    int pieceSize = 512;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarmonicOscillator)
};
