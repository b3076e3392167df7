/*
 * Keeps the values of a settings file last taken, together with the written size of each entry, so
 * that new values can be judged by the cost of only the entries they change. takeIn records values
 * without judging them. judge costs the changed keys against the running total, checks that each
 * one reads back and checks the key count, then either takes the values or restores the old ones.
 * Both paths go through take, which keeps entryBytes and writtenBytes in step with taken.
 */
#include "core/platform/SettingsChangeCheck.h"

namespace corvel
{
// A file with no entries is only its frame, so each taken entry adds its own bytes on top of
// frameBytes.
SettingsChangeCheck::SettingsChangeCheck (const juce::File& f, settingsformat::Decoding d)
    : file (f), decoding (d), writtenBytes (settingsformat::frameBytes())
{
}

juce::StringArray SettingsChangeCheck::keysChanged (const juce::StringPairArray& from, const juce::StringPairArray& to)
{
    juce::StringArray keys;

    // Values copied from one another share their text, so an unchanged one compares at once.
    for (auto& key : to.getAllKeys())
        if (! from.containsKey (key) || from[key] != to[key])
            keys.add (key);

    // Keys only in from were removed; keys in both were already covered by the first loop, so none
    // is added twice.
    for (auto& key : from.getAllKeys())
        if (! to.containsKey (key))
            keys.add (key);

    return keys;
}

void SettingsChangeCheck::take (const juce::StringPairArray& values, const juce::StringArray& changed,
                                const std::map<juce::String, juce::int64>& bytesOfChanged)
{
    for (auto& key : changed)
    {
        // A removed key has no entry in bytesOfChanged, so its old cost is only subtracted.
        if (auto old = entryBytes.find (key); old != entryBytes.end())
        {
            writtenBytes -= old->second;
            entryBytes.erase (old);
        }

        if (auto now = bytesOfChanged.find (key); now != bytesOfChanged.end())
        {
            writtenBytes += now->second;
            entryBytes[key] = now->second;
        }
    }

    taken = values;
}

void SettingsChangeCheck::takeIn (const juce::StringPairArray& values)
{
    const auto changed = keysChanged (taken, values);
    std::map<juce::String, juce::int64> bytesOfChanged;

    for (auto& key : changed)
        if (values.containsKey (key))
            bytesOfChanged[key] = settingsformat::entryBytes (key, values[key]);

    take (values, changed, bytesOfChanged);
}

bool SettingsChangeCheck::judge (juce::StringPairArray& values)
{
    const auto changed = keysChanged (taken, values);
    std::map<juce::String, juce::int64> bytesOfChanged;
    auto total = writtenBytes;
    juce::String why;

    for (auto& key : changed)
    {
        if (auto old = entryBytes.find (key); old != entryBytes.end())
            total -= old->second;

        if (! values.containsKey (key))
            continue;

        juce::StringPairArray entry;
        entry.set (key, values[key]);
        const auto written = settingsformat::bytesOf (entry);
        // An entry written alone includes the frame once. For example, 120 bytes written with an
        // 80-byte frame leaves 40, the same figure entryBytes gives in takeIn.
        const auto bytes = (juce::int64) written.getSize() - settingsformat::frameBytes();
        bytesOfChanged[key] = bytes;
        total += bytes;

        // Only the first failure is kept as the reason, but later entries are still costed into
        // total.
        if (why.isEmpty() && ! settingsformat::readsBack (written, decoding))
            why = "the settings file could not be read back";
    }

    if (why.isEmpty() && total > settingsformat::maxFileBytes)
        why = "the settings file would take " + juce::String (total) + " bytes, more than the "
            + juce::String (settingsformat::maxFileBytes) + " it may hold";

    // The key count covers all values, not only the changed ones.
    if (why.isEmpty() && values.size() > settingsformat::maxKeys)
        why = "the settings file would hold more than " + juce::String (settingsformat::maxKeys) + " settings";

    if (why.isEmpty())
    {
        take (values, changed, bytesOfChanged);
        return true;
    }

    for (auto& key : changed)
        juce::Logger::writeToLog ("The setting " + key.quoted() + " in " + file.getFullPathName()
                                  + " keeps its previous value: with the new one " + why + ".");

    // take was never called, so entryBytes and writtenBytes still describe taken.
    values = taken;
    return false;
}
}
