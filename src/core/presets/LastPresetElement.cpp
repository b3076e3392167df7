/*
 * Writes and reads the "lastPreset" XML child that records which preset was current. append stores
 * a root name, a path below that root, the dirty flag and an optional digest. findTarget turns
 * that element back into a file under the same root. Without it, findTarget falls back to an older
 * element named after the first piece's id, which holds a full path; resolveLegacyPath maps that
 * path onto this machine's data folders.
 */
#include "core/presets/LastPresetElement.h"
#include "core/platform/Platform.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetFolders.h"
#include "core/presets/PresetRoots.h"
#include "core/state/PresetStateManager.h"
#include "core/state/XmlChildren.h"
#include "core/ThreadRules.h"

namespace corvel
{
namespace
{
    const char* const rootNames[] = { "FACTORY", "USER", "DESIGNER" };

    // Sixteen hex digits, as append writes them; anything else is no digest.
    juce::uint64 digestOf (const juce::String& text)
    {
        if (text.length() != 16 || ! text.containsOnly ("0123456789abcdefABCDEF"))
            return 0;

        return (juce::uint64) text.getHexValue64();
    }
}

LastPresetElement::LastPresetElement (const PresetRoots& r) : roots (r)
{
}

void LastPresetElement::append (juce::XmlElement& parent, const juce::File& current, bool dirty, juce::uint64 digest) const
{
    jassert (! threadrules::isAudioThread());

    // Kept in the same order as rootNames, so index i pairs each folder with its name.
    const juce::File rootFiles[] = { roots.factory, roots.user, roots.designers };

    // The first root holding the file wins. A file under no root writes no element at all.
    for (int i = 0; i < 3; ++i)
    {
        if (! presetfile::isInside (current, rootFiles[i]))
            continue;

        auto* element = parent.createNewChildElement ("lastPreset");
        element->setAttribute ("root", rootNames[i]);
        element->setAttribute ("path", presetfile::pathBelow (current, rootFiles[i]));
        element->setAttribute ("dirty", dirty ? 1 : 0);

        if (digest != 0)
            element->setAttribute ("digest", juce::String::toHexString ((juce::int64) digest).paddedLeft ('0', 16));

        return;
    }
}

juce::File LastPresetElement::resolveLegacyPath (const juce::String& rawPath) const
{
    // Backslashes become slashes so that paths saved on Windows can match the markers and split at
    // "/".
    const auto path = rawPath.replaceCharacter ('\\', '/');
    const juce::String systemMarker (":/ProgramData/Quenby/"), userMarker ("/AppData/Roaming/Quenby/");

    auto belowMaker = [] (bool systemWide, const juce::String& rest) -> juce::File
    {
        // rest = product folder, then the path inside it.
        const auto product = rest.upToFirstOccurrenceOf ("/", false, false);

        // An empty, "." or ".." product would resolve to the maker's folder or above it, so it
        // yields no file.
        if (product.isEmpty() || product == "." || product == "..")
            return {};

        const auto folder = juce::String (makerName) + "/" + product;
        const auto base = systemWide ? platform::getSystemDataFolder (folder) : platform::getUserDataFolder (folder);
        return presetfile::resolveBelow (base, rest.fromFirstOccurrenceOf ("/", false, false));
    };

    // The system-wide marker is tried first. A path with neither marker is used as an absolute
    // path.
    if (path.contains (systemMarker))
        return belowMaker (true, path.fromFirstOccurrenceOf (systemMarker, false, false));

    if (path.contains (userMarker))
        return belowMaker (false, path.fromFirstOccurrenceOf (userMarker, false, false));

    return presetfile::fileFromAbsolutePath (path);
}

std::optional<juce::File> LastPresetElement::findTarget (const juce::XmlElement& element,
                                                         std::optional<const juce::XmlElement*> ownLastPreset,
                                                         const PresetStateManager* firstPiece, const juce::String& currentFile,
                                                         bool& savedDirty, juce::uint64& savedDigest) const
{
    jassert (! threadrules::isAudioThread());

    // Reset up front, so a missing or malformed digest, or a legacy element, reports 0. savedDirty
    // is written only when an element is found.
    savedDigest = 0;

    // An ownLastPreset holding a value is used even when that value is null; the code then goes on
    // to the legacy lookup without searching element.
    const auto* lastPreset = ownLastPreset.has_value() ? *ownLastPreset : firstChildTagged (element, "lastPreset");

    if (lastPreset != nullptr)
    {
        savedDirty = lastPreset->getBoolAttribute ("dirty", false);
        savedDigest = digestOf (lastPreset->getStringAttribute ("digest"));
        const auto rootName = lastPreset->getStringAttribute ("root");
        const juce::File rootFiles[] = { roots.factory, roots.user, roots.designers };

        for (int i = 0; i < 3; ++i)
        {
            if (rootName != rootNames[i])
                continue;

            // A path that climbs out of its root names no preset of ours.
            auto target = presetfile::resolveBelow (rootFiles[i], lastPreset->getStringAttribute ("path"));
            // An empty file is still a value, unlike nullopt: a last preset was recorded but gives
            // nothing to load.
            return presetfile::isInside (target, rootFiles[i]) ? target : juce::File();
        }

        // A root this manager does not know: nothing to load, the rest of the state applies.
        return juce::File();
    }

    // nullopt tells the caller that no last preset was stored at all.
    if (firstPiece == nullptr)
        return std::nullopt;

    if (auto* legacy = firstChildTagged (element, firstPiece->getId() + "LastLoadedPreset"))
    {
        // A legacy element without a "preset" attribute falls back to the currentFile passed in.
        // If both are empty, the result is nullopt.
        const auto path = legacy->hasAttribute ("preset") ? legacy->getStringAttribute ("preset") : currentFile;

        if (path.isEmpty())
            return std::nullopt;

        savedDirty = legacy->getBoolAttribute ("dirty", false);
        return resolveLegacyPath (path);
    }

    return std::nullopt;
}
}
