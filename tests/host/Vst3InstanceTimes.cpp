// Makes instances of the built VST3 one after the other as a VST3 host does, and prints what
// each step took: the scan of the bundle, the creation (in which JUCE's wrapper asks for the
// programs and JUCE's host side for every program's name), the host's first question, every
// program's name, 20 blocks, and the close. For the benchmarks and the host tests, which run
// it in a process of its own (a host's first instance is the process's first) with the
// folders, the page cache and the disk's speed they choose.
//
//     shardex_vst3_instances [--keep] [instances [bundle [description]]]
//
// The bundle is the built VST3 unless given (another build's, to compare). A description file
// that exists is read instead of the scan, as a host that knows the plug-in from its scan cache
// opens a project (scan_ms is then 0); one that does not exist is written after the scan. Each
// instance is closed before the next is made, or with --keep left open until the end (a
// project; its close_ms is then 0).
// One line per instance: "instance N scan_ms=… create_ms=… question_ms=… names_ms=…
// blocks_ms=… close_ms=… programs=…". HOME and the data folders come from the environment.
// With SHARDEX_PICK_PROGRAM set, each instance picks the first program whose name holds it
// once its first second is over (before, the pick is let pass), and the line adds how long
// the host's saves of its state took right after the pick and a while later ("save_ms=…",
// the longer) and whether the state then names the picked preset ("loaded=1").

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

/** The plug-in's description: read from the file when it exists, else scanned (and written to
    the file when one is named). */
void describe (juce::VST3PluginFormat& format, const juce::String& bundle, const juce::File& known,
               juce::OwnedArray<juce::PluginDescription>& found)
{
    if (known.existsAsFile())
    {
        if (const auto xml = juce::parseXML (known); xml != nullptr)
            if (auto description = std::make_unique<juce::PluginDescription>(); description->loadFromXml (*xml))
                found.add (description.release());

        return;
    }

    format.findAllTypesForFile (found, bundle);

    if (known != juce::File() && ! found.isEmpty())
        found[0]->createXml()->writeTo (known);
}

/** Makes an instance and prints its steps' times; it is closed (and the close timed) unless
    kept, when it is handed to the caller. False when no instance could be made. */
bool makeInstance (int number, const juce::String& bundle, const juce::File& known,
                   std::unique_ptr<juce::AudioPluginInstance>* keep)
{
    auto started = nowMs();
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    describe (format, bundle, known, found);
    const auto scanned = nowMs();

    if (found.isEmpty())
    {
        std::fprintf (stderr, "the VST3 was not found\n");
        return false;
    }

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
    const auto created = nowMs();

    if (instance == nullptr)
    {
        std::fprintf (stderr, "no instance: %s\n", error.toRawUTF8());
        return false;
    }

    const auto programs = instance->getNumPrograms();
    const auto asked = nowMs();

    for (int i = 0; i < programs; ++i)
        instance->getProgramName (i);

    const auto named = nowMs();
    instance->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int block = 0; block < 20; ++block)
    {
        buffer.clear();
        instance->processBlock (buffer, midi);
    }

    juce::String picked;

    if (const auto* pick = std::getenv ("SHARDEX_PICK_PROGRAM"); pick != nullptr && *pick != 0)
    {
        juce::Thread::sleep (juce::jmax (0, (int) (created + 1100.0 - nowMs())));

        for (int i = 0; i < programs; ++i)
        {
            if (instance->getProgramName (i).contains (pick))
            {
                instance->setCurrentProgram (i);
                break;
            }
        }

        // The pick reaches the plug-in with the blocks' parameter changes, and its message
        // thread then starts the load.
        for (int block = 0; block < 4; ++block)
            instance->processBlock (buffer, midi);

        double longestSave = 0.0;
        juce::MemoryBlock state;

        for (auto pause : { 0, 400 })
        {
            juce::Thread::sleep (pause);
            const auto saving = nowMs();
            instance->getStateInformation (state);
            longestSave = juce::jmax (longestSave, nowMs() - saving);
        }

        // Whether the state saved last names the picked preset: the plug-in's own state is the
        // component's, in base 64 inside the host's.
        juce::MemoryBlock component;
        const auto hostState = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        const auto* componentState = hostState != nullptr ? hostState->getChildByName ("IComponent") : nullptr;
        const auto decoded = componentState != nullptr && component.fromBase64Encoding (componentState->getAllSubText());
        const auto needle = std::string ("path=\"") + pick;
        const auto* bytes = static_cast<const char*> (component.getData());
        const auto named = decoded && std::search (bytes, bytes + component.getSize(), needle.begin(), needle.end()) != bytes + component.getSize();

        picked << " save_ms=" << juce::String (longestSave, 2) << " loaded=" << (named ? 1 : 0);
    }

    instance->releaseResources();
    const auto played = nowMs();

    if (keep != nullptr)
        *keep = std::move (instance);

    instance = nullptr;
    const auto closed = nowMs();

    std::printf ("instance %d scan_ms=%.2f create_ms=%.2f question_ms=%.2f names_ms=%.2f blocks_ms=%.2f close_ms=%.2f programs=%d%s\n",
                 number, scanned - started, created - scanned, asked - created, named - asked, played - named, closed - played,
                 programs, picked.toRawUTF8());
    std::fflush (stdout);
    return true;
}
}

int main (int argc, char** argv)
{
    juce::StringArray arguments (argv + 1, argc - 1);
    const auto keep = arguments.contains ("--keep");
    arguments.removeString ("--keep");
    const auto instances = arguments.size() > 0 ? arguments[0].getIntValue() : 1;
    const auto bundle = arguments.size() > 1 ? arguments[1] : juce::String (SHARDEX_VST3_PATH);
    const auto known = arguments.size() > 2 ? juce::File (arguments[2]) : juce::File();
    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> project ((size_t) juce::jmax (0, instances));

    for (int i = 1; i <= instances; ++i)
        if (! makeInstance (i, bundle, known, keep ? &project[(size_t) i - 1] : nullptr))
            return 1;

    return 0;
}
