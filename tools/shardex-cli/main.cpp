// Console tool: drives the plug-in without a host. It builds the processor through the
// standard plug-in entry point, so it sees exactly what a host sees.

#include "Gallery.h"
#include "core/PluginProcessor.h"
#include "core/platform/SafeFiles.h"
#include "core/platform/Utf8Text.h"
#include "core/presets/NameRefusalText.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetRefusalText.h"
#include "core/presets/SaveFailureText.h"
#include "core/splint/SplintImport.h"
#include "engine/ShardexProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace
{
// Printed to standard output for --help, and to standard error when the command is missing or
// unknown and whenever allTaken finds leftover arguments or problems.
const char* const usage = R"(usage: shardex-cli [folder options] COMMAND [options]

folder options (each sets the matching environment variable before the plug-in starts):
  --config DIR        settings folder root (XDG_CONFIG_HOME)
  --user-data DIR     user data folder root (XDG_DATA_HOME)
  --system-data DIR   system data folder (SHARDEX_SYSTEM_DATA_DIR)

commands:
  params                       list parameters: ID, name, range, default, value text
  latency [--sr N] [--block N] print the latency in samples
  chain [--sr N] [--block N] [chain options]
                               print the process order and the latency
  state [--set ID=VALUE ...] [chain options]
                               print the saved state as XML
  render --out FILE [--in FILE | --impulse | --noise] [--seconds S]
         [--sr N] [--block N] [--set ID=VALUE ...] [chain options]
         [--tempo BPM] [--playing] [--start-ppq Q] [MIDI options]
                               render a file, or S seconds (1 by default) of an impulse
                               (the default) or of noise, through the plug-in and the
                               wavetable it loaded into a WAV file, optionally under a
                               simulated host transport (120 BPM unless --tempo says)
  preset save NAME [--bank BANK] [--author A] [--description D] [--set ID=VALUE ...]
                               save the plug-in's state as a user preset
  preset load FILE|NAME        load a preset (a file inside the preset folders, or a
                               preset name) and print the parameter values
  preset list                  list the presets: root, then path
  preset import-splint         convert the user's Splint presets (below the user data
                               folder's Quenby/Splint/presets) into user presets at the
                               same bank and name, never overwriting one, and print how
                               many were converted, skipped (already there) and failed
  gallery --out DIR [--language en|fr|es|pt] [--theme dark|light]
                               render the interface sheets (fonts, colours, icons,
                               widgets, controls, the flat look in the product theme and
                               the themes' colours) as PNG files into DIR, without a display
MIDI options (render):
  --midi-cc CH:CC:VALUE[@SAMPLE]
                               send a control change (channel 1-16, controller and value
                               0-127) at that sample of the input (repeatable)
  --midi-map ID=CC             map a parameter to a controller (repeatable)
  --midi-channel N             channel whose control changes apply (0 = all, the default)
                               the values of mapped parameters are printed after the render
chain options:
  --order A,B,C                process-block order (0 bit-crusher, 1 frequency, 2 wave-crusher)
  --connect SOURCE:PARAM[:DEPTH[:BALANCE]]
                               add a modulation connection (repeatable), e.g. LfoProcessor0:dry:0.5
VALUE is in the parameter's own units (as shown by "params"). An option a command does not
take is an error.
)";

/** The command line, taken apart option by option. Whatever is left when a command has taken
    its options is an error. */
struct Arguments
{
    // The command-line words not yet taken. Each take removes what it consumes, so whatever
    // remains at the end is what allTaken reports.
    juce::StringArray args;
    // Messages from takeValue about options that came without a value. They are only reported when
    // allTaken runs, so parsing continues past them.
    juce::StringArray problems;

    bool takeFlag (const juce::String& name)
    {
        // Only the first occurrence is removed. A repeated flag leaves its second copy behind, and
        // allTaken later reports that copy as an unknown option.
        auto i = args.indexOf (name);
        if (i < 0) return false;
        args.remove (i);
        return true;
    }

    juce::String takeValue (const juce::String& name, const juce::String& fallback = {})
    {
        auto i = args.indexOf (name);
        if (i < 0) return fallback;

        // An option given as the last word has no value. Its problem is recorded and the option
        // removed, so it is not also reported as unknown.
        if (i + 1 >= args.size())
        {
            problems.add (name + " needs a value");
            args.remove (i);
            return fallback;
        }

        // The next word is taken as the value even if it starts with "--". For example, "--out
        // --sr 44100" makes the output path "--sr" and leaves "44100" as an unexpected argument.
        auto v = args[i + 1];
        args.removeRange (i, 2);
        return v;
    }

    juce::StringArray takeAll (const juce::String& name)
    {
        juce::StringArray values;
        // Each takeValue call removes at least the option itself, so the loop ends. Values that
        // are missing or empty are dropped; a missing one has already been recorded as a problem.
        // For example, "--set a=1 --set b=2" gives {"a=1", "b=2"}.
        while (args.contains (name))
            if (auto v = takeValue (name); v.isNotEmpty())
                values.add (v);
        return values;
    }

    /** The first argument that is not an option; empty when there is none. */
    juce::String takePositional()
    {
        // The scan starts from the front of what is left, so an option's value can be taken as a
        // positional if that option has not been taken yet. This is why callers take their options
        // before the positional: "--out FILE render" would make the command "FILE".
        for (int i = 0; i < args.size(); ++i)
        {
            if (! args[i].startsWith ("--"))
            {
                auto v = args[i];
                args.remove (i);
                return v;
            }
        }

        return {};
    }

    /** True when every argument was taken; otherwise prints what was not and the usage. */
    bool allTaken() const
    {
        // Succeeds silently. Otherwise it prints every problem first, then every leftover word,
        // then the usage.
        if (args.isEmpty() && problems.isEmpty())
            return true;

        for (auto& problem : problems)
            std::cerr << "shardex-cli: " << problem << '\n';

        for (auto& left : args)
            std::cerr << "shardex-cli: " << (left.startsWith ("--") ? "unknown option " : "unexpected argument ") << left << '\n';

        std::cerr << usage;
        return false;
    }
};

// Prints the message and returns 2, the exit code this tool uses for every usage or input error.
int fail (const juce::String& message)
{
    std::cerr << "shardex-cli: " << message << std::endl;
    return 2;
}

/** --sr and --block, as every command that prepares the plug-in takes them. */
struct PlaybackSettings
{
    // Used only until take overwrites both fields from the options or their fallbacks.
    double sampleRate = 48000.0;
    int blockSize = 512;

    bool take (Arguments& a, const juce::String& defaultBlockSize)
    {
        // Text that is not a number parses as 0, which the range check below rejects. For example,
        // "--sr abc" fails instead of falling back to 48000.
        sampleRate = a.takeValue ("--sr", "48000").getDoubleValue();
        blockSize = a.takeValue ("--block", defaultBlockSize).getIntValue();

        // Accepts rates above 0 and up to one million, and block sizes from 1 to 65536 inclusive.
        if (sampleRate > 0 && sampleRate <= 1.0e6 && blockSize >= 1 && blockSize <= 65536)
            return true;

        std::cerr << "shardex-cli: --sr takes a positive sample rate and --block a block size of 1 to 65536" << std::endl;
        return false;
    }

    void prepare (juce::AudioProcessor& p) const
    {
        // Sets the rate and block size the processor reports before preparing it, the same order
        // render uses.
        p.setRateAndBufferSizeDetails (sampleRate, blockSize);
        p.prepareToPlay (sampleRate, blockSize);
    }
};

juce::RangedAudioParameter* findParameter (juce::AudioProcessor& p, const juce::String& id)
{
    // Only ranged parameters can match. When several share an ID, the last one wins; nullptr means
    // none matched.
    juce::RangedAudioParameter* param = nullptr;

    for (auto* candidate : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (candidate); ranged != nullptr && ranged->getParameterID() == id)
            param = ranged;

    return param;
}

bool applySettings (juce::AudioProcessor& p, const juce::StringArray& assignments)
{
    for (auto& a : assignments)
    {
        // The text is split at the first "=", and both halves are trimmed, so " gain = 3 " names
        // "gain" with value "3".
        auto id = a.upToFirstOccurrenceOf ("=", false, false).trim();
        auto value = a.fromFirstOccurrenceOf ("=", false, false).trim();
        auto* param = findParameter (p, id);

        // Stops at the first bad assignment, and the earlier ones stay applied. Callers treat
        // false as exit code 2.
        if (param == nullptr || value.isEmpty())
        {
            std::cerr << "shardex-cli: unknown parameter or missing value: " << a << std::endl;
            return false;
        }

        // The value is in the parameter's own units and is normalised through its range; for a
        // linear 0 to 100 range, 25 becomes 0.25. A value that is not a number parses as 0.
        param->setValueNotifyingHost (param->convertTo0to1 (value.getFloatValue()));
    }

    return true;
}

void printParameters (juce::AudioProcessor& p)
{
    // One tab-separated row per ranged parameter, with columns in the header's order.
    std::cout << "index\tid\tname\tmin\tmax\tdefault\tvalue\ttext\tautomatable\n";

    for (auto* param : p.getParameters())
    {
        // Non-ranged parameters are skipped, so the index column can have gaps where a skipped
        // parameter sits.
        auto* r = dynamic_cast<juce::RangedAudioParameter*> (param);
        if (r == nullptr) continue;
        auto& range = r->getNormalisableRange();
        // The default and the current value are converted from normalised form into parameter
        // units. The text column joins the host-facing value text with its label.
        std::cout << r->getParameterIndex() << '\t' << r->getParameterID() << '\t' << r->getName (512) << '\t'
                  << range.start << '\t' << range.end << '\t'
                  << range.convertFrom0to1 (r->getDefaultValue()) << '\t'
                  << range.convertFrom0to1 (r->getValue()) << '\t'
                  << (r->getCurrentValueAsText() + r->getLabel()) << '\t'
                  << (r->isAutomatable() ? "yes" : "no") << '\n';
    }
}

/** A host transport that moves on by each block, for sources that follow tempo and position. */
class SimulatedPlayHead : public juce::AudioPlayHead
{
public:
    // The sample counter starts at 0 whatever the start position in quarter notes.
    SimulatedPlayHead (double bpmToUse, bool isPlaying, double startPpq) : bpm (bpmToUse), playing (isPlaying), ppq (startPpq) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        // The time signature is always 4/4, and the time in seconds is derived from the sample
        // count and sampleRate.
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setIsPlaying (playing);
        info.setPpqPosition (ppq);
        info.setTimeInSamples (samples);
        info.setTimeInSeconds ((double) samples / sampleRate);
        return info;
    }

    void advance (int numSamples)
    {
        // While stopped, nothing moves, so every block sees the same position.
        if (! playing)
            return;

        samples += numSamples;
        // For example, at 120 BPM and 48000 Hz, a 512-sample block adds 512 / 48000 * 120 / 60 ≈
        // 0.0213 quarter notes.
        ppq += numSamples / sampleRate * bpm / 60.0;
    }

    // Public so render can set it once the input's rate is known, which may be a file's own rate.
    // It must be set before the first block asks for the position.
    double sampleRate = 48000.0;

private:
    double bpm;
    bool playing;
    double ppq;
    // Counts only the samples processed while playing.
    juce::int64 samples = 0;
};

