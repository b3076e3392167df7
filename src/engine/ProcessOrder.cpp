/*
 * Keeps the order of the process blocks. set checks a list, keeps only its block ids under the
 * lock and publishes them as one packed 64-bit word. snapshot unpacks that word without locking,
 * for the audio thread. State saves through a scratch copy of get, and loads by filling a cleared
 * scratch list before handing it to set.
 */
#include "engine/ProcessOrder.h"
#include "core/ThreadRules.h"

namespace qz
{
ProcessOrder::State::State (ProcessOrder& owner)
    : corvel::IntArrayStateManager ("processBlocks", "IntArray", scratch, maxLoadedIds), order (owner)
{
}

void ProcessOrder::State::saveState (juce::XmlElement& element)
{
    scratch = order.get();
    corvel::IntArrayStateManager::saveState (element);
}

void ProcessOrder::State::loadState (const juce::XmlElement& element)
{
    // The base merges into what the list holds: start from nothing to get the element's own.
    scratch.clear();
    corvel::IntArrayStateManager::loadState (element);

    // If set refuses the loaded list, the order stays as it was and the result is ignored.
    order.set (scratch);
}

juce::Array<int> ProcessOrder::onlyBlockIds (const juce::Array<int>& ids)
{
    auto blocks = ids;
    // Drops negative and too-large ids: {2, 7, 0, -1, 1} becomes {2, 0, 1}.
    blocks.removeIf ([] (int id) { return ! juce::isPositiveAndBelow (id, (int) ProcessBlock::count); });
    return blocks;
}

bool ProcessOrder::isPermutationOfTheBlocks (const juce::Array<int>& ids)
{
    const auto blocks = onlyBlockIds (ids);

    // The size check plus one contains per block rules out duplicates: {0, 0, 1} has three ids but
    // lacks 2.
    if (blocks.size() != ProcessBlock::count)
        return false;

    for (int id = 0; id < ProcessBlock::count; ++id)
        if (! blocks.contains (id))
            return false;

    return true;
}

ProcessOrder::ProcessOrder()
{
    // The ids {0, 2, 1}.
    set ({ ProcessBlock::bitCrusher, ProcessBlock::waveCrusher, ProcessBlock::frequencyProcessor });
}

bool ProcessOrder::set (const juce::Array<int>& newOrder)
{
    jassert (! corvel::threadrules::isAudioThread());

    if (! isPermutationOfTheBlocks (newOrder))
        return false;

    const juce::ScopedLock sl (lock);
    processOrder = onlyBlockIds (newOrder);
    publish();
    return true;
}

juce::Array<int> ProcessOrder::get() const
{
    const juce::ScopedLock sl (lock);
    return processOrder;
}

void ProcessOrder::publish()
{
    // Four bits for the count, then four per entry; ids that name no block are stored as 15
    // and skipped like any unknown id.
    const auto count = juce::jmin (processOrder.size(), maxEntries);
    // Example: {0, 2, 1} packs as 3 | 0 << 4 | 2 << 8 | 1 << 12 = 0x1203. The count is capped at
    // eight, so the word uses at most 36 bits.
    std::uint64_t word = (std::uint64_t) count;

    for (int i = 0; i < count; ++i)
    {
        const auto id = processOrder.getUnchecked (i);
        word |= (std::uint64_t) (juce::isPositiveAndBelow (id, (int) ProcessBlock::count) ? id : 15) << (4 * (i + 1));
    }

    packed.store (word);
}

ProcessOrder::Snapshot ProcessOrder::snapshot() const noexcept
{
    const auto word = packed.load();
    Snapshot s;
    // The low four bits hold the count, which publish keeps at most maxEntries.
    s.size = (int) (word & 15u);

    for (int i = 0; i < s.size; ++i)
        s.ids[i] = (int) ((word >> (4 * (i + 1))) & 15u);

    return s;
}
}
