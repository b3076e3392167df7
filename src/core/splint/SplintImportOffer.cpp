/*
 * Decides whether to offer the Splint import, and keeps in the processor's settings which presets
 * failed and their modification times. rememberImport rewrites that list after an import.
 * findOfferedPresets then hides a failed preset until its file changes. shouldOfferSplintImport
 * combines this with the user's stored answer, and the rest builds the texts shown.
 */
#include "core/splint/SplintImportOffer.h"
#include "core/PluginProcessor.h"
#include "core/ThreadRules.h"

#include <map>
#include <set>

namespace corvel::splintoffer
{
std::vector<SplintFailure> readRememberedFailures (PluginProcessor& processor)
{
    jassert (threadrules::isMessageThread());

    std::vector<SplintFailure> failures;

    if (auto root = processor.getSettings()->getXmlValue (failedImportsKey))
    {
        for (auto* failed : root->getChildWithTagNameIterator ("FAILED"))
        {
            // A stored list longer than the cap is read only up to its first maxRememberedFailures
            // entries.
            if ((int) failures.size() >= maxRememberedFailures)
                break;

            const auto path = failed->getStringAttribute ("path");

            // An entry without a path is dropped; a missing or non-numeric modified reads as 0.
            if (path.isNotEmpty())
                failures.push_back ({ path, failed->getStringAttribute ("modified").getLargeIntValue() });
        }
    }

    return failures;
}

void rememberImport (PluginProcessor& processor, const SplintImportResult& result)
{
    jassert (threadrules::isMessageThread());

    // Every path this import tried, converted or failed, replaces what was remembered of it: the
    // old entry goes, and a new failure is appended below.
    std::set<juce::String> retried (result.convertedPaths.begin(), result.convertedPaths.end());

    for (auto& failure : result.failures)
        retried.insert (failure.relativePath);

    std::vector<SplintFailure> kept;

    // Old entries stay only for presets this import did not try that still exist as files below
    // the Splint folder.
    for (auto& known : readRememberedFailures (processor))
        if (retried.count (known.relativePath) == 0 && result.splintFolder.getChildFile (known.relativePath).existsAsFile())
            kept.push_back (known);

    kept.insert (kept.end(), result.failures.begin(), result.failures.end());

    // Keeps the newest: with 1000 kept and 3 new failures, 1003 entries lose their first 3, which
    // are old ones.
    if ((int) kept.size() > maxRememberedFailures)
        kept.erase (kept.begin(), kept.end() - maxRememberedFailures);

    juce::XmlElement root ("SPLINTFAILURES");

    for (auto& failure : kept)
    {
        auto* e = root.createNewChildElement ("FAILED");
        e->setAttribute ("path", failure.relativePath);
        e->setAttribute ("modified", juce::String (failure.modified));
    }

    // With nothing left, the key is removed rather than stored as an empty element.
    if (kept.empty())
        processor.getSettings()->removeValue (failedImportsKey);
    else
        processor.getSettings()->setValue (failedImportsKey, &root);
}

juce::Array<juce::File> findOfferedPresets (const SplintImport& import, const std::vector<SplintFailure>& remembered)
{
    auto candidates = import.findCandidates();

    if (remembered.empty())
        return candidates;

    // Keyed by relative path; a later duplicate overwrites an earlier one.
    std::map<juce::String, juce::int64> failedWhen;

    for (auto& failure : remembered)
        failedWhen[failure.relativePath] = failure.modified;

    candidates.removeIf ([&] (const juce::File& preset)
    {
        const auto found = failedWhen.find (import.relativePathOf (preset));
        // Hidden only when the time matches exactly; any change to the file offers it again.
        return found != failedWhen.end() && found->second == preset.getLastModificationTime().toMilliseconds();
    });

    return candidates;
}

bool isDeclinedForGood (PluginProcessor& processor)
{
    jassert (threadrules::isMessageThread());
    return processor.getSettings()->getValue (dontImportKey, "0").getIntValue() != 0;
}

bool shouldOfferSplintImport (PluginProcessor& processor, juce::Array<juce::File>& candidates)
{
    jassert (threadrules::isMessageThread());

    const auto import = SplintImport::forProcessor (processor);
    // Cleared first, so a declined offer leaves the caller with no candidates.
    candidates.clearQuick();

    if (isDeclinedForGood (processor))
        return false;

    candidates = findOfferedPresets (import, readRememberedFailures (processor));
    return ! candidates.isEmpty();
}

void storeAnswer (PluginProcessor& processor, bool dontAskAgain)
{
    processor.getSettings()->setValue (dontImportKey, dontAskAgain ? "1" : "0");
}

juce::String getQuestion()
{
    return TRANS ("Do you want to import your %plugin% presets").replace ("%plugin%", SplintImport::productName);
}

juce::String getDontAskAgainText()
{
    return TRANS ("Don't ask me again") + ".";
}

juce::String describeFailures (const SplintImportResult& result)
{
    if (result.failed == 0)
        return {};

    auto text = TRANS ("%count% of your %plugin% presets could not be imported. They are in %folder%")
                    .replace ("%count%", juce::String (result.failed))
                    .replace ("%plugin%", SplintImport::productName)
                    .replace ("%folder%", result.splintFolder.getFullPathName());

    // Names at most five paths, fewer when failures holds fewer entries than failed counts.
    const auto named = juce::jmin ((int) result.failures.size(), maxNamedFailures);

    for (int i = 0; i < named; ++i)
        text << "\n" << result.failures[(size_t) i].relativePath;

    // The tail appears only when some paths were named: 8 failures give five paths and "and 3
    // more".
    if (result.failed > named && named > 0)
        text << "\n" << TRANS ("and %count% more").replace ("%count%", juce::String (result.failed - named));

    return text;
}
}