bool applyChainOptions (juce::AudioProcessor& processor, Arguments& a)
{
    auto* p = dynamic_cast<ShardexProcessor*> (&processor);

    // For any other processor this accepts without taking --order or --connect. Those options then
    // stay in the arguments, and allTaken reports them.
    if (p == nullptr)
        return true;

    if (auto order = a.takeValue ("--order"); order.isNotEmpty())
    {
        juce::Array<int> ids;

        for (auto& item : juce::StringArray::fromTokens (order, ",", ""))
        {
            // Each comma-separated item must be a non-empty run of digits after trimming, so
            // signs, spaces inside numbers and decimals are refused.
            if (! item.trim().containsOnly ("0123456789") || item.trim().isEmpty())
            {
                std::cerr << "shardex-cli: the order takes whole numbers separated by commas" << std::endl;
                return false;
            }

            ids.add (item.trim().getIntValue());
        }

        // The process order itself decides whether the list is acceptable. The message states its
        // rule as each of 0, 1 and 2 exactly once, for example "2,0,1".
        if (! p->getProcessOrder().set (ids))
        {
            std::cerr << "shardex-cli: the order names each block (0, 1, 2) exactly once" << std::endl;
            return false;
        }
    }

    for (auto& connection : a.takeAll ("--connect"))
    {
        auto parts = juce::StringArray::fromTokens (connection, ":", "");
        auto& matrix = p->getModulationMatrix();

        // Both the source name and the destination parameter must be known to the matrix before
        // anything is added. A refused connection stops at the first bad one, and connections
        // added before it remain.
        if (parts.size() < 2 || matrix.getSourceByName (parts[0].toRawUTF8()) == nullptr
            || matrix.getDestinationByID (parts[1]) == nullptr)
        {
            std::cerr << "shardex-cli: unknown source or parameter in " << connection << std::endl;
            return false;
        }

        // The connection is added first and then looked up in the matrix tree, because depth and
        // balance are set on the tree child. Every child with the same source and destination gets
        // them.
        matrix.addModulation (parts[0], parts[1]);
        auto& tree = matrix.getTree();

        for (const auto& child : tree)
        {
            if (child[qz::ModulationIds::source].toString() == parts[0] && child[qz::ModulationIds::destination].toString() == parts[1])
            {
                // Depth and balance are optional; text that is not a number sets 0. Balance is
                // stored as the panning property.
                if (parts.size() > 2)
                    matrix.setConnectionProperty (child, qz::ModulationIds::depth, parts[2].getDoubleValue(), nullptr);
                if (parts.size() > 3)
                    matrix.setConnectionProperty (child, qz::ModulationIds::panning, parts[3].getDoubleValue(), nullptr);
            }
        }
    }

    return true;
}

