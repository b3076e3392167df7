#include "core/splint/SplintImport.h"
#include "core/PluginProcessor.h"
#include "core/platform/SafeFiles.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetFolders.h"
#include "core/presets/PresetReadRules.h"
#include "core/ThreadRules.h"

namespace corvel
{
namespace
{
/** True when anything is at the path, a dangling link included. */
bool isTaken (const juce::File& path)
{
    return path.exists() || path.isSymbolicLink();
}

/** Creates the folder and its missing parents; returns those it made, outermost first. */
juce::Array<juce::File> createMissingFolders (const juce::File& folder)
{
    juce::Array<juce::File> missing;

    for (auto f = folder; ! isTaken (f) && f != f.getParentDirectory(); f = f.getParentDirectory())
        missing.insert (0, f);

    juce::Array<juce::File> created;

    for (auto& f : missing)
    {
        if (! f.createDirectory().wasOk())
            break;

        created.add (f);
    }

    return created;
}

/** Removes the folders, innermost first, as long as they are empty. */
void removeEmptyFolders (const juce::Array<juce::File>& createdOutermostFirst)
{
    for (int i = createdOutermostFirst.size(); --i >= 0;)
        if (! createdOutermostFirst.getReference (i).deleteFile())
            return;
}
}

SplintImport SplintImport::forProcessor (PluginProcessor& processor)
{
    jassert (threadrules::isMessageThread());

    auto* manager = processor.getPresetManager();
    jassert (manager != nullptr);

    // The path alone: the folder is made by the first search for candidates, on its worker, so
    // that an editor opening asks nothing of the disk on the interface thread.
    return { getUserProductFolder (makerName, productName).getChildFile ("presets"),
             manager != nullptr ? manager->getRoots().user : juce::File(),
             manager != nullptr ? manager->getRoots().extension : juce::String (PluginProcessor::presetExtension),
             SplintConversionTarget::forProcessor (processor),
             manager != nullptr ? namesReadWith (manager->getChecker().getRules()) : withConversionNames ({}) };
}

std::shared_ptr<const XmlNamesRead> SplintImport::namesReadWith (const std::shared_ptr<const PresetReadRules>& rules)
{
    // What a load of our presets reads, as the checker's rules keep it, with the conversion's
    // names: made once for the rules every import of an editor shares (each opening makes two).
    // Message thread only, as forProcessor.
    static std::weak_ptr<const PresetReadRules> madeFor;
    static std::shared_ptr<const XmlNamesRead> made;

    if (made == nullptr || madeFor.lock() != rules)
    {
        made = withConversionNames (rules->getNamesRead());
        madeFor = rules;
    }

    return made;
}

std::shared_ptr<const XmlNamesRead> SplintImport::withConversionNames (XmlNamesRead names)
{
    splint::addNamesRead (names);
    return std::make_shared<const XmlNamesRead> (std::move (names));
}

SplintImport::SplintImport (juce::File splintPresets, juce::File own, juce::String ext, SplintConversionTarget t, XmlNamesRead names)
    : SplintImport (std::move (splintPresets), std::move (own), std::move (ext), std::move (t), withConversionNames (std::move (names)))
{
}

SplintImport::SplintImport (juce::File splintPresets, juce::File own, juce::String ext, SplintConversionTarget t,
                            std::shared_ptr<const XmlNamesRead> names)
    : splintFolder (std::move (splintPresets)), ownFolder (std::move (own)), extension (std::move (ext)), target (std::move (t)),
      namesRead (std::move (names))
{
}

juce::Array<juce::File> SplintImport::findSplintPresets() const
{
    return presetfile::findFiles (splintFolder, extension);
}

juce::File SplintImport::getTarget (const juce::File& splintPreset) const
{
    if (! presetfile::isInside (splintPreset, splintFolder))
        return {};

    const auto ownPreset = presetfile::resolveBelow (ownFolder, splintPreset.getRelativePathFrom (splintFolder))
                               .withFileExtension (extension);

    return presetfile::isInside (ownPreset, ownFolder) ? ownPreset : juce::File();
}

juce::Array<juce::File> SplintImport::findCandidates() const
{
    // Splint's own folder is there from the first search on, whatever it finds.
    createIfMissing (splintFolder);
    auto candidates = findSplintPresets();

    if (! folderContainsFiles (ownFolder, "*", true))
        return candidates;

    candidates.removeIf ([this] (const juce::File& preset) { return getTarget (preset).existsAsFile(); });
    return candidates;
}

SplintImport::Outcome SplintImport::importPreset (const juce::File& splintPreset) const
{
    const auto file = getTarget (splintPreset);

    if (file == juce::File())
        return Outcome::failed;

    if (file.existsAsFile())
        return Outcome::skipped;

    // Converted in memory: nothing is written unless the whole preset converts.
    auto preset = parse (splintPreset);

    if (preset == nullptr || ! splint::isSplintPreset (*preset))
        return Outcome::failed;

    splint::convertPreset (*preset, target);
    return writeNewPreset (*preset, file);
}

std::unique_ptr<juce::XmlElement> SplintImport::parse (const juce::File& splintPreset) const
{
    // Read and checked as a preset of ours; what no reader reads leaves the text before the
    // parser meets it, and the converted preset with it.
    auto preset = presetfile::parse (splintPreset, nullptr, namesRead.get(), presetfile::UnreadNames::removed);

    if (preset != nullptr)
        XmlNamesRead::removeUnreadElements (*preset);

    return preset;
}

SplintImport::Outcome SplintImport::writeNewPreset (const juce::XmlElement& preset, const juce::File& file) const
{
    // A bank of ours that links elsewhere is read from, never written to.
    if (! safefiles::writeLandsInside (file, ownFolder))
        return Outcome::failed;

    const auto createdFolders = createMissingFolders (file.getParentDirectory());

    // Checked again right before the write: a preset may have been saved there meanwhile.
    if (isTaken (file))
    {
        removeEmptyFolders (createdFolders);
        return file.existsAsFile() ? Outcome::skipped : Outcome::failed;
    }

    if (presetfile::write (preset, file))
        return Outcome::converted;

    removeEmptyFolders (createdFolders);
    return Outcome::failed;
}

SplintImportResult SplintImport::importAll (const std::function<bool()>& shouldStop,
                                            const std::function<void (double)>& progress) const
{
    return importPresets (findSplintPresets(), shouldStop, progress);
}

SplintImportResult SplintImport::importPresets (const juce::Array<juce::File>& presets, const std::function<bool()>& shouldStop,
                                                const std::function<void (double)>& progress) const
{
    SplintImportResult result;
    result.splintFolder = splintFolder;

    for (int i = 0; i < presets.size(); ++i)
    {
        if (shouldStop && shouldStop())
            break;

        const auto& preset = presets.getReference (i);
        // Taken before the attempt: a failure is remembered as the file was when it was tried.
        const auto modified = preset.getLastModificationTime().toMilliseconds();

        switch (importPreset (preset))
        {
            case Outcome::converted:
                ++result.converted;
                result.convertedPaths.add (relativePathOf (preset));
                break;
            case Outcome::skipped:
                ++result.skipped;
                break;
            case Outcome::failed:
                ++result.failed;
                result.failures.push_back ({ relativePathOf (preset), modified });
                break;
        }

        if (progress)
            progress ((double) (i + 1) / (double) presets.size());
    }

    return result;
}

juce::String SplintImport::relativePathOf (const juce::File& splintPreset) const
{
    return splintPreset.getRelativePathFrom (splintFolder).replaceCharacter ('\\', '/');
}
}
