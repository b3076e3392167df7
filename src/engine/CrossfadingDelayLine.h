#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <type_traits>
#include <vector>

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define SHARDEX_DELAY_LINE_SSE2 1
 #include <emmintrin.h>
#else
 #define SHARDEX_DELAY_LINE_SSE2 0
#endif

/**
    A fractional delay line whose delay never jumps: a new delay crossfades linearly from the
    old read position to the new one over `fadeLength` samples. A delay asked for during a fade
    waits as the one pending value (a later request replaces it) and starts when the fade ends.

    Per sample the owner reads first, then writes, so a delay of d returns the sample written
    d samples ago. All storage is allocated at construction; nothing allocates afterwards.

    Clearing is lazy, so it costs about what the delay in use does rather than the whole
    capacity (a comb's line holds 1.5 MB): clear zeroes only the stretch behind the write
    position that the reads can reach, and every later delay change zeroes what its reads
    will reach and no write has filled since. Reads see exactly what a full clear would give.
*/
class CrossfadingDelayLine
{
public:
    CrossfadingDelayLine (int numChannels, int capacityInSamples);

    void setFadeLength (int samples) noexcept
    {
        fadeLength = juce::jmax (1, samples);
        // counter / length is then exactly counter times the inverse.
        fadeStep = juce::isPowerOfTwo (fadeLength) ? 1.0f / (float) fadeLength : 0.0f;
    }
    int getFadeLength() const noexcept { return fadeLength; }
    int getCapacity() const noexcept { return capacity; }

    /** Delay in samples, within 0 to the capacity. */
    void setDelay (int channel, float delayInSamples) noexcept
    {
        jassert (juce::isPositiveAndBelow (channel, numChannels));
        auto& state = channels[(size_t) channel];
        delayInSamples = limitDelay (delayInSamples);

        // Asked back to where a running fade goes: the latest request wins over a pending one.
        // A modulated owner asks for the same delay every sample, so this stays inline.
        if (delayInSamples == state.targetDelay)
            state.pending = false;
        else
            changeDelay (channel, state, delayInSamples);
    }

    /** Advances the read positions and returns the delayed sample, `extraDelay` (0 to below 1)
        further back by linear interpolation. */
    float readSample (int channel, float extraDelay) noexcept
    {
        jassert (juce::isPositiveAndBelow (channel, numChannels));
        auto& state = channels[(size_t) channel];
        const auto* data = buffer.getReadPointer (channel);
        state.readPosition = wrap (state.readPosition + 1);

        const auto interpolation = interpolationFor (extraDelay + residue);

        if (interpolation.whole > 1)
            ensureReachable (channel, interpolation.whole);

        if (state.stable)
            return tap (data, state.readPosition, interpolation);

        state.newReadPosition = wrap (state.newReadPosition + 1);

        const auto w = fadeWeight (state.fadeCounter);
        const auto value = (1.0f - w) * tap (data, state.readPosition, interpolation)
                         + w * tap (data, state.newReadPosition, interpolation);

        if (++state.fadeCounter >= fadeLength)
            endFade (channel, state);

        return value;
    }

    void writeSample (int channel, float sample) noexcept
    {
        jassert (juce::isPositiveAndBelow (channel, numChannels));
        auto& state = channels[(size_t) channel];
        state.writePosition = wrap (state.writePosition + 1);
        buffer.getWritePointer (channel)[state.writePosition] = sample;
        bufferIsClear = false;

        if (state.cleanBehind < capacity)
            ++state.cleanBehind;
    }