juce::String describeOrder (juce::AudioProcessor& processor)
{
    if (auto* p = dynamic_cast<ShardexProcessor*> (&processor))
    {
        juce::StringArray ids;

        // Gives the order as comma-separated numbers, such as "0,1,2"; for other processors the
        // result is empty.
        for (auto id : p->getProcessOrder().get())
            ids.add (juce::String (id));

        return ids.joinIntoString (",");
    }

    return {};
}

bool isWholeNumberIn (const juce::String& text, int lo, int hi)
{
    // Digits only, so signs and spaces are refused. The nine-digit cap keeps getIntValue inside
    // int before the bounds are compared. Leading zeros pass: "007" is 7.
    return text.isNotEmpty() && text.length() <= 9 && text.containsOnly ("0123456789")
           && text.getIntValue() >= lo && text.getIntValue() <= hi;
}

/** Control changes to feed into a render, and the map and channel they go through. Parsed
    before anything is applied, so a bad option leaves the plug-in untouched. */
struct MidiInput
{
    // Each event sits at its absolute sample position in the input; fillBlock shifts them into
    // each block.
    juce::MidiBuffer events;
    // Maps parameter ID to controller number as text. A repeated ID keeps the last controller
    // given.
    juce::StringPairArray map;
    // Channel 0 means control changes on every channel apply.
    int channel = 0;

