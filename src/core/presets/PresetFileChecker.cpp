#include "core/presets/PresetFileChecker.h"
#include "core/platform/SafeFiles.h"
#include "core/platform/Utf8Text.h"
#include "core/presets/PresetRoots.h"
#include "core/state/PlainXmlScan.h"
#include "core/state/XmlChildren.h"

#include <algorithm>

namespace corvel
{
PresetFileChecker::PresetFileChecker (const juce::String& rootTag, const PresetRoots& r,
                                      const juce::Array<juce::WeakReference<PresetStateManager>>& registeredPieces)
    : stateRootTag (rootTag), roots (r), pieces (registeredPieces)
{
}

bool PresetFileChecker::isValidPresetFile (const juce::File& file) const
{
    return readValidPresetFile (file) != nullptr;
}

std::unique_ptr<juce::XmlElement> PresetFileChecker::readValidPresetFile (const juce::File& file) const
{
    return checkPresetFile (file).root;
}

PresetFileChecker::CheckedPreset PresetFileChecker::checkPresetFile (const juce::File& file) const
{
    using presetfile::Refusal;
    auto refused = [] (Refusal why) { return CheckedPreset { nullptr, why }; };

    if (file == juce::File() || ! file.exists())
        return refused (Refusal::missing);

    if (! safefiles::isRegularFile (file))
        return refused (Refusal::notRegularFile);

    if (presetfile::isHidden (file))
        return refused (Refusal::hidden);

    if (file.getSize() > presetfile::maxFileBytes)
        return refused (Refusal::tooLarge);

    auto why = Refusal::notXml;
    const auto names = namesRead();
    auto root = presetfile::parse (file, &why, &names);

    if (root == nullptr)
        return refused (why);

    return checkRoot (std::move (root), file);
}

PresetFileChecker::CheckedPreset PresetFileChecker::checkPresetBytes (const juce::MemoryBlock& bytes, const juce::File& file) const
{
    auto why = presetfile::Refusal::notXml;
    const auto names = namesRead();
    auto root = presetfile::parseBytes (bytes.getData(), bytes.getSize(), &why, &names);

    if (root == nullptr)
        return { nullptr, why };

    return checkRoot (std::move (root), file);
}

PresetFileChecker::CheckedPreset PresetFileChecker::checkRoot (std::unique_ptr<juce::XmlElement> root, const juce::File& file) const
{
    using presetfile::Refusal;

    if (! root->getTagName().equalsIgnoreCase (stateRootTag))
        return { nullptr, Refusal::wrongRoot };

    if (file.hasFileExtension (roots.extension))
        return { std::move (root), Refusal::none };

    for (auto& piece : pieces)
        if (auto* alive = piece.get(); alive != nullptr && alive->isStateFor (*root))
            return { std::move (root), Refusal::none };

    return { nullptr, Refusal::nothingReadable };
}

std::unique_ptr<juce::XmlElement> PresetFileChecker::readLoadablePreset (const juce::File& file) const
{
    if (! roots.isInsideRoots (file))
        return nullptr;

    auto root = readValidPresetFile (file);

    if (root == nullptr || ! piecesAccept (*root))
        return nullptr;

    return root;
}

std::unique_ptr<juce::XmlElement> PresetFileChecker::readValidPresetText (const juce::String& text) const
{
    return checkPresetText (text).root;
}

PresetFileChecker::CheckedPreset PresetFileChecker::checkPresetText (const juce::String& text) const
{
    using presetfile::Refusal;
    auto refused = [] (Refusal why) { return CheckedPreset { nullptr, why }; };

    // Text JUCE made from bytes it did not check (the clipboard's) is judged by its bytes
    // before anything reads it as characters.
    if (! utf8::isValid (text))
        return refused (Refusal::notText);

    // Counted as a file's bytes would be.
    if ((juce::int64) text.getNumBytesAsUTF8() > presetfile::maxFileBytes)
        return refused (Refusal::tooLarge);

    auto why = Refusal::notXml;
    const auto names = namesRead();
    auto root = presetfile::parseText (text, &why, &names);

    if (root == nullptr)
        return refused (why);

    if (! root->getTagName().equalsIgnoreCase (stateRootTag))
        return refused (Refusal::wrongRoot);

    // Pieces without an element would restore their defaults: a fragment is no state.
    for (auto& piece : pieces)
        if (auto* alive = piece.get(); alive != nullptr && ! alive->isStateFor (*root))
            return refused (Refusal::incomplete);

    if (! piecesAccept (*root))
        return refused (Refusal::damaged);

    return { std::move (root), Refusal::none };
}

XmlNamesRead PresetFileChecker::namesRead() const
{
    XmlNamesRead names;
    addNamesRead (names);
    return names;
}

void PresetFileChecker::addNamesRead (XmlNamesRead& names) const
{
    names.addTag (stateRootTag);
    names.add ({ "author", "description", "type" });
    // LastPresetElement's, and its older form's.
    names.addTag ("lastPreset");
    names.add ({ "root", "path", "dirty", "preset" });

    if (auto* first = getFirstPiece())
        names.addTag (first->getId() + "LastLoadedPreset");

    for (auto& piece : pieces)
    {
        if (auto* alive = piece.get())
        {
            names.addTag (alive->getId());
            alive->addNamesRead (names);
            names.add (alive->loadHookReads);
        }
    }
}

presetfile::Refusal PresetFileChecker::checkPieces (const juce::XmlElement& root) const
{
    using presetfile::Refusal;

    if (piecesAccept (root))
        return Refusal::none;

    return std::none_of (pieces.begin(), pieces.end(), [&] (const auto& piece)
                         { return piece.get() != nullptr && piece.get()->isStateFor (root); })
             ? Refusal::nothingReadable : Refusal::damaged;
}

bool PresetFileChecker::piecesAccept (const juce::XmlElement& root) const
{
    auto anyPieceFound = false;

    for (auto& piece : pieces)
    {
        auto* alive = piece.get();

        if (alive == nullptr || ! alive->isStateFor (root))
            continue;

        anyPieceFound = true;

        if (auto* element = firstChildTagged (root, alive->getId()); element != nullptr && ! alive->acceptsState (*element))
            return false;
    }

    return anyPieceFound;
}

juce::String PresetFileChecker::readRootOrFirstPieceAttribute (const juce::XmlElement& root, const juce::String& name) const
{
    if (auto text = root.getStringAttribute (name); text.isNotEmpty())
        return text;

    auto* first = getFirstPiece();

    if (first != nullptr && first->isStateFor (root))
        if (auto* element = firstChildTagged (root, first->getId()))
            return element->getStringAttribute (name);

    return {};
}

juce::String PresetFileChecker::readDescription (const juce::XmlElement& root) const
{
    return readRootOrFirstPieceAttribute (root, "description");
}

juce::String PresetFileChecker::readAuthor (const juce::XmlElement& root) const
{
    return readRootOrFirstPieceAttribute (root, "author");
}

PresetSummary PresetFileChecker::readPresetSummary (const juce::File& file) const
{
    // The quick pass answers only for a file checkPresetFile would pass on to the parse (a
    // visible regular file within the cap, read here as it reads it) whose bytes are plain;
    // anything else, a refusal too, is left to the full checks.
    const auto* first = getFirstPiece();
    const auto firstId = first != nullptr ? first->getId() : juce::String();

    if (file != juce::File() && ! presetfile::isHidden (file) && file.hasFileExtension (roots.extension))
    {
        if (const auto bytes = safefiles::readRegularFile (file, presetfile::maxFileBytes))
        {
            const auto plain = scanPlainXml (bytes->getData(), bytes->getSize(), { "author", "description" }, firstId);

            // With the first piece's element (every save writes it) a load finds a piece's
            // element, as it asks; a file without it is left to the full read, which asks
            // every piece.
            if (plain.has_value() && plain->tag.equalsIgnoreCase (stateRootTag) && plain->childFound)
            {
                // As readRootOrFirstPieceAttribute: the first piece's element holds the state
                // for it (isStateFor).
                auto field = [&plain] (int i)
                { return plain->rootValues[i].isNotEmpty() ? plain->rootValues[i] : plain->childValues[i]; };

                return { true, field (0), field (1) };
            }
        }
    }

    // Listed only with some piece's element in it: a file a load would take as far as the
    // pieces' presence tells (a damaged element is the load's to tell).
    auto root = readValidPresetFile (file);
    return root != nullptr && checkPieces (*root) != presetfile::Refusal::nothingReadable
             ? PresetSummary { true, readAuthor (*root), readDescription (*root) } : PresetSummary();
}
}
