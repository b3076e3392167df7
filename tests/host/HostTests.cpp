// Loads the built VST3 and LV2 through JUCE's own plug-in hosting, as a host would: no code
// of the plug-in is linked into this program.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include "PluginLoading.h"
#include "SandboxEnvironment.h"
#include "unit/support/JuceAssertionWatch.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include <unistd.h>

namespace
{
using shardex::hosting::findParameter;

class HostedPlugin : public ::testing::TestWithParam<shardex::hosting::Format>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto instance = shardex::hosting::createInstance (GetParam(), 48000.0, 512, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }

    static void processNoise (juce::AudioPluginInstance& p, int blocks, juce::AudioBuffer<float>* lastInput = nullptr,
                              juce::AudioBuffer<float>* lastOutput = nullptr)
    {
        juce::AudioBuffer<float> buffer (juce::jmax (2, p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), 512);
        juce::Random random (7);
        juce::MidiBuffer midi;

        for (int b = 0; b < blocks; ++b)
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);

            if (lastInput != nullptr)
                lastInput->makeCopyOf (buffer);

            p.processBlock (buffer, midi);
        }

        if (lastOutput != nullptr)
            lastOutput->makeCopyOf (buffer);
    }
};

TEST_P (HostedPlugin, LoadsAndDescribesItself)
{
    auto p = load();
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->getName(), "Shardex");
    EXPECT_EQ (p->getTotalNumInputChannels(), 2);
    EXPECT_EQ (p->getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (p->acceptsMidi());
    EXPECT_NE (findParameter (*p, "Output - Dry"), nullptr);
    EXPECT_NE (findParameter (*p, "Output - Wet"), nullptr);
}

TEST_P (HostedPlugin, ProcessesBlocksIntoFiniteAudio)
{
    auto p = load();
    ASSERT_NE (p, nullptr);
    p->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> in, out;
    processNoise (*p, 20, &in, &out);

    float peak = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            ASSERT_TRUE (std::isfinite (out.getSample (c, i)));
            peak = juce::jmax (peak, std::abs (out.getSample (c, i)));
        }

    EXPECT_GT (peak, 0.0f);
    p->releaseResources();
}

TEST_P (HostedPlugin, StateRoundTripsIntoAFreshInstance)
{
    auto first = load();
    ASSERT_NE (first, nullptr);
    first->prepareToPlay (48000.0, 512);

    auto* dry = findParameter (*first, "Output - Dry");
    ASSERT_NE (dry, nullptr);
    dry->setValueNotifyingHost (0.25f);
    processNoise (*first, 2); // LV2 hosting applies parameter changes on the next block

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto second = load();
    ASSERT_NE (second, nullptr);
    second->prepareToPlay (48000.0, 512);
    second->setStateInformation (state.getData(), (int) state.getSize());

    // LV2 hosting hears of restored values through the plug-in's next blocks.
    auto* restored = findParameter (*second, "Output - Dry");
    ASSERT_NE (restored, nullptr);

    for (int i = 0; i < 100 && std::abs (restored->getValue() - 0.25f) > 1.0e-4f; ++i)
    {
        juce::Thread::sleep (10);
        processNoise (*second, 1);
    }

    EXPECT_NEAR (restored->getValue(), 0.25f, 1.0e-4f);

    // Garbage from a corrupted project leaves the instance as it was and still processing.
    const char garbage[] = "definitely not a plug-in state";
    second->setStateInformation (garbage, (int) sizeof (garbage));
    juce::Thread::sleep (50);
    processNoise (*second, 2);
    EXPECT_NEAR (restored->getValue(), 0.25f, 1.0e-4f);
}