    /** Runs a block through the line in place, the same as per sample `readSample (channel,
        extraDelay)`, then `y = feedback (input, delayed)`, then `writeSample (channel, y)`, with
        y as the output. Between fades the read and the write run as a tight loop with the
        interpolation worked out once. `feedback` must not change the delay line. */
    template <typename Feedback>
    void process (int channel, float extraDelay, float* samples, int numSamples, Feedback&& feedback) noexcept
    {
        jassert (juce::isPositiveAndBelow (channel, numChannels));
        auto& state = channels[(size_t) channel];
        const auto i = processFading (channel, extraDelay, samples, numSamples, feedback);

        if (i >= numSamples)
            return;

        auto* data = buffer.getWritePointer (channel);
        auto* x = samples + i;
        const auto n = numSamples - i;
        const auto interpolation = interpolationFor (extraDelay + residue);

        if (interpolation.whole > 1)
            ensureReachable (channel, interpolation.whole);

        auto r = state.readPosition;
        auto w = state.writePosition;

        if (interpolation.exact)
        {
            for (int k = 0; k < n; ++k)
            {
                r = wrap (r + 1);
                const auto y = feedback (x[k], data[r]);
                w = wrap (w + 1);
                data[w] = y;
                x[k] = y;
            }
        }
        else
        {
            // As in tap(): the older sample sits one before the newer, so each sample's newer
            // index is the last one's plus one.
            const auto fraction = interpolation.fraction;
            auto i0 = wrapBothWays (r - interpolation.whole);

            for (int k = 0; k < n; ++k)
            {
                const auto i1 = i0;
                i0 = wrap (i0 + 1);
                const auto y = feedback (x[k], data[i0] + (data[i1] - data[i0]) * fraction);
                w = wrap (w + 1);
                data[w] = y;
                x[k] = y;
            }

            r = wrapBothWays (i0 + interpolation.whole);
        }

        endStableRun (state, r, w, n);
    }

   #if SHARDEX_DELAY_LINE_SSE2
    /** process, for a feedback that also takes four samples at once: `feedbackFour (x, delayed)`
        on SSE2 vectors, each lane with the operations of `feedback` in their order. Between
        fades, where every read of four samples in a row lies behind the writes of those four
        (a delay of four samples or more), they run side by side; elsewhere, and at the line's
        wrap, sample by sample. The same output and line as process, to the bit. */
    template <typename Feedback, typename FeedbackFour>
    void processFourAtATime (int channel, float extraDelay, float* samples, int numSamples, Feedback&& feedback,
                             FeedbackFour&& feedbackFour) noexcept
    {
        jassert (juce::isPositiveAndBelow (channel, numChannels));
        auto& state = channels[(size_t) channel];
        const auto i = processFading (channel, extraDelay, samples, numSamples, feedback);

        if (i >= numSamples)
            return;

        const auto interpolation = interpolationFor (extraDelay + residue);
        // The newest sample a read takes was written this many samples before it, the older
        // tap one more; neither may be one of the three written just before.
        auto lag = wrapBothWays (state.writePosition - state.readPosition) + interpolation.whole;
        lag = lag < 0 ? lag + capacity : (lag >= capacity ? lag - capacity : lag);

        if (lag < 4 || lag > capacity - 1)
        {
            process (channel, extraDelay, samples + i, numSamples - i, feedback);
            return;
        }

        if (interpolation.whole > 1)
            ensureReachable (channel, interpolation.whole);

        auto* data = buffer.getWritePointer (channel);
        auto* x = samples + i;
        const auto n = numSamples - i;
        auto r = state.readPosition;
        auto w = state.writePosition;
        int k = 0;

        if (interpolation.exact)
        {
            while (k < n)
            {
                if (k + 4 <= n && r + 4 < capacity && w + 4 < capacity)
                {
                    const auto y = feedbackFour (_mm_loadu_ps (x + k), _mm_loadu_ps (data + r + 1));
                    _mm_storeu_ps (data + w + 1, y);
                    _mm_storeu_ps (x + k, y);
                    r += 4;
                    w += 4;
                    k += 4;
                    continue;
                }

                r = wrap (r + 1);
                const auto y = feedback (x[k], data[r]);
                w = wrap (w + 1);
                data[w] = y;
                x[k++] = y;
            }
        }
        else
        {
            const auto fraction = interpolation.fraction;
            const auto fractions = _mm_set1_ps (fraction);
            auto i0 = wrapBothWays (r - interpolation.whole);

            while (k < n)
            {
                // Each sample's older tap is the last one's newer: i0 .. i0 + 3 and the four after.
                if (k + 4 <= n && i0 + 4 < capacity && w + 4 < capacity)
                {
                    const auto older = _mm_loadu_ps (data + i0), newer = _mm_loadu_ps (data + i0 + 1);
                    const auto delayed = _mm_add_ps (newer, _mm_mul_ps (_mm_sub_ps (older, newer), fractions));
                    const auto y = feedbackFour (_mm_loadu_ps (x + k), delayed);
                    _mm_storeu_ps (data + w + 1, y);
                    _mm_storeu_ps (x + k, y);
                    i0 += 4;
                    w += 4;
                    k += 4;
                    continue;
                }

                const auto i1 = i0;
                i0 = wrap (i0 + 1);
                const auto y = feedback (x[k], data[i0] + (data[i1] - data[i0]) * fraction);
                w = wrap (w + 1);
                data[w] = y;
                x[k++] = y;
            }

            r = wrapBothWays (i0 + interpolation.whole);
        }

        endStableRun (state, r, w, n);
    }
   #endif