    // Channel 0 counts as unused, so "--midi-channel 0" alone does not require a processor that
    // takes MIDI.
    bool isUsed() const { return ! events.isEmpty() || map.size() > 0 || channel != 0; }

    // numSamples is the input's length, so every event must land inside the input. For 1 second at
    // 48000 Hz, samples 0 to 47999 are accepted.
    bool parse (Arguments& a, juce::AudioProcessor& p, int numSamples)
    {
        for (auto& spec : a.takeAll ("--midi-cc"))
        {
            auto message = spec.upToFirstOccurrenceOf ("@", false, false);
            // Without "@" the event goes at sample 0.
            auto sample = spec.contains ("@") ? spec.fromFirstOccurrenceOf ("@", false, false) : juce::String ("0");
            auto parts = juce::StringArray::fromTokens (message, ":", "");

            if (parts.size() != 3 || ! isWholeNumberIn (parts[0], 1, 16) || ! isWholeNumberIn (parts[1], 0, 127)
                || ! isWholeNumberIn (parts[2], 0, 127) || ! isWholeNumberIn (sample, 0, numSamples - 1))
            {
                std::cerr << "shardex-cli: --midi-cc takes CH:CC:VALUE@SAMPLE with channel 1-16, controller and value 0-127 "
                             "and a sample inside the input: " << spec << std::endl;
                return false;
            }

            // The channel is passed as given, 1 to 16, matching what controllerEvent expects.
            events.addEvent (juce::MidiMessage::controllerEvent (parts[0].getIntValue(), parts[1].getIntValue(), parts[2].getIntValue()),
                             sample.getIntValue());
        }

        for (auto& entry : a.takeAll ("--midi-map"))
        {
            auto id = entry.upToFirstOccurrenceOf ("=", false, false).trim();
            auto controller = entry.fromFirstOccurrenceOf ("=", false, false).trim();

            // The parameter must exist now, so a typo is refused before any setting or mapping is
            // applied.
            if (findParameter (p, id) == nullptr || ! isWholeNumberIn (controller, 0, 127))
            {
                std::cerr << "shardex-cli: --midi-map takes ID=CC with a known parameter and a controller 0-127: " << entry << std::endl;
                return false;
            }

            map.set (id, controller);
        }

        if (auto c = a.takeValue ("--midi-channel"); c.isNotEmpty())
        {
            if (! isWholeNumberIn (c, 0, 16))
            {
                std::cerr << "shardex-cli: --midi-channel takes 0 to 16" << std::endl;
                return false;
            }

            channel = c.getIntValue();
        }

        return true;
    }

    // Called only after every option was taken. It maps each controller, then sets the channel and
    // turns MIDI on.
    void apply (corvel::PluginProcessor& p) const
    {
        for (auto& id : map.getAllKeys())
            p.getMidiMapper().mapController (map[id].getIntValue(), id);

        p.setMidiChannel (channel);
        p.setMidiEnabled (true);
    }

    /** The block's events, at positions relative to its start. */
    void fillBlock (juce::MidiBuffer& block, int start, int numSamples) const
    {
        block.clear();
        // Copies the events in [start, start + numSamples) and moves them back by start. An event
        // at 1000 in a block starting at 512 lands at 488.
        block.addEvents (events, start, numSamples, -start);
    }

    void printMappedValues (juce::AudioProcessor& p) const
    {
        // Prints only the mapped parameters, in their own units, so the effect of the control
        // changes can be read after the render.
        for (auto* candidate : p.getParameters())
            if (auto* r = dynamic_cast<juce::RangedAudioParameter*> (candidate); r != nullptr && map.containsKey (r->getParameterID()))
                std::cout << "param " << r->getParameterID() << '=' << r->convertFrom0to1 (r->getValue()) << '\n';
    }
};

/** The input of a render: a file, an impulse (the default) or noise. */
struct InputChoice
{
    // Resolved against the current working directory when the input is made.
    juce::String path;
    bool noise = false;
    double seconds = 1.0;