TEST_P (HostedPlugin, ReportsTheChainsLatencyAndItsParametersInCreationOrder)
{
    auto p = load();
    ASSERT_NE (p, nullptr);

    juce::StringArray names;
    for (auto* param : p->getParameters())
        names.add (param->getName (100));

    ASSERT_GT (names.size(), 200);
    EXPECT_TRUE (names.contains ("Legacy Env Mode"));
    EXPECT_TRUE (names.contains ("Wavecrush Morph"));

    // VST3 keeps the creation order; JUCE's LV2 host lists parameters in its own order.
    if (juce::String (GetParam().name) == "VST3")
    {
        EXPECT_TRUE (names[0].startsWith ("Input Filter")) << names[0];
        const auto legacy = names.indexOf ("Legacy Env Mode");
        ASSERT_GT (legacy, 1);
        EXPECT_EQ (names[legacy - 2], "Output - Dry Bypass");
        EXPECT_EQ (names[legacy - 1], "Output - Wet Bypass");
        EXPECT_EQ (names[legacy + 1], "--");
        EXPECT_LT (names.indexOf ("Bitcrush Drive"), names.indexOf ("LFO 1 - Gain"));
    }

    // The wave-crusher delays by its longest waveset, a twentieth of a second by default.
    for (auto rate : { 48000.0, 44100.0 })
    {
        p->releaseResources();
        p->setRateAndBufferSizeDetails (rate, 512);
        p->prepareToPlay (rate, 512);
        processNoise (*p, 2);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);  // latency notices arrive asynchronously
        EXPECT_EQ (p->getLatencySamples(), (int) (rate / 20)) << rate;
    }
}

/** The plug-in's own state inside JUCE's hosted VST3 state ("IComponent", base64), and back.
    Whatever the wrapper stores after the plug-in's bytes is kept. */
struct Vst3StateEnvelope
{
    explicit Vst3StateEnvelope (const juce::MemoryBlock& hostState)
    {
        outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

        if (outer == nullptr || outer->getChildByName ("IComponent") == nullptr)
            return;

        juce::MemoryBlock component;
        component.fromBase64Encoding (outer->getChildByName ("IComponent")->getAllSubText());
        plugin = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());

        if (plugin != nullptr && component.getSize() >= 8)
        {
            const auto used = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (component.getData()) + 4) + 9;
            if (used < component.getSize())
                trailer.append (static_cast<const char*> (component.getData()) + used, component.getSize() - used);
        }
    }

    juce::MemoryBlock rebuild() const
    {
        juce::MemoryBlock component;
        juce::AudioProcessor::copyXmlToBinary (*plugin, component);
        component.append (trailer.getData(), trailer.getSize());

        juce::XmlElement copy (*outer);
        auto* element = copy.getChildByName ("IComponent");
        element->deleteAllTextElements();
        element->addTextElement (component.toBase64Encoding());

        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (copy, result);
        return result;
    }

    std::unique_ptr<juce::XmlElement> outer, plugin;
    juce::MemoryBlock trailer;
};

