#pragma once

#include "core/state/IntArrayStateManager.h"

#include <atomic>
#include <cstdint>

namespace qz
{
/** The process blocks' ids, as orders, states and presets store them. */
namespace ProcessBlock
{
enum Id : int
{
    bitCrusher = 0,
    frequencyProcessor = 1,
    waveCrusher = 2,
    count = 3
};
}

/**
    The order in which the three process blocks run (see ProcessBlock), saved as the
    "processBlocks" piece.

    The editor's reorder and state loads change it under `lock`; each change is then
    published as one packed word, which the audio thread reads without waiting.
*/
class ProcessOrder
{
public:
    static constexpr int maxEntries = 8;

    /** A copy of the order as the audio thread sees it. */
    struct Snapshot
    {
        int ids[maxEntries] {};
        int size = 0;
    };

    ProcessOrder();

    /** Replaces the order (the editor's reorder, a loaded order) when the ids that name a
        block name each one exactly once, and keeps those ids only; anything else is refused
        and changes nothing. Any thread but the audio thread: the editor reorders on the
        message thread, a host restores its state on its own. */
    bool set (const juce::Array<int>& newOrder);
    juce::Array<int> get() const;

    /** The last published order. Any thread: no lock, no allocation (the audio thread reads
        it every block). */
    Snapshot snapshot() const noexcept;

    corvel::PresetStateManager& getState() noexcept { return state; }
    juce::CriticalSection& getLock() noexcept { return lock; }

private:
    /** Reads and writes through a scratch list, so a loaded list replaces the order whole,
        through set(). */
    class State : public corvel::IntArrayStateManager
    {
    public:
        /** A loaded list is judged whole (ids that name no block dropped, then each block
            exactly once), so it may hold more than the blocks; never more than this. */
        static constexpr int maxLoadedIds = 64;

        explicit State (ProcessOrder& owner);
        void saveState (juce::XmlElement& element) override;
        void loadState (const juce::XmlElement& element) override;

    private:
        ProcessOrder& order;
        juce::Array<int> scratch;
    };

    /** The ids that name a block, in their order. */
    static juce::Array<int> onlyBlockIds (const juce::Array<int>& ids);
    /** True when the ids that name a block name each one exactly once. */
    static bool isPermutationOfTheBlocks (const juce::Array<int>& ids);

    void publish();

    mutable juce::CriticalSection lock;
    juce::Array<int> processOrder;
    State state { *this };  // after processOrder, which it reads
    std::atomic<std::uint64_t> packed { 0 };
};
}
