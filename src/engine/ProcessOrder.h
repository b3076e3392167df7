#pragma once

#include "core/IntArrayStateManager.h"

#include <atomic>
#include <cstdint>

namespace qz
{
/**
    The order in which the three process blocks run (ids 0 bit-crusher, 1 frequency
    processor, 2 wave-crusher), saved as the "processBlocks" piece.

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

    /** Replaces the order (the editor's reorder). Message thread. */
    void set (const juce::Array<int>& newOrder);
    juce::Array<int> get() const;

    /** The last published order. Audio thread: no lock, no allocation. */
    Snapshot snapshot() const noexcept;

    corvel::PresetStateManager& getState() noexcept { return state; }
    juce::CriticalSection& getLock() noexcept { return lock; }

private:
    class State : public corvel::IntArrayStateManager
    {
    public:
        explicit State (ProcessOrder& owner);
        void loadState (const juce::XmlElement& element) override;

    private:
        ProcessOrder& order;
    };

    void publish();

    mutable juce::CriticalSection lock;
    juce::Array<int> processOrder;
    State state { *this };
    std::atomic<std::uint64_t> packed { 0 };
};
}