    /** For processMoving: no four-lane form of the feedback. */
    struct NoFourAtATime {};

    /** Runs a block through the line in place where the delay may change every sample: the
        same as per sample `setDelay (channel, delays[i])`, `readSample (channel, extraDelays[i])`,
        then `y = feedback (i, input, delayed)` and `writeSample (channel, y)`, with y as the
        output. Asking for the delay asked for last changes nothing, so only a change is taken
        to setDelay; the reads and writes run with the positions held in locals, a fade's two
        taps side by side. `feedback` must not change the delay line.

        With SSE2, `feedbackFour (i, x, delayed)` may take four samples i ... i + 3 at once as
        vectors, each lane with the operations of `feedback` in their order: where the reads
        of four samples in a row take one stored sample and the one before it, none of them
        written by the four, and no new delay, fade end or wrap of the storage falls among
        them, they run side by side. The same output and line as without it, to the bit. */
    template <typename Feedback, typename FeedbackFour = NoFourAtATime>
    void processMoving (int channel, const float* delays, const float* extraDelays, float* samples, int numSamples,
                        Feedback&& feedback, FeedbackFour&& feedbackFour = {}) noexcept
    {
        jassert (juce::isPositiveAndBelow (channel, numChannels));
        auto& state = channels[(size_t) channel];
        Run run { delays, extraDelays, samples, state.pending ? state.pendingDelay : state.targetDelay };

        for (int i = 0; i < numSamples;)
        {
            if (delays[i] != run.asked)
            {
                run.asked = delays[i];
                setDelay (channel, run.asked);
            }

            // A stable stretch lasts until the delay asked for changes, a fading one until the
            // fade ends; the first sample's request was taken above.
            auto end = i + 1;

            if (state.stable)
            {
                while (end < numSamples && delays[end] == run.asked)
                    ++end;
            }
            else
            {
                end = juce::jmin (numSamples, i + fadeLength - state.fadeCounter);
            }

            const auto adjacent = readsAdjacent (extraDelays + i, end - i);

            if (state.stable)
            {
                if (adjacent)
                    runStretch<false, true> (channel, state, run, i, end, feedback, feedbackFour);
                else
                    runStretch<false, false> (channel, state, run, i, end, feedback, feedbackFour);
            }
            else
            {
                if (adjacent)
                    runStretch<true, true> (channel, state, run, i, end, feedback, feedbackFour);
                else
                    runStretch<true, false> (channel, state, run, i, end, feedback, feedbackFour);
            }

            i = end;
        }
    }

    /** From now on the line reads as if every stored sample were zero (nothing is done when
        nothing was written since the last clear); positions and any running fade stay as they
        are. Zeroes only what the current delays can reach: see the class comment. */
    void clear() noexcept;
    bool isClear() const noexcept { return bufferIsClear; }

    /** Samples behind the write position (the newest included) that read as they should:
        written, or zeroed, since the last clear. The capacity once every sample is. */
    int getCleanSpan (int channel) const noexcept { return channels[(size_t) channel].cleanBehind; }

