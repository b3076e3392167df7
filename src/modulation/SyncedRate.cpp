/*
 * Converts between a note value from the period table and hertz at the host's tempo. HostPosition
 * gathers tempo, time signature and song position from the play head, and keeps its last values
 * for fields that are missing or not finite. SyncedRate holds one channel's mode, pair, tempo and
 * time-signature denominator. It recomputes its hertz rate whenever one of these changes while
 * synced, and setSynced carries the speed across a mode switch.
 */
#include "modulation/SyncedRate.h"

namespace qz
{
const std::array<SyncedPeriod, 33> syncedPeriodTable { {
    { 24, 1, "16/1d" }, { 16, 1, "16/1" }, { 32, 3, "16/1T" },
    { 12, 1, "8/1d" },  { 8, 1, "8/1" },   { 16, 3, "8/1T" },
    { 6, 1, "4/1d" },   { 4, 1, "4/1" },   { 8, 3, "4/1T" },
    { 3, 1, "2/1d" },   { 2, 1, "2/1" },   { 4, 3, "2/1T" },
    { 3, 2, "1/1d" },   { 1, 1, "1/1" },   { 2, 3, "1/1T" },
    { 3, 4, "1/2d" },   { 1, 2, "1/2" },   { 1, 3, "1/2T" },
    { 3, 8, "1/4d" },   { 1, 4, "1/4" },   { 2, 12, "1/4T" },
    { 3, 16, "1/8d" },  { 1, 8, "1/8" },   { 2, 24, "1/8T" },
    { 3, 32, "1/16d" }, { 1, 16, "1/16" }, { 2, 48, "1/16T" },
    { 3, 64, "1/32d" }, { 1, 32, "1/32" }, { 1, 48, "1/32T" },
    { 3, 128, "1/64d" }, { 1, 64, "1/64" }, { 1, 96, "1/64T" },
} };

namespace
{
// Index of the {1, 4, "1/4"} row, the fallback for pairs not in the table.
constexpr int quarterNoteIndex = 19;
constexpr float maxFreeRate = 20.0f;
constexpr float slowestRateForSearch = 0.00001f;

// Tempos below 10 bpm are raised to 10, the same as a fresh SyncedRate's bpm.
double clampTempo (double bpm) noexcept { return juce::jmax (bpm, 10.0); }
int clampTimeSigDenominator (int k) noexcept { return juce::jmax (k, 1); }
}

juce::StringArray getSyncedPeriodLabels()
{
    juce::StringArray labels;

    for (const auto& row : syncedPeriodTable)
        labels.add (row.label);

    return labels;
}

float findSyncedPeriodIndex (int numerator, int denominator)
{
    for (size_t i = 0; i < syncedPeriodTable.size(); ++i)
        if (syncedPeriodTable[i].numerator == numerator && syncedPeriodTable[i].denominator == denominator)
            return (float) i;

    // Fields are compared exactly, so {1, 6} does not find the {2, 12} row and falls back to 19.
    return (float) quarterNoteIndex;
}

//==============================================================================
void HostPosition::updateFrom (juce::AudioPlayHead* playHead, int samplesIntoHostBlock) noexcept
{
    if (playHead != nullptr)
        updateFrom (playHead->getPosition(), samplesIntoHostBlock);
}

void HostPosition::takeReported (const juce::AudioPlayHead::PositionInfo& position, int samplesIntoHostBlock) noexcept
{
    // A host sending garbage must not reach the rate or the phase: keep the last good value.
    if (const auto hostBpm = position.getBpm(); hostBpm.hasValue() && std::isfinite (*hostBpm))
        bpm = *hostBpm;

    if (const auto signature = position.getTimeSignature(); signature.hasValue())
    {
        // The time signature is taken as reported; the denominator is clamped only where a
        // SyncedRate reads it.
        timeSigNumerator = signature->numerator;
        timeSigDenominator = signature->denominator;
    }

    if (const auto ppq = position.getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
    {
        // Example: 256 samples in, at 48000 Hz and 120 bpm, adds 256 / 48000 * 120 / 60 ≈ 0.0107
        // beats. The bpm used is the one just taken above.
        ppqPosition = *ppq;

        // The host's position is its block's first sample; this piece starts later.
        if (samplesIntoHostBlock > 0 && sampleRate > 0.0)
            ppqPosition += (double) samplesIntoHostBlock / sampleRate * bpm / 60.0;
    }

    isPlaying = position.getIsPlaying();
}

//==============================================================================
float SyncedRate::computeRate (int num, int den, int k, double tempo) noexcept
{
    // Example: 1/4 in 4/4 at 120 bpm gives 1 * 4 / 4 = 1 beat per cycle and 0.5 s per beat, so 2
    // Hz.
    const auto wholeNotesInBeats = (float) (num * k) / (float) juce::jmax (den, 1);
    const auto secondsPerBeat = 60.0f / (float) juce::jmax (tempo, 1.0);
    return 1.0f / (wholeNotesInBeats * secondsPerBeat);
}

void SyncedRate::recompute() noexcept
{
    rateHz.exchange (computeRate (numerator.load(), denominator.load(), timeSigDenominator.load(), bpm.load()));
}

bool SyncedRate::setSynced (bool shouldBeSynced) noexcept
{
    if (synced.load() == shouldBeSynced)
        return false;

    synced.exchange (shouldBeSynced);

    if (! shouldBeSynced)
    {
        // The pair is left in place; only the hertz rate carries the speed into free mode.
        const auto rate = computeRate (numerator.load(), denominator.load(), timeSigDenominator.load(), bpm.load());
        rateHz.exchange (juce::jlimit (0.0f, maxFreeRate, rate));
        return true;
    }

    // Example: 2 Hz at 120 bpm in 4/4 targets 0.5 s, which the "1/4" row matches exactly. A rate
    // at or below zero is searched as 0.00001 Hz, a very long period, so the slowest row wins.
    const auto targetPeriod = 1.0 / (double) juce::jmax (rateHz.load(), slowestRateForSearch);
    const auto k = timeSigDenominator.load();
    const auto secondsPerBeat = 60.0 / juce::jmax (bpm.load(), 1.0);
    auto bestDistance = 1000000.0;
    auto best = -1;

    // From the shortest period up, so the higher index wins a tie.
    for (int i = (int) syncedPeriodTable.size() - 1; i >= 0; --i)
    {
        const auto& row = syncedPeriodTable[(size_t) i];
        const auto period = (double) (row.numerator * k) / (double) juce::jmax (row.denominator, 1) * secondsPerBeat;
        const auto distance = std::abs (period - targetPeriod);

        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
    }

    // best stays -1 only if no row comes within 1000000 seconds, and the pair is then kept.
    if (best >= 0)
    {
        numerator.exchange (syncedPeriodTable[(size_t) best].numerator);
        denominator.exchange (syncedPeriodTable[(size_t) best].denominator);
    }

    // The rate is recomputed from the chosen row, so an inexact match moves the speed to the
    // table's value.
    recompute();
    return true;
}

void SyncedRate::refreshFromHost (const HostPosition& position) noexcept
{
    if (! synced.load())
        return;

    // Host values are clamped before comparing, so a tempo that goes from one value below 10 to
    // another still counts as no change.
    const auto newBpm = clampTempo (position.bpm);
    const auto newK = clampTimeSigDenominator (position.timeSigDenominator);
    auto changed = false;

    if (bpm.load() != newBpm)
    {
        bpm.exchange (newBpm);
        changed = true;
    }

    if (timeSigDenominator.load() != newK)
    {
        timeSigDenominator.exchange (newK);
        changed = true;
    }

    if (changed)
        recompute();
}

void SyncedRate::setHostTempo (const HostPosition& position) noexcept
{
    bpm.exchange (clampTempo (position.bpm));
    timeSigDenominator.exchange (clampTimeSigDenominator (position.timeSigDenominator));
}

void SyncedRate::setPeriodFromIndex (float value) noexcept
{
    if (! synced.load())
        return;

    // Halves go to the even index, as the host's rounding of the parameter does.
    const auto index = std::isfinite (value) ? juce::roundToInt (value) : -1;
    // An index of -1 (a NaN or infinite input) or one past the table fails inTable and gives 1/4.
    const auto inTable = index >= 0 && index < (int) syncedPeriodTable.size();
    const auto num = inTable ? syncedPeriodTable[(size_t) index].numerator : 1;
    const auto den = inTable ? syncedPeriodTable[(size_t) index].denominator : 4;

    if (num == numerator.load() && den == denominator.load())
        return;

    numerator.exchange (num);
    denominator.exchange (den);
    recompute();
}

float SyncedRate::getBeatsPerPeriod() const noexcept
{
    // Example: 1/4 in 4/4 gives 1 * 4 / 4 = 1 beat, and "16/1d" gives 24 * 4 / 1 = 96 beats.
    return (float) (numerator.load() * timeSigDenominator.load()) / (float) juce::jmax (denominator.load(), 1);
}
}
