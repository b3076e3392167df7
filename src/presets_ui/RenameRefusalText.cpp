#include "presets_ui/RenameRefusalText.h"
#include "core/platform/SafeFiles.h"
#include "core/presets/NameRefusalText.h"
#include "core/presets/PresetRefusalText.h"
#include "core/presets/PresetRoots.h"

namespace corvel
{
juce::String describeRenameRefusal (const PresetRoots& roots, const juce::File& file, const juce::String& typedName)
{
    if (! file.existsAsFile())
        return describePresetRefusal (presetfile::Refusal::missing);

    // The rename's own checks, in its order, once it has refused.
    const auto& extension = roots.extension;
    const auto bank = file.getParentDirectory();
    const auto name = presetfile::makeLegalName (typedName, extension);

    if (const auto fit = presetfile::checkNameFits (bank, name, extension); fit != presetfile::NameRefusal::none)
        return describeNameRefusal (fit);

    const juce::File renamed (bank.getFullPathName() + "/" + name + extension);

    // Blanks or characters a name cannot hold typed around the old name: nothing was asked.
    if (renamed == file)
        return {};

    if (! safefiles::writeLandsInside (renamed, roots.user))
        return describeNameRefusal (presetfile::NameRefusal::readOnlyBank);

    if (renamed.exists() || renamed.isSymbolicLink())
        return TRANS ("A preset with this name already exists!");

    return TRANS ("The preset could not be renamed.");
}
}