    bool take (Arguments& a)
    {
        path = a.takeValue ("--in");
        // All three input options are taken before they are compared, so a conflict is reported as
        // such rather than as an unknown option.
        const auto impulse = a.takeFlag ("--impulse");
        noise = a.takeFlag ("--noise");
        const auto secondsText = a.takeValue ("--seconds");

        // At most one input may be chosen; none means an impulse.
        if ((path.isNotEmpty() ? 1 : 0) + (impulse ? 1 : 0) + (noise ? 1 : 0) > 1)
        {
            fail ("a render takes one input: --in, --impulse or --noise");
            return false;
        }

        if (path.isNotEmpty() && secondsText.isNotEmpty())
        {
            fail ("--seconds sets the length of --impulse or --noise; a file keeps its own");
            return false;
        }

        // Text that is not a number parses as 0, which the range check then refuses.
        seconds = secondsText.isEmpty() ? 1.0 : secondsText.getDoubleValue();

        if (! (seconds > 0.0 && seconds <= 3600.0))
        {
            fail ("--seconds takes a length of more than 0 and at most 3600");
            return false;
        }

        return true;
    }

    // sampleRate is read for a generated input and overwritten with a file's own rate, which
    // render then prepares and writes at. An unreadable file gives an empty buffer, which render
    // reports.
    juce::AudioBuffer<float> make (double& sampleRate) const
    {
        if (path.isNotEmpty())
        {
            juce::AudioFormatManager formats;
            formats.registerBasicFormats();
            std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File::getCurrentWorkingDirectory().getChildFile (path)));

            if (reader == nullptr)
                return {};

            // The buffer always has two channels whatever the file holds. An empty file gives zero
            // samples, which render treats as unreadable.
            juce::AudioBuffer<float> b (2, (int) reader->lengthInSamples);
            reader->read (&b, 0, (int) reader->lengthInSamples, 0, true, true);
            sampleRate = reader->sampleRate;
            return b;
        }

        // At least one sample, so a very short length still renders. For example, 0.5 s at 48000
        // Hz gives 24000 samples.
        juce::AudioBuffer<float> b (2, juce::jmax (1, (int) (seconds * sampleRate)));
        b.clear();

        if (noise)
        {
            // A fixed seed gives the same noise on every run. Values lie in [-0.25, 0.25).
            juce::Random random (1234);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < b.getNumSamples(); ++i)
                    b.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
        }
        else
        {
            // A single full-scale sample at the start of both channels; the rest stays silent from
            // the clear above.
            b.setSample (0, 0, 1.0f);
            b.setSample (1, 0, 1.0f);
        }

        return b;
    }
};

/** A host's transport: with --tempo, --playing or --start-ppq; 120 BPM unless --tempo says. */
std::unique_ptr<SimulatedPlayHead> takePlayHead (Arguments& a)
{
    const auto tempo = a.takeValue ("--tempo");
    const auto playing = a.takeFlag ("--playing");
    const auto startPpq = a.takeValue ("--start-ppq");

    // Without any transport option, no play head is returned and the processor runs with none.
    if (tempo.isEmpty() && ! playing && startPpq.isEmpty())
        return {};

    // The tempo is clamped to 1 to 999 BPM, so a non-numeric tempo (0) becomes 1. A missing or
    // non-numeric start position is 0.
    return std::make_unique<SimulatedPlayHead> (tempo.isEmpty() ? 120.0 : juce::jlimit (1.0, 999.0, tempo.getDoubleValue()), playing,
                                                startPpq.getDoubleValue());
}

/** What the message loop, which the tool does not run, would do before the first block: the
    wave-crusher's engines get the wavetable the plug-in loaded. */
void handOverWavetable (juce::AudioProcessor& processor)
{
    if (auto* p = dynamic_cast<ShardexProcessor*> (&processor))
    {
        auto& waveCrusher = p->getWaveCrusher();

        // Waits, with a bound of 10000, for the current wavetable to finish before handing it on,
        // so the first block already has it.
        if (auto table = waveCrusher.getLoader().getCurrentWavetable())
            table->waitUntilFinished (10000);

        waveCrusher.handWavetableToEngines();
    }
}