    float getTargetDelay (int channel) const noexcept { return channels[(size_t) channel].targetDelay; }
    float getDelayInEffect (int channel) const noexcept { return channels[(size_t) channel].delayInEffect; }
    bool isStable (int channel) const noexcept { return channels[(size_t) channel].stable; }
    bool hasPendingDelay (int channel) const noexcept { return channels[(size_t) channel].pending; }
    int getFadeCounter (int channel) const noexcept { return channels[(size_t) channel].fadeCounter; }
    int getWritePosition (int channel) const noexcept { return channels[(size_t) channel].writePosition; }
    int getReadPosition (int channel) const noexcept { return channels[(size_t) channel].readPosition; }

private:
    struct ChannelState
    {
        float delayInEffect = 0.0f;
        float targetDelay = 0.0f;
        float pendingDelay = 0.0f;
        bool pending = false;
        bool stable = false;
        int writePosition = 0;
        int readPosition = 0;
        int newReadPosition = 0;
        int fadeCounter = 0;
        int cleanBehind = 0;  // see getCleanSpan
    };

    /** The start of a block that falls in a fade, sample by sample as process describes it;
        returns how many samples that was. Only setDelay starts a fade, and it is not called
        from here: once stable, the rest of the block is. */
    template <typename Feedback>
    int processFading (int channel, float extraDelay, float* samples, int numSamples, Feedback& feedback) noexcept
    {
        const auto& state = channels[(size_t) channel];
        int i = 0;

        for (; i < numSamples && ! state.stable; ++i)
        {
            const auto y = feedback (samples[i], readSample (channel, extraDelay));
            writeSample (channel, y);
            samples[i] = y;
        }

        return i;
    }

    /** Keeps where a stable run of n samples left the read and write positions. */
    void endStableRun (ChannelState& state, int readPosition, int writePosition, int n) noexcept
    {
        state.readPosition = readPosition;
        state.writePosition = writePosition;
        state.cleanBehind = juce::jmin (capacity, state.cleanBehind + n);
        bufferIsClear = false;
    }

    /** What processMoving works through, and the delay it asked for last. */
    struct Run
    {
        const float* delays;
        const float* extraDelays;
        float* samples;
        float asked;
    };

    /** True when every read of a stretch with these extra delays interpolates between a read
        position and the sample before it (or takes the position's sample as it is). */
    bool readsAdjacent (const float* extraDelays, int count) const noexcept
    {
        if ((float) (capacity - 2) < 1.0f)
            return false;

        // Both comparisons every sample, so that the loop vectorises.
        int inside = 1;

        for (int k = 0; k < count; ++k)
        {
            const auto delay = extraDelays[k] + residue;
            inside &= (int) (delay >= 0.0f) & (int) (delay < 1.0f);
        }

        return inside != 0;
    }

    /** Samples begin to end of a processMoving run, with no new delay taken but, while fading,
        as the pending one. With `adjacent` (see readsAdjacent) a tap's older sample is the read
        position of the sample before. */
    template <bool fading, bool adjacent, typename Feedback, typename FeedbackFour>
    void runStretch (int channel, ChannelState& state, Run& run, int begin, int end, Feedback& feedback,
                     [[maybe_unused]] FeedbackFour& feedbackFour) noexcept
    {
        auto* data = buffer.getWritePointer (channel);
        auto r = state.readPosition;
        auto next = state.newReadPosition;
        auto w = state.writePosition;
        auto counter = state.fadeCounter;
        auto clean = state.cleanBehind;
        const auto offset = residue;

        // The rare calls that need the channel's state see it as readSample has it.
        auto store = [&]
        {
            state.readPosition = r;
            state.newReadPosition = next;
            state.writePosition = w;
            state.fadeCounter = counter;
            state.cleanBehind = clean;
        };

        for (int k = begin; k < end; ++k)
        {
           #if SHARDEX_DELAY_LINE_SSE2
            if constexpr (adjacent && ! std::is_same_v<std::decay_t<FeedbackFour>, NoFourAtATime>)
            {
                // Four samples side by side while they fit, with the loop's variables moved on
                // as the four scalar passes would leave them.
                const auto fourEnd = fourAtATimeEnd<fading> (k, end, r, next, w, counter);

                while (k + 4 <= fourEnd && (! fading || sameDelayAsked (run, k)))
                {
                    const auto fractions = _mm_add_ps (_mm_loadu_ps (run.extraDelays + k), _mm_set1_ps (offset));
                    auto delayed = adjacentTapFour (data, r, fractions);

                    if constexpr (fading)
                    {
                        const auto counters = _mm_cvtepi32_ps (_mm_add_epi32 (_mm_set1_epi32 (counter), _mm_setr_epi32 (0, 1, 2, 3)));
                        const auto weights = fadeStep > 0.0f ? _mm_mul_ps (counters, _mm_set1_ps (fadeStep))
                                                             : _mm_div_ps (counters, _mm_set1_ps ((float) fadeLength));
                        delayed = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (_mm_set1_ps (1.0f), weights), delayed),
                                              _mm_mul_ps (weights, adjacentTapFour (data, next, fractions)));
                        next += 4;
                        counter += 4;
                    }

                    const auto y = feedbackFour (k, _mm_loadu_ps (run.samples + k), delayed);
                    _mm_storeu_ps (data + w + 1, y);
                    _mm_storeu_ps (run.samples + k, y);
                    r += 4;
                    w += 4;
                    clean = juce::jmin (capacity, clean + 4);
                    k += 4;
                }

                if (k >= end)
                    break;
            }
           #endif

