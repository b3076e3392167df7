#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cmath>

namespace qz
{
/** One note value a synced source can run at: numerator / denominator whole notes. */
struct SyncedPeriod
{
    int numerator, denominator;
    const char* label;
};

/** Plain, dotted and triplet values from 16 whole notes down to a 64th. Pairs are kept as
    written (2/12 is not reduced): lookups compare them field by field. */
extern const std::array<SyncedPeriod, 33> syncedPeriodTable;

/** The table's labels in index order: the texts of the "SyncedPeriod" parameters. */
juce::StringArray getSyncedPeriodLabels();

/** The table index of a pair, for writing a SyncedPeriod parameter back; 19 ("1/4") when the
    pair is not in the table. */
float findSyncedPeriodIndex (int numerator, int denominator);

/**
    What the synced sources need of the host's transport. Starts at the values JUCE assumes
    without a play head (120 bpm, 4/4, stopped); fields the host does not report keep their
    last values.
*/
struct HostPosition
{
    double bpm = 120.0;
    int timeSigNumerator = 4;
    int timeSigDenominator = 4;
    double ppqPosition = 0.0;
    bool isPlaying = false;
    double sampleRate = 0.0;  // the source's, to move the position on within a host block

    /** Takes what the play head reports now, moved on by samplesIntoHostBlock when the
        block being processed is a later piece of the host's block. Audio thread only: hosts
        guarantee the play head only during a processing call. */
    void updateFrom (juce::AudioPlayHead* playHead, int samplesIntoHostBlock) noexcept;

    /** The same, from a position the processor read of the play head for this host block (none
        without a play head, every block: decided without a call). */
    void updateFrom (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                     int samplesIntoHostBlock) noexcept
    {
        if (position.hasValue())
            takeReported (*position, samplesIntoHostBlock);
    }

    /** updateFrom's work once there is a position. */
    void takeReported (const juce::AudioPlayHead::PositionInfo& position, int samplesIntoHostBlock) noexcept;

    /** Where the position lies within a cycle of that many beats: the fraction of the cycles
        so far, truncated toward zero, so it is negative before the song's start. */
    double getPhaseInCycle (double beatsPerCycle) const noexcept
    {
        const auto cycles = ppqPosition / beatsPerCycle;
        return cycles - std::trunc (cycles);
    }
};

/**
    The rate of one channel of an LFO or step sequencer: a free rate in hertz, or a note value
    at the host's tempo.

    Every field is atomic: parameter notifications write it on whatever thread changes a
    parameter while the audio thread reads and writes it. No lock is taken.
*/
class SyncedRate
{
public:
    /** Cycles per second of numerator / denominator whole notes, a whole note lasting
        timeSigDenominator beats at bpm. */
    static float computeRate (int numerator, int denominator, int timeSigDenominator, double bpm) noexcept;

    /** Switches between free and synced keeping the speed: to free at the synced speed
        (clipped to 0..20 Hz), to synced at the nearest table period. Returns false, changing
        nothing, when already in that mode. */
    bool setSynced (bool shouldBeSynced) noexcept;

    /** While synced, follows the host's tempo and time-signature denominator. */
    void refreshFromHost (const HostPosition& position) noexcept;

    /** Takes the host's tempo without recomputing the rate (when the source is prepared). */
    void setHostTempo (const HostPosition& position) noexcept;

    /** While synced, selects the table row nearest to a (possibly modulated) SyncedPeriod
        value; an index outside the table means "1/4". */
    void setPeriodFromIndex (float value) noexcept;

    /** While free, takes a FreeRate value. Inline: every block of every free source. */
    void setFreeRate (float hz) noexcept
    {
        if (! synced.load() && hz != rateHz.load())
            rateHz.exchange (hz);
    }

    /** Takes a value of the rate parameter in use: SyncedPeriod when synced, else FreeRate. */
    void setFromRateParameter (bool syncedPeriodInUse, float value) noexcept
    {
        if (syncedPeriodInUse)
            setPeriodFromIndex (value);
        else
            setFreeRate (value);
    }

    /** Length of one period in the host's beats. */
    float getBeatsPerPeriod() const noexcept;

    bool isSynced() const noexcept { return synced.load(); }
    float getRateHz() const noexcept { return rateHz.load(); }
    int getNumerator() const noexcept { return numerator.load(); }
    int getDenominator() const noexcept { return denominator.load(); }

private:
    void recompute() noexcept;

    std::atomic<bool> synced { false };
    std::atomic<int> numerator { 1 };
    std::atomic<int> denominator { 1 };
    std::atomic<double> bpm { 10.0 };
    std::atomic<int> timeSigDenominator { 1 };
    std::atomic<float> rateHz { 0.0f };
};
}