TEST_P (HostedPlugin, EveryKindOfStateSurvivesARoundTrip)
{
    auto first = load();
    ASSERT_NE (first, nullptr);
    first->prepareToPlay (48000.0, 512);

    // Every parameter away from its default.
    for (auto* param : first->getParameters())
        if (! param->getName (100).startsWith ("MIDI CC"))
            param->setValueNotifyingHost (param->getDefaultValue() > 0.5f ? 0.0f : 1.0f);  // range ends: exact for switches and choices too
    processNoise (*first, 2);

    juce::MemoryBlock saved;
    first->getStateInformation (saved);

    // What the host can't reach goes in through the plug-in's own state (VST3's is readable here).
    const auto isVst3 = juce::String (GetParam().name) == "VST3";

    if (isVst3)
    {
        Vst3StateEnvelope envelope (saved);
        ASSERT_NE (envelope.plugin, nullptr);
        auto& xml = *envelope.plugin;
        auto* order = xml.getChildByName ("PROCESSBLOCKS");
        auto* macros = xml.getChildByName ("MACRONAMES");
        auto* matrix = xml.getChildByName ("MODULATIONS")->getChildByName ("matrix");
        ASSERT_TRUE (order != nullptr && macros != nullptr && matrix != nullptr);
        order->setAttribute ("item0", 1);
        order->setAttribute ("item1", 2);
        order->setAttribute ("item2", 0);
        macros->setAttribute ("item2", "sweep");
        auto* connection = matrix->createNewChildElement ("connection");
        connection->setAttribute ("source", "LfoProcessor2");
        connection->setAttribute ("destination", "wet");
        connection->setAttribute ("depth", 0.5);
        connection->setAttribute ("uuid", "a-fixed-uuid");

        const auto edited = envelope.rebuild();
        first->setStateInformation (edited.getData(), (int) edited.getSize());
        processNoise (*first, 2);
        first->getStateInformation (saved);
    }

    auto second = load();
    ASSERT_NE (second, nullptr);
    second->prepareToPlay (48000.0, 512);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    processNoise (*second, 2);

    // The plug-in's own parameters; the VST3 wrapper adds controller parameters of its own.
    for (int i = 0; i < first->getParameters().size(); ++i)
        if (! first->getParameters()[i]->getName (100).startsWith ("MIDI CC"))
            EXPECT_NEAR (second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue(), 1.0e-4f)
                << first->getParameters()[i]->getName (100);

    if (isVst3)
    {
        juce::MemoryBlock again;
        second->getStateInformation (again);
        Vst3StateEnvelope before (saved), after (again);
        ASSERT_TRUE (before.plugin != nullptr && after.plugin != nullptr);

        for (auto* tag : { "PARAMS", "PROCESSBLOCKS", "MACRONAMES", "MODULATIONS", "MORPHWAVETABLE", "FROZENPARAMS" })
            EXPECT_TRUE (before.plugin->getChildByName (tag)->isEquivalentTo (after.plugin->getChildByName (tag), false)) << tag;

        EXPECT_EQ (after.plugin->getChildByName ("PROCESSBLOCKS")->getStringAttribute ("item0"), "1");
        EXPECT_EQ (after.plugin->getChildByName ("MACRONAMES")->getStringAttribute ("item2"), "sweep");
        EXPECT_TRUE (after.plugin->getChildByName ("MODULATIONS")->toString().contains ("LfoProcessor2"));
    }
}

/** Wake-ups so far (voluntary and forced context switches) of each thread of this process but
    the calling one, by thread id and name. */
std::map<juce::String, long long> countWakeUpsOfOtherThreads()
{
    const auto self = juce::String ((int) gettid());
    std::map<juce::String, long long> counts;

    for (const auto& task : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*",
                                                           juce::File::findDirectories))
    {
        const auto dir = task.getFile();

        if (dir.getFileName() == self)
            continue;

        auto& count = counts[dir.getFileName() + " " + dir.getChildFile ("comm").loadFileAsString().trim()];

        for (auto& line : juce::StringArray::fromLines (dir.getChildFile ("status").loadFileAsString()))
            if (line.contains ("ctxt_switches"))
                count += line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    }

    return counts;
}

}

// On Linux the wrappers run a message thread of their own, which JUCE's loop woke every
// millisecond (about 900 times a second) whatever the plug-in did; it sleeps on its event
// sources instead. Left alone, a loaded instance then wakes the process only for its few timers
// (each firing wakes JUCE's timer thread and the message thread; the timer thread also looks
// every 100 ms while any timer runs). (Through the VST3: JUCE's LV2 host runs a worker thread of its own that wakes every
// millisecond; the wrappers share the patched loop.)
TEST (HostedVst3, AnIdleInstanceLeavesTheProcessAsleep)
{
    juce::String error;
    auto p = shardex::hosting::createInstance (shardex::hosting::allFormats()[0], 48000.0, 512, error);
    ASSERT_NE (p, nullptr) << error;
    p->prepareToPlay (48000.0, 512);
    // The start-up's own notices, and JUCE's parameter tree slowing its flush timer down.
    juce::Thread::sleep (3000);

    const auto before = countWakeUpsOfOtherThreads();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    juce::Thread::sleep (2000);
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) * 0.001;
    const auto after = countWakeUpsOfOtherThreads();

    double perSecond = 0.0;
    juce::String perThread;

    for (auto& [thread, count] : after)
    {
        const auto it = before.find (thread);
        const auto rate = (double) (count - (it != before.end() ? it->second : 0)) / seconds;
        perSecond += rate;
        perThread << thread << ": " << juce::String (rate, 1) << "/s; ";
    }

    RecordProperty ("wakeUpsPerSecond", juce::String (perSecond, 1).toStdString());
    EXPECT_LT (perSecond, 150.0) << perThread;
    p->releaseResources();
}

