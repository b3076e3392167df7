/*
 * Builds the shared reading rules for presets and applies the checks that need the live pieces.
 * makeRules turns the ids and types of the pieces still alive, and every name a load reads, into
 * an immutable PresetReadRules. piecesChanged swaps in a new set under rulesLock, and getRules
 * copies the shared pointer under that lock, so a reader keeps its set even if it is replaced
 * meanwhile. checkPresetText checks the bytes, parses through the rules, checks the root tag, then
 * asks every live piece for its element and whether it accepts it.
 */
#include "core/presets/PresetFileChecker.h"
#include "core/platform/Utf8Text.h"
#include "core/presets/PresetRoots.h"
#include "core/state/XmlChildren.h"
#include "core/ThreadRules.h"

#include <algorithm>

namespace corvel
{
PresetFileChecker::PresetFileChecker (const juce::String& rootTag, const PresetRoots& r,
                                      const juce::Array<juce::WeakReference<PresetStateManager>>& registeredPieces)
    : stateRootTag (rootTag), roots (r), pieces (registeredPieces), rules (makeRules())
{
}

std::shared_ptr<const PresetReadRules> PresetFileChecker::makeRules() const
{
    std::vector<PresetReadRules::Piece> known;

    for (auto& piece : pieces)
        if (auto* alive = piece.get())
            known.push_back ({ alive->getId(), alive->getType() });

    XmlNamesRead names;
    addNamesRead (names);
    return std::make_shared<const PresetReadRules> (stateRootTag, roots.extension, std::move (known), std::move (names));
}

std::shared_ptr<const PresetReadRules> PresetFileChecker::getRules() const
{
    jassert (! threadrules::isAudioThread());

    const juce::ScopedLock sl (rulesLock);
    return rules;
}

void PresetFileChecker::piecesChanged()
{
    // Built outside the lock, so a reader in getRules waits only for the pointer swap and not for
    // gathering the names.
    auto made = makeRules();
    const juce::ScopedLock sl (rulesLock);
    rules = std::move (made);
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

    // The rules are fetched once, so the whole parse uses one set even if piecesChanged runs
    // meanwhile; a null root carries the parse's own refusal and is returned unchanged.
    auto parsed = getRules()->parseText (text);

    if (parsed.root == nullptr)
        return parsed;

    auto& root = *parsed.root;

    // Compared case-insensitively: a tag that differs from stateRootTag only in case passes.
    if (! root.getTagName().equalsIgnoreCase (stateRootTag))
        return refused (Refusal::wrongRoot);

    // Pieces without an element would restore their defaults: a fragment is no state.
    for (auto& piece : pieces)
        if (auto* alive = piece.get(); alive != nullptr && ! alive->isStateFor (root))
            return refused (Refusal::incomplete);

    // Every live piece has found its element by now, so false here means a piece refused its
    // element, or no piece is alive at all.
    if (! piecesAccept (root))
        return refused (Refusal::damaged);

    return parsed;
}

void PresetFileChecker::addNamesRead (XmlNamesRead& names) const
{
    names.addTag (stateRootTag);
    names.add ({ "author", "description", "type" });
    // LastPresetElement's, and its older form's.
    names.addTag ("lastPreset");
    names.add ({ "root", "path", "dirty", "digest", "preset" });

    if (auto* first = getFirstPiece())
        names.addTag (first->getId() + "LastLoadedPreset");

    for (auto& piece : pieces)
    {
        if (auto* alive = piece.get())
        {
            names.addTag (alive->getId());
            alive->addNamesRead (names);
            // Names read by a piece's load hook count as read; without them, those attributes
            // would reach the parser replaced or removed.
            names.add (alive->loadHookReads);
        }
    }
}

presetfile::Refusal PresetFileChecker::checkPieces (const juce::XmlElement& root) const
{
    using presetfile::Refusal;

    if (piecesAccept (root))
        return Refusal::none;

    // Reached only when piecesAccept failed: if no live piece finds its element, nothing is
    // readable; otherwise some piece refused its element.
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

        // A piece that reports isStateFor but has no child tagged with its id is not asked to
        // accept, yet still counts as found.
        if (auto* element = firstChildTagged (root, alive->getId()); element != nullptr && ! alive->acceptsState (*element))
            return false;
    }

    return anyPieceFound;
}
}