            // Inside a fade a new request waits as the pending one, as in setDelay.
            if (fading && run.delays[k] != run.asked)
            {
                run.asked = run.delays[k];
                const auto limited = limitDelay (run.asked);
                state.pending = limited != state.targetDelay;
                state.pendingDelay = state.pending ? limited : state.pendingDelay;
            }

            const auto before = r;
            r = wrap (r + 1);
            float delayed;

            if constexpr (adjacent)
            {
                // interpolationFor and tap, for a delay of 0 to below 1.
                const auto fraction = run.extraDelays[k] + offset;
                auto adjacentTap = [&] (int position, int older)
                {
                    return fraction == 0.0f ? data[position] : data[position] + (data[older] - data[position]) * fraction;
                };

                if constexpr (fading)
                {
                    const auto nextBefore = next;
                    next = wrap (next + 1);
                    const auto weight = fadeWeight (counter);
                    delayed = (1.0f - weight) * adjacentTap (r, before) + weight * adjacentTap (next, nextBefore);
                }
                else
                {
                    delayed = adjacentTap (r, before);
                }
            }
            else
            {
                const auto interpolation = interpolationFor (run.extraDelays[k] + offset);

                if (interpolation.whole > 1)
                {
                    store();
                    ensureReachable (channel, interpolation.whole);
                    clean = state.cleanBehind;
                }

                if constexpr (fading)
                {
                    next = wrap (next + 1);
                    const auto weight = fadeWeight (counter);
                    delayed = (1.0f - weight) * tap (data, r, interpolation) + weight * tap (data, next, interpolation);
                }
                else
                {
                    delayed = tap (data, r, interpolation);
                }
            }

            // The last sample of the fade: end it before the write, as readSample does.
            if (fading && ++counter >= fadeLength)
            {
                store();
                endFade (channel, state);
                r = state.readPosition;
                next = state.newReadPosition;
                counter = state.fadeCounter;
                clean = state.cleanBehind;
            }

            const auto y = feedback (k, run.samples[k], delayed);
            w = wrap (w + 1);
            data[w] = y;
            run.samples[k] = y;