int render (juce::AudioProcessor& p, Arguments& a)
{
    PlaybackSettings playback;
    InputChoice inputChoice;

    // Playback and input options are taken first, because the input length they fix bounds the
    // MIDI sample positions below.
    if (! playback.take (a, "512") || ! inputChoice.take (a))
        return 2;

    // May change to the input file's rate in make.
    auto sampleRate = playback.sampleRate;
    const auto blockSize = playback.blockSize;
    auto outPath = a.takeValue ("--out");

    if (outPath.isEmpty())
        return fail ("render needs --out FILE");

    auto input = inputChoice.make (sampleRate);
    if (input.getNumSamples() == 0)
        return fail ("cannot read the input file");

    MidiInput midiInput;
    auto* framework = dynamic_cast<corvel::PluginProcessor*> (&p);

    // MIDI is parsed before any --set is applied, so a bad MIDI option leaves every parameter
    // untouched.
    if (! midiInput.parse (a, p, input.getNumSamples()))
        return 2;

    if (midiInput.isUsed() && framework == nullptr)
        return fail ("this plug-in takes no MIDI");

    if (! applySettings (p, a.takeAll ("--set")) || ! applyChainOptions (p, a))
        return 2;

    auto playHead = takePlayHead (a);

    // Checked after every option this command knows has been taken. Nothing is prepared or
    // rendered unless all were used.
    if (! a.allTaken())
        return 2;

    if (midiInput.isUsed())
        midiInput.apply (*framework);

    // The play head's rate must match the rate used for preparing, which may be the file's.
    if (playHead != nullptr)
    {
        playHead->sampleRate = sampleRate;
        p.setPlayHead (playHead.get());
    }

    // Done before prepareToPlay, matching the order a host would see when the loaded wavetable
    // arrives before the first block.
    handOverWavetable (p);
    p.setRateAndBufferSizeDetails (sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);

    juce::MidiBuffer midi;
    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        auto n = juce::jmin (blockSize, input.getNumSamples() - start);
        // The block points into the input's own memory, so processing overwrites the input in
        // place, and the buffer written afterwards is the plug-in's output. The last block can be
        // shorter than blockSize.
        juce::AudioBuffer<float> block (input.getArrayOfWritePointers(), 2, start, n);
        midiInput.fillBlock (midi, start, n);
        p.processBlock (block, midi);
        midi.clear();

        // What a host's message thread would do between blocks.
        if (framework != nullptr)
            framework->getMidiControl().applyPendingChanges();

        if (playHead != nullptr)
            playHead->advance (n);
    }

    // The play head is detached before it is destroyed on return, since the processor outlives
    // this function.
    p.setPlayHead (nullptr);

    p.releaseResources();

    auto outFile = juce::File::getCurrentWorkingDirectory().getChildFile (outPath);
    // Any existing file is deleted first, because a file output stream writes after existing
    // contents.
    outFile.deleteFile();
    juce::WavAudioFormat wav;
    // Writes two channels of 32-bit samples at the rate actually rendered.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (outFile), sampleRate, 2, 32, {}, 0));

    if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (input, 0, input.getNumSamples()))
        return fail ("cannot write " + outFile.getFullPathName());

    // The latency is read after releaseResources, as the processor reports it then.
    std::cout << "rendered " << input.getNumSamples() << " samples at " << sampleRate << " Hz in blocks of " << blockSize
              << ", latency " << p.getLatencySamples() << ", order " << describeOrder (p) << '\n';
    midiInput.printMappedValues (p);
    return 0;
}

void printParameterValues (juce::AudioProcessor& p)
{
    // Prints one ID=value line per ranged parameter, in parameter units.
    for (auto* param : p.getParameters())
        if (auto* r = dynamic_cast<juce::RangedAudioParameter*> (param))
            std::cout << r->getParameterID() << '=' << r->convertFrom0to1 (r->getValue()) << '\n';
}

// NAME: the first listed preset of that name (user, factory, then designer presets), else
// the user preset of that name. Anything with a slash or the extension is a file path.
juce::File findPreset (const corvel::PresetRoots& roots, const corvel::PresetLists& lists, const juce::String& nameOrFile)
{
    // A name that contains a slash or ends with the preset extension is treated as a path. An
    // absolute path is taken as it is; any other is resolved below the working directory.
    if (nameOrFile.containsChar ('/') || nameOrFile.endsWithIgnoreCase (roots.extension))
        return nameOrFile.startsWithChar ('/') ? corvel::presetfile::fileFromAbsolutePath (nameOrFile)
                                               : corvel::presetfile::resolveBelow (juce::File::getCurrentWorkingDirectory(), nameOrFile);

    // The search goes user, then factory, then designer lists, and compares file names without
    // extension. The first match wins.
    for (const auto& list : { lists.getUserList(), lists.getFactoryList(), lists.getDesignersList() })
        for (auto& path : list)
            if (juce::File (path).getFileNameWithoutExtension() == nameOrFile)
                return juce::File (path);

    // The fallback names a user preset in the empty bank, which may not exist. The load then fails
    // and the refusal explains why.
    return roots.getUserPresetFile ({}, nameOrFile);
}

/** A sentence the plug-in shows in a window ("It is ...") as a clause of a console line. */
juce::String asClause (const juce::String& sentence)
{
    // Lower-cases the first letter and drops every trailing dot. "It is hidden." becomes "it is
    // hidden".
    return sentence.substring (0, 1).toLowerCase() + sentence.substring (1).trimCharactersAtEnd (".");
}

