// The wavetable element of presets and states: any path and data attributes reach
// WavetableLoader::loadState, which may write a restored copy and load it.
//
// Input: an XML element (anything starting with "<", read as a preset file's bytes), or
// "path\ndata" for the two attributes.

#include "Harness.h"
#include "unit/support/WavetableFiles.h"

#include "core/platform/Utf8Text.h"
#include "core/presets/PresetFile.h"
#include "engine/WavetableLoader.h"

#include "FuzzTarget.h"

#include <cstring>

namespace
{
struct Fixture
{
    Fixture()
    {
        const auto root = shardex::harness::startEnvironment();
        waves = root.getChildFile ("waves");
        restored = root.getChildFile ("user/.restoredWaves");
        shardex::test::writePcmWav (waves.getChildFile ("saw.wav"), Wavetable::tableSize);
        shardex::test::writePcmWav (waves.getChildFile ("sub/bell.wav"), Wavetable::tableSize);
        shardex::test::writePcmWav (waves.getChildFile ("short.wav"), 100);

        // Files a path may name that no reader must be handed whole: no header, and a header
        // whose sizes lead out of the file.
        juce::MemoryOutputStream headerless;
        for (int i = 0; i < 4096; ++i)
            headerless.writeInt ((int) ((juce::uint32) i * 2654435761u));
        waves.getChildFile ("headerless.wav").replaceWithData (headerless.getData(), headerless.getDataSize());

        juce::MemoryOutputStream bogus;
        bogus.write ("RIFF", 4);
        bogus.writeInt (-1);
        bogus.write ("WAVEJUNK", 8);
        bogus.writeInt (-16);
        bogus.writeRepeatedByte (7, 64);
        waves.getChildFile ("bogus-header.wav").replaceWithData (bogus.getData(), bogus.getDataSize());
        restored.createDirectory();
        loader = std::make_unique<WavetableLoader>();
        loader->setUpFolders (waves, restored);
    }

    juce::File waves, restored;
    std::unique_ptr<WavetableLoader> loader;
};

Fixture* fixture = nullptr;

std::unique_ptr<juce::XmlElement> elementFor (const uint8_t* data, size_t size)
{
    // Read as a preset file's bytes are, then through the product's guarded parser, as every
    // element of a preset or state arrives.
    if (size > 0 && data[0] == '<')
        return corvel::presetfile::parseText (corvel::utf8::decodeFileText (data, size));

    // The two attributes as bytes, split before any string is made: an attribute's value is
    // always valid text, so bytes that are not are no input.
    const auto* bytes = reinterpret_cast<const char*> (data);
    const auto* lineEnd = static_cast<const char*> (std::memchr (bytes, '\n', size));
    const auto pathLength = lineEnd != nullptr ? (size_t) (lineEnd - bytes) : size;
    const auto path = corvel::utf8::toString (bytes, pathLength);
    const auto values = lineEnd != nullptr ? corvel::utf8::toString (lineEnd + 1, size - pathLength - 1)
                                           : std::optional<juce::String> (juce::String());

    if (! path.has_value() || ! values.has_value())
        return nullptr;

    auto element = std::make_unique<juce::XmlElement> ("MORPHWAVETABLE");
    element->setAttribute ("path", *path);
    element->setAttribute ("data", *values);
    return element;
}
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fixture = new Fixture();
    shardex::harness::atExit ([] { delete fixture; fixture = nullptr; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto element = elementFor (data, size);

    if (element == nullptr)
        return 0;

    // Each input starts without restored copies, so what it writes is its own doing.
    shardex::harness::emptyFolder (fixture->restored);

    auto& loader = *fixture->loader;
    loader.loadState (*element);

    if (auto current = loader.getCurrentWavetable())
        current->waitUntilFinished (5000);

    // Saving hands the element on: the round trip must hold for whatever was loaded.
    juce::XmlElement saved ("MORPHWAVETABLE");
    loader.saveState (saved);
    shardex::harness::pumpMessages();
    return 0;
}