namespace
{
/** A preset library beside the hosted plug-in: eleven presets, program i with a dry level of
    -(i + 11) dB, and two files with the presets' extension that are none, each named to come
    before presets in the list. */
struct ProgramLibrary
{
    explicit ProgramLibrary (const juce::File& sandbox)
        : user (sandbox.getChildFile ("data/Quenby/Shardex/presets")),
          factory (sandbox.getChildFile ("system/presets")),
          designers (sandbox.getChildFile ("system/DesignersPresets"))
    {
        const std::pair<juce::File, const char*> presets[] = {
            { user, "a1" }, { user, "a2" }, { user, "a3" }, { user, "a4" }, { user, "a5" }, { user, "a6" },
            { user, "b/b1" }, { user, "b/b2" }, { factory, "f1" }, { factory, "f2" }, { designers, "d1" } };

        for (auto& [folder, name] : presets)
        {
            files.add (write (folder, name, presetText (files.size())));
            names.add (juce::File (name).getFileName());
        }

        // Another root, and a preset's root with no piece in it.
        others.add (write (user, "a0", "<Other><PARAMS dry=\"-30\"/></Other>"));
        others.add (write (user, "b/b0", "<Shardex/>"));
    }

    ~ProgramLibrary()
    {
        for (auto& file : files)
            file.deleteFile();

        for (auto& file : others)
            file.deleteFile();
    }

    static float dryOf (int program) { return -(float) (program + 11); }

    static juce::String presetText (int program)
    {
        return "<Shardex><PARAMS dry=\"" + juce::String (dryOf (program)) + "\"/></Shardex>";
    }