/** Why the load did not take a preset file, in the user's words. */
juce::String whyPresetWasRefused (corvel::PluginProcessor& p, const corvel::PresetRoots& roots, const corvel::PresetFileChecker& checker,
                                  const juce::File& file)
{
    namespace presetfile = corvel::presetfile;

    // The checks run in order, and the first one that fails gives the reason, so the cheapest
    // file-level facts are reported before parsing.
    if (! file.existsAsFile())
        return "there is no such file";

    if (! corvel::safefiles::isRegularFile (file))
        return "it is not a regular file";

    if (! roots.isInsideRoots (file))
        return "it lies outside the preset folders";

    if (presetfile::isHidden (file))
        return "it is a hidden file";

    // The cap is shown in whole MiB by integer division.
    if (file.getSize() > presetfile::maxFileBytes)
        return "it is larger than " + juce::String (presetfile::maxFileBytes / (1024 * 1024)) + " MB";

    // Starts as notXml; the parse replaces it with the refusal it finds.
    auto why = presetfile::Refusal::notXml;
    const auto root = presetfile::parse (file, &why);

    // The editor's refusal window names the cap in the same words.
    if (why == presetfile::Refusal::tooManyAttributeNames)
        return asClause (corvel::describePresetRefusal (why));

    if (root == nullptr)
        return "it is not well-formed XML, or it holds a DTD, a processing instruction or elements nested deeper than "
             + juce::String (presetfile::maxNestingDepth) + " levels";

    // The root tag is compared ignoring case.
    if (! root->getTagName().equalsIgnoreCase (p.getStateRootTag()))
        return "its root element is <" + root->getTagName() + ">, not <" + p.getStateRootTag() + ">";

    // As the load asks: a piece's element, and none that its piece refuses.
    if (const auto checked = checker.checkPresetFile (file);
        checked.root == nullptr || checker.checkPieces (*checked.root) == presetfile::Refusal::nothingReadable)
        return "it holds nothing this plug-in reads";

    // Every check above passed, yet the load did not take the file.
    return "a part of it is damaged";
}

int preset (juce::AudioProcessor& processor, Arguments& a)
{
    auto* p = dynamic_cast<corvel::PluginProcessor*> (&processor);
    auto* m = p != nullptr ? p->getPresetManager() : nullptr;

    if (m == nullptr)
        return fail ("this plug-in has no preset library");

    auto& roots = m->getRoots();
    auto& lists = m->getLists();
    auto& current = m->getCurrentPreset();

    // The lists start as the names on disk; a console waits for them to be read.
    lists.checkListsNow();
    // Taken before any option, so "preset save NAME" reads "save" as the action and not the name.
    const auto action = a.takePositional();

    if (action == "list")
    {
        if (! a.allTaken())
            return 2;

        // Prints the root label and the path, tab-separated, user presets first, then factory,
        // then designer.
        const std::pair<const char*, juce::StringArray> listed[] = { { "USER", lists.getUserList() }, { "FACTORY", lists.getFactoryList() },
                                                                     { "DESIGNER", lists.getDesignersList() } };
        for (auto& [root, list] : listed)
            for (auto& path : list)
                std::cout << root << '\t' << path << '\n';

        return 0;
    }

    if (action == "save")
    {
        // The bank, author and description are taken before the positional name, so their values
        // cannot be mistaken for it.
        const auto bank = a.takeValue ("--bank");
        const auto author = a.takeValue ("--author");
        current.setPresetInfo (author, a.takeValue ("--description"));

        // Settings are applied before saving, so the saved state holds them.
        if (! applySettings (processor, a.takeAll ("--set")))
            return 2;

        const auto name = a.takePositional();

        if (name.isEmpty())
            return fail ("preset save needs a name");

        if (! a.allTaken())
            return 2;

        // No name fits a presets folder that is a file: said as the save window says it.
        if (roots.user.existsAsFile())
            return fail ("cannot save \"" + name + "\": " + asClause (corvel::describeSaveFailure (ENOTDIR)));

        auto why = corvel::presetfile::NameRefusal::none;
        // Returns an empty file when no file can be made for the name, and says why when the name
        // itself was refused.
        const auto file = roots.getUserPresetFile (bank, name, &why);

        // The save window gives the same reasons.
        if (file == juce::File())
            return fail ("cannot save \"" + name + "\": "
                         + (why != corvel::presetfile::NameRefusal::none ? asClause (corvel::describeNameRefusal (why))
                                                                         : juce::String ("there is no user preset folder")));

        int error = 0;
        auto unreadable = corvel::presetfile::Refusal::none;

        // On failure, savePreset fills in an error number and a refusal, which describeSaveFailure
        // turns into a reason that may be empty.
        if (! m->getFileOperations().savePreset (file, &error, &unreadable))
        {
            const auto reason = corvel::describeSaveFailure (error, unreadable);
            return fail ("cannot write " + file.getFullPathName() + (reason.isNotEmpty() ? ": " + asClause (reason) : juce::String()));
        }

        std::cout << "saved " << file.getFullPathName() << '\n';
        return 0;
    }

    if (action == "load")
    {
        const auto name = a.takePositional();

        if (name.isEmpty())
            return fail ("preset load needs a file or a name");

        if (! a.allTaken())
            return 2;

        const auto file = findPreset (roots, lists, name);
        // The load gives no result. Success is judged by whether the current preset's path became
        // this file's path.
        current.loadPresetFileHere (file);

        if (current.getPath() != file.getFullPathName())
            return fail ("cannot load " + name + ": " + whyPresetWasRefused (*p, roots, m->getChecker(), file));

        std::cout << "loaded " << file.getFullPathName() << '\n';
        printParameterValues (processor);
        return 0;
    }

    if (action == "import-splint")
    {
        if (! a.allTaken())
            return 2;

        // The counts are printed before any failure is reported, so skipped and failed totals are
        // always shown.
        const auto result = corvel::SplintImport::forProcessor (*p).importAll ({}, {});
        std::cout << "converted " << result.converted << "\nskipped " << result.skipped << "\nfailed " << result.failed << '\n';

        if (result.failed > 0)
        {
            std::cerr << "shardex-cli: " << result.failed << " Splint presets could not be imported; they are in "
                      << result.splintFolder.getFullPathName() << std::endl;
            // Exit code 1 separates a partly failed import from a usage error (2).
            return 1;
        }

        return 0;
    }

    return fail ("preset takes save, load, list or import-splint");
}