            if (clean < capacity)
                ++clean;
        }

        store();
        bufferIsClear = false;
    }

   #if SHARDEX_DELAY_LINE_SSE2
    /** Up to where, from k, runStretch can take four samples side by side: inside the stretch,
        before any position wraps round the storage and before a fade's last sample, and only
        where no read of four in a row takes a sample that one before it in the four writes
        (each read position at least four behind the write position). k where none can. */
    template <bool fading>
    int fourAtATimeEnd (int k, int end, int r, int next, int w, int counter) const noexcept
    {
        if (wrapBothWays (w - r) < 4 || (fading && wrapBothWays (w - next) < 4))
            return k;

        auto room = juce::jmin (capacity - 1 - r, capacity - 1 - w);

        if constexpr (fading)
            room = juce::jmin (room, capacity - 1 - next, fadeLength - 1 - counter);

        return k + juce::jmax (0, juce::jmin (end - k, room));
    }

    /** Whether the four samples from k ask for the delay asked for last: none starts a request. */
    static bool sameDelayAsked (const Run& run, int k) noexcept
    {
        return _mm_movemask_ps (_mm_cmpneq_ps (_mm_loadu_ps (run.delays + k), _mm_set1_ps (run.asked))) == 0;
    }

    /** runStretch's adjacent tap for four reads in a row from just after `before`: each the
        stored sample, or with a fraction other than 0 the sample before it mixed in. */
    static __m128 adjacentTapFour (const float* data, int before, __m128 fractions) noexcept
    {
        const auto older = _mm_loadu_ps (data + before), newer = _mm_loadu_ps (data + before + 1);
        const auto mixed = _mm_add_ps (newer, _mm_mul_ps (_mm_sub_ps (older, newer), fractions));
        const auto exact = _mm_cmpeq_ps (fractions, _mm_setzero_ps());
        return _mm_or_ps (_mm_and_ps (exact, newer), _mm_andnot_ps (exact, mixed));
    }
   #endif

    void changeDelay (int channel, ChannelState& state, float delayInSamples) noexcept;
    void startFade (int channel, ChannelState& state, float delayInSamples, bool readPositionsAdvanced) noexcept;
    void endFade (int channel, ChannelState& state) noexcept;

    /** Makes the samples that reads from the channel's read positions can reach, interpolation
        `extraWhole` samples further back included, read as cleared where nothing was written
        since the last clear. */
    void ensureReachable (int channel, int extraWhole) noexcept;
    /** Zeroes from the clean span's end until `span` samples behind the write position are clean. */
    void extendCleanSpan (int channel, int span) noexcept;

    float limitDelay (float delayInSamples) const noexcept
    {
        if (! (delayInSamples > 0.0f))
            return 0.0f;

        return delayInSamples > (float) capacity ? (float) capacity : delayInSamples;
    }

    /** The weight of the new read position after `counter` samples of a fade. */
    float fadeWeight (int counter) const noexcept
    {
        return fadeStep > 0.0f ? (float) counter * fadeStep : (float) counter / (float) fadeLength;
    }

    int wrap (int position) const noexcept { return position >= capacity ? position - capacity : position; }

    int wrapBothWays (int position) const noexcept
    {
        if (position < 0)
            return position + capacity;

        return position >= capacity ? position - capacity : position;
    }

    /** How a read `delay` samples further back than a position interpolates: an exact delay
        of 0 takes the stored sample as it is. */
    struct Interpolation
    {
        bool exact = true;
        int whole = 0;
        float fraction = 0.0f;
    };

    Interpolation interpolationFor (float delay) const noexcept
    {
        if (delay == 0.0f)
            return {};

        // Keeps every index inside the buffer whatever the caller passes, NaN included.
        if (! (delay > -1.0f))
            delay = -1.0f;
        else if ((float) (capacity - 2) < delay)
            delay = (float) (capacity - 2);

        // floor, by truncation: the delay lies within -1 ... capacity - 2 here.
        auto whole = (int) delay;

        if ((float) whole > delay)
            --whole;

        return { false, whole, delay - (float) whole };
    }

    float tap (const float* data, int position, Interpolation interpolation) const noexcept
    {
        if (interpolation.exact)
            return data[position];

        const auto i0 = wrapBothWays (position - interpolation.whole);
        const auto i1 = i0 == 0 ? capacity - 1 : i0 - 1;
        return data[i0] + (data[i1] - data[i0]) * interpolation.fraction;
    }

    const int numChannels;
    const int capacity;
    std::vector<ChannelState> channels;
    juce::AudioBuffer<float> buffer;
    bool bufferIsClear = true;
    int fadeLength = 256;
    float fadeStep = 1.0f / 256.0f; // see setFadeLength
    float residue = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrossfadingDelayLine)
};