    static juce::File write (const juce::File& folder, const juce::String& name, const juce::String& text)
    {
        const auto file = folder.getChildFile (name + ".qzpreset");
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    juce::File user, factory, designers;
    juce::Array<juce::File> files, others;
    juce::StringArray names;
};

/** What the host hears once the blocks and messages that bring a change across have run: the
    dry level in dB and the current program. Waits until done says so, or for the time given. */
std::pair<float, int> heardAfter (juce::AudioPluginInstance& p, const std::function<bool (float, int)>& done, int ms = 3000)
{
    auto* dry = findParameter (p, "Output - Dry");
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    auto heard = [&] { return std::pair { dry->getCurrentValueAsText().getFloatValue(), p.getCurrentProgram() }; };
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;

    while (! done (heard().first, heard().second) && juce::Time::getMillisecondCounter() < end)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    return heard();
}
}

// A host is told the programs when it creates the instance, and JUCE's VST3 wrapper fixes its
// "Program" parameter's steps then: in every instance of the process, each program loads the
// preset it names, or nothing, and the host hears as current the program of what is loaded.
TEST (HostedVst3, EveryProgramLoadsThePresetItNamesInEveryInstance)
{
    const ProgramLibrary library (juce::File (juce::String (::getenv ("HOME"))));
    const auto defaultDry = -6.0f;

    for (int instance = 0; instance < 3; ++instance)
    {
        SCOPED_TRACE ("instance " + std::to_string (instance + 1));
        juce::String error;
        auto p = shardex::hosting::createInstance (shardex::hosting::allFormats()[0], 48000.0, 512, error);
        ASSERT_NE (p, nullptr) << error;
        p->prepareToPlay (48000.0, 512);

        juce::StringArray told;

        for (int i = 0; i < p->getNumPrograms(); ++i)
            told.add (p->getProgramName (i));

        ASSERT_EQ (told.joinIntoString (","), library.names.joinIntoString (","));

        // Asked at once, as a host restoring its own program after the state: let pass in
        // the instance's first second, else loaded; never another preset.
        p->setCurrentProgram (8);
        const auto early = heardAfter (*p, [] (float, int) { return false; }, 1200);
        EXPECT_TRUE (early.first == defaultDry || early.first == ProgramLibrary::dryOf (8)) << early.first;
        EXPECT_EQ (early.second, 8);

        for (int program = told.size(); --program >= 0;)
        {
            p->setCurrentProgram (program);
            const auto heard = heardAfter (*p, [program] (float dry, int current)
                                           { return dry == ProgramLibrary::dryOf (program) && current == program; });
            EXPECT_EQ (heard.first, ProgramLibrary::dryOf (program)) << told[program];
            EXPECT_EQ (heard.second, program) << told[program];
        }

        p->releaseResources();
    }
}

// The wrapper writes each program's name into the host's 128 UTF-16 units straight from its
// UTF-8: accents and other scripts as written, a character beyond 16 bits as its two units, and
// a name longer than 127 units cut there, even between those two, as JUCE's own copy cut it.
TEST (HostedVst3, ProgramNamesReachTheHostAsWrittenAndCutAt127Units)
{
    const auto user = juce::File (juce::String (::getenv ("HOME"))).getChildFile ("data/Quenby/Shardex/presets/names");
    const auto written = juce::String::fromUTF8 ("\xc3\x89" "chos \xce\xa9mega \xd0\xa1\xd0\xb8\xd0\xbd\xd1\x82 \xf0\x9f\x98\x80");
    const auto cutInTwo = juce::String::repeatedString ("x", 126) + juce::String::fromUTF8 ("\xf0\x9f\x98\x80 tail");
    const auto cutAfter = juce::String::repeatedString ("y", 125) + juce::String::fromUTF8 ("\xf0\x9f\x98\x80 tail");

    ASSERT_TRUE (user.createDirectory());

    for (auto& name : { written, cutInTwo, cutAfter })
        ASSERT_TRUE (user.getChildFile (name + ".qzpreset").replaceWithText ("<Shardex><PARAMS dry=\"-12\"/></Shardex>"));

    // The units the host reads: the first 127, then the end.
    auto unitsAsHeard = [] (const juce::String& name)
    {
        const auto utf16 = name.toUTF16();
        std::vector<juce::CharPointer_UTF16::CharType> units (utf16.getAddress(), utf16.getAddress() + utf16.length());
        units.resize (juce::jmin (units.size(), (size_t) 127));
        units.push_back (0);
        return juce::String (juce::CharPointer_UTF16 (units.data()));
    };

    juce::String error;
    auto p = shardex::hosting::createInstance (shardex::hosting::allFormats()[0], 48000.0, 512, error);
    ASSERT_NE (p, nullptr) << error;
    juce::StringArray heard;

    for (int i = 0; i < p->getNumPrograms(); ++i)
        heard.add (p->getProgramName (i));

    p = nullptr;

    for (auto& name : { written, cutInTwo, cutAfter })
        user.getChildFile (name + ".qzpreset").deleteFile();

    user.deleteFile();
    const juce::StringArray expected { written, unitsAsHeard (cutInTwo), unitsAsHeard (cutAfter) };
    EXPECT_EQ (heard.joinIntoString ("|"), expected.joinIntoString ("|"));
    EXPECT_EQ (heard[1].length(), 127) << "126 letters and the first of the two units";
    EXPECT_EQ (heard[2].length(), 126) << "125 letters and the character of two units whole";
}

namespace
{
INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, ::testing::ValuesIn (shardex::hosting::allFormats()),
                          shardex::hosting::formatName);

}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    shardex::test::juceassertions::watchGoogleTests();
    ::testing::AddGlobalTestEnvironment (new shardex::hosting::SandboxEnvironment ("shardex-host"));
    return RUN_ALL_TESTS();
}