int run (Arguments& a)
{
    // The folder options are taken before anything else, so the environment is set before the
    // processor or the gallery reads it. Relative folders are resolved against the working
    // directory, and existing values are overwritten.
    if (auto v = a.takeValue ("--config"); v.isNotEmpty())
        ::setenv ("XDG_CONFIG_HOME", juce::File::getCurrentWorkingDirectory().getChildFile (v).getFullPathName().toRawUTF8(), 1);
    if (auto v = a.takeValue ("--user-data"); v.isNotEmpty())
        ::setenv ("XDG_DATA_HOME", juce::File::getCurrentWorkingDirectory().getChildFile (v).getFullPathName().toRawUTF8(), 1);
    if (auto v = a.takeValue ("--system-data"); v.isNotEmpty())
        ::setenv ("SHARDEX_SYSTEM_DATA_DIR", juce::File::getCurrentWorkingDirectory().getChildFile (v).getFullPathName().toRawUTF8(), 1);

    // --help is found anywhere among the remaining arguments and wins over any command.
    if (a.takeFlag ("--help"))
    {
        std::cout << usage;
        return 0;
    }

    const auto command = a.takePositional();

    if (command.isEmpty())
    {
        std::cerr << usage;
        return 2;
    }

    // The gallery is rendered without creating the processor.
    if (command == "gallery")
    {
        auto out = a.takeValue ("--out");

        if (out.isEmpty())
            return fail ("gallery needs --out DIR");

        return gallery::renderGallery (juce::File::getCurrentWorkingDirectory().getChildFile (out), a.takeValue ("--language", "en"),
                                      a.takeValue ("--theme", "dark"));
    }

    // Created through the standard plug-in entry point, like a host does. Owned here, so it
    // outlives every command below.
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());

    if (command == "params")
    {
        if (! a.allTaken())
            return 2;

        printParameters (*p);
        return 0;
    }

    if (command == "latency")
    {
        PlaybackSettings playback;

        if (! playback.take (a, "512") || ! a.allTaken())
            return 2;

        // The processor is prepared before its latency is read, since the latency is reported for
        // this rate and block size.
        playback.prepare (*p);
        std::cout << p->getLatencySamples() << '\n';
        return 0;
    }

    if (command == "chain")
    {
        PlaybackSettings playback;

        // The order and connections are applied before preparing, so the latency printed reflects
        // them.
        if (! playback.take (a, "512") || ! applyChainOptions (*p, a) || ! a.allTaken())
            return 2;

        playback.prepare (*p);
        std::cout << "order " << describeOrder (*p) << "\nlatency " << p->getLatencySamples() << '\n';
        return 0;
    }

    if (command == "state")
    {
        if (! applySettings (*p, a.takeAll ("--set")) || ! applyChainOptions (*p, a) || ! a.allTaken())
            return 2;

        juce::MemoryBlock state;
        p->getStateInformation (state);
        // Nothing is printed when the state is not XML in JUCE's binary form, yet the command
        // still exits with 0.
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
            std::cout << xml->toString();
        return 0;
    }

    if (command == "render")
        return render (*p, a);

    if (command == "preset")
        return preset (*p, a);

    std::cerr << "shardex-cli: unknown command " << command << '\n' << usage;
    return 2;
}
}

int main (int argc, char** argv)
{
    // JUCE is initialised for the whole run, including its message manager, and shut down when
    // main returns.
    juce::ScopedJuceInitialiser_GUI juce;
    Arguments a;

    // Starts at 1 to skip the program name. Any argument that is not valid UTF-8 stops the run
    // with exit code 2 before a command is parsed.
    for (int i = 1; i < argc; ++i)
    {
        // Bytes that are not valid UTF-8 never become a string (see utf8::toString).
        const auto arg = corvel::utf8::toString (argv[i], std::strlen (argv[i]));

        if (! arg.has_value())
        {
            std::cerr << "shardex-cli: argument " << i << " is not valid UTF-8: "
                      << corvel::utf8::describeBytes (argv[i], std::strlen (argv[i])) << std::endl;
            return 2;
        }

        a.args.add (*arg);
    }

    // The exit code is 0 on success, 2 on usage or input errors, and 1 when some Splint presets
    // failed to import; the gallery returns whatever it returns.
    auto result = run (a);
    return result;
}
