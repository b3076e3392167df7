#include "core/presets/PresetReadRules.h"
#include "core/platform/SafeFiles.h"
#include "core/state/PlainXmlScan.h"
#include "core/state/PresetStateManager.h"
#include "core/state/XmlChildren.h"

#include <algorithm>

namespace corvel
{
namespace
{
    juce::String keyOf (const juce::String& stateRootTag, const juce::String& extension,
                        const std::vector<PresetReadRules::Piece>& pieces)
    {
        auto key = stateRootTag + "\n" + extension;

        for (auto& piece : pieces)
            key << "\n" << piece.id << "/" << piece.type;

        return key;
    }
}

PresetReadRules::PresetReadRules (juce::String rootTag, juce::String ext, std::vector<Piece> registered, XmlNamesRead names)
    : stateRootTag (std::move (rootTag)),
      extension (std::move (ext)),
      pieces (std::move (registered)),
      namesRead (std::move (names)),
      key (keyOf (stateRootTag, extension, pieces))
{
}

PresetReadRules::CheckedPreset PresetReadRules::checkFile (const juce::File& file) const
{
    using presetfile::Refusal;
    auto refused = [] (Refusal why) { return CheckedPreset { nullptr, why }; };

    if (file == juce::File())
        return refused (Refusal::missing);

    // One read, and a look at what it found only when it found nothing to parse: every call of
    // the read thread is one it may have to give up (see SharedReadThread).
    const auto bytes = safefiles::readRegularFile (file, presetfile::maxFileBytes);

    if (! bytes.has_value())
    {
        // In the order the refusals were always told: a hidden file is hidden before too large.
        const auto why = presetfile::whyUnread (file);
        return refused (why == Refusal::tooLarge && presetfile::isHidden (file) ? Refusal::hidden : why);
    }

    if (presetfile::isHidden (file))
        return refused (Refusal::hidden);

    return checkBytes (*bytes, file);
}

PresetReadRules::CheckedPreset PresetReadRules::checkBytes (const juce::MemoryBlock& bytes, const juce::File& file) const
{
    auto why = presetfile::Refusal::notXml;
    auto root = presetfile::parseBytes (bytes.getData(), bytes.getSize(), &why, &namesRead);

    if (root == nullptr)
        return { nullptr, why };

    return checkRoot (std::move (root), file);
}

PresetReadRules::CheckedPreset PresetReadRules::parseText (const juce::String& text) const
{
    auto why = presetfile::Refusal::notXml;
    auto root = presetfile::parseText (text, &why, &namesRead);
    return { std::move (root), root == nullptr ? why : presetfile::Refusal::none };
}

PresetReadRules::CheckedPreset PresetReadRules::checkRoot (std::unique_ptr<juce::XmlElement> root, const juce::File& file) const
{
    using presetfile::Refusal;

    if (! root->getTagName().equalsIgnoreCase (stateRootTag))
        return { nullptr, Refusal::wrongRoot };

    if (file.hasFileExtension (extension) || anyPieceFindsItsElement (*root))
        return { std::move (root), Refusal::none };

    return { nullptr, Refusal::nothingReadable };
}

bool PresetReadRules::anyPieceFindsItsElement (const juce::XmlElement& root) const
{
    return std::any_of (pieces.begin(), pieces.end(), [&root] (const Piece& piece)
                        { return PresetStateManager::holdsStateOf (root, piece.id, piece.type); });
}

bool PresetReadRules::firstPieceFindsItsElement (const juce::XmlElement& root) const
{
    return ! pieces.empty() && PresetStateManager::holdsStateOf (root, pieces.front().id, pieces.front().type);
}

juce::String PresetReadRules::readRootOrFirstPieceAttribute (const juce::XmlElement& root, const juce::String& name) const
{
    if (auto text = root.getStringAttribute (name); text.isNotEmpty())
        return text;

    if (firstPieceFindsItsElement (root))
        if (auto* element = firstChildTagged (root, pieces.front().id))
            return element->getStringAttribute (name);

    return {};
}

PresetSummary PresetReadRules::readSummary (const juce::File& file) const
{
    // The quick pass answers only for a file checkFile would pass on to the parse (a visible
    // regular file within the cap, read here as it reads it) whose bytes are plain; anything
    // else, a refusal too, is left to the full checks.
    // Refused by checkFile as they are, unread.
    if (file == juce::File() || presetfile::isHidden (file))
        return {};

    // One read: every call of the read thread is one it may have to give up.
    const auto bytes = safefiles::readRegularFile (file, presetfile::maxFileBytes);

    if (! bytes.has_value())
        return {};

    if (file.hasFileExtension (extension))
    {
        const auto firstId = pieces.empty() ? juce::String() : pieces.front().id;
        const auto plain = scanPlainXml (bytes->getData(), bytes->getSize(), { "author", "description" }, firstId);

        // With the first piece's element (every save writes it) a load finds a piece's
        // element, as it asks; a file without it is left to the full read, which asks every
        // piece.
        if (plain.has_value() && plain->tag.equalsIgnoreCase (stateRootTag) && plain->childFound)
        {
            // As readRootOrFirstPieceAttribute: the first piece's element holds the state for it.
            auto field = [&plain] (int i)
            { return plain->rootValues[i].isNotEmpty() ? plain->rootValues[i] : plain->childValues[i]; };

            return { true, field (0), field (1) };
        }
    }

    // Listed only with some piece's element in it: a file a load would take as far as the
    // pieces' presence tells (a damaged element is the load's to tell).
    auto root = checkBytes (*bytes, file).root;
    return root != nullptr && anyPieceFindsItsElement (*root) ? PresetSummary { true, readAuthor (*root), readDescription (*root) }
                                                              : PresetSummary();
}
}
