// Preset files from outside (shared presets, a damaged disk): the bytes are written as a user
// preset and go through the validation and load path of the preset browser, with undo, for
// both the presets and the MIDI maps. The chain then processes a block. The lists' quick read
// of a file must answer as the full parse does.

#include "ProcessorFixture.h"

#include "FuzzTarget.h"
#include "unit/support/PlainXmlReference.h"

#include "core/presets/PresetReadHandOff.h"
#include "core/presets/PresetSummaries.h"

#include <cstdlib>

namespace
{
shardex::harness::ProcessorFixture* fixture = nullptr;

void loadAsPreset (corvel::PresetFileManager& manager, const uint8_t* data, size_t size)
{
    const auto& checker = manager.getChecker();
    auto& current = manager.getCurrentPreset();
    const auto file = manager.getRoots().getUserPresetFile ("fuzz", "input");
    file.getParentDirectory().createDirectory();
    file.replaceWithData (data, size);

    if (! shardex::test::scanAgreesWithFullParse (data, size, { "author", "description" }, "PARAMS"))
        std::abort();

    auto checked = checker.checkPresetFile (file);
    const auto summary = checker.readPresetSummary (file);
    // Listed: a valid preset in which some piece finds its element, as a load asks.
    const auto listable = checked.root != nullptr
                       && checker.checkPieces (*checked.root) != corvel::presetfile::Refusal::nothingReadable;

    if (summary.valid != listable
        || (listable && (summary.author != checker.readAuthor (*checked.root)
                                        || summary.description != checker.readDescription (*checked.root))))
        std::abort();

    // The browser's reads, then the load as the current preset (never skipped as "already
    // loaded": each input is new), then its undo back to the state before.
    juce::ignoreUnused (corvel::presetsummaries::get (checker, file).description,
                        corvel::presetsummaries::get (checker, file).author);
    current.forgetFile (file, false);

    auto& undo = current.getUndoManager();
    current.loadPresetFile (file, &undo);
    fixture->processBlock();

    if (undo.canUndo())
        undo.undo();

    undo.clearUndoHistory();
}
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Every load ends within its input however slow the sanitizer makes its read.
    corvel::PresetReadHandOff::setWaitMsForTests (60000);
    fixture = new shardex::harness::ProcessorFixture();
    shardex::harness::atExit ([] { delete fixture; fixture = nullptr; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    loadAsPreset (*fixture->processor->getPresetManager(), data, size);

    if (auto* maps = fixture->processor->getMidiMapManager())
        loadAsPreset (*maps, data, size);

    fixture->processBlock();
    shardex::harness::pumpMessages();
    return 0;
}
