#include "core/splint/SplintPresetConversion.h"
#include "core/PluginProcessor.h"
#include "core/params/FiniteNumberAttribute.h"
#include "core/state/XmlChildren.h"
#include "core/state/XmlNamesRead.h"
#include "core/ThreadRules.h"

#include <cmath>
#include <optional>

namespace corvel
{
SplintConversionTarget SplintConversionTarget::forProcessor (PluginProcessor& processor)
{
    jassert (threadrules::isMessageThread());

    SplintConversionTarget target;
    target.rootTag = processor.getStateRootTag();
    target.version = PluginProcessor::getVersionString();

    if (auto* wet = processor.getParameterTree().getParameter ("wet"))
    {
        const auto& range = wet->getNormalisableRange();
        target.wetRange = { (double) range.start, (double) range.end };
    }

    return target;
}

namespace splint
{
namespace
{
// Splint's LFO, the source of every connection a conversion makes.
constexpr const char* lfoSource = "LfoProcessor0";

// The names the conversion looks up or writes, each listed once: addNamesRead hands them to
// the parser.

// The modules Splint did not have start switched off, the bit-crusher on.
constexpr std::pair<const char*, int> fixedSettings[] = { { "InputFilterActive", 0 }, { "waveCrusherActive", 0 },
                                                          { "freqProcessorActive", 0 }, { "bitCrusherActive", 1 },
                                                          { "waveCrusherLatencyOption", 2 } };

// Splint's switches bypass; ours, of the same names, switch on.
constexpr const char* bypassSwitches[] = { "bypassDrySignal", "bypassWetSignal" };

constexpr std::pair<const char*, const char*> renamed[] = { { "drive", "bitCrusherDrive" }, { "crush", "bitCrusherCrush" },
                                                            { "downsamp", "bitCrusherDownsamp" }, { "lfoSyncOrFree", "lfo0SyncOrFree" },
                                                            { "lfoSyncedPeriod", "lfo0SyncedPeriod" }, { "lfoWaveform", "lfo0Waveform" },
                                                            { "lfoFreeRate", "lfo0FreeRate" } };

// Splint's fixed LFO depths and the parameters their connections go to.
constexpr std::pair<const char*, const char*> scaledDepths[] = { { "driveModDepth", "bitCrusherDrive" },
                                                                 { "crushModDepth", "bitCrusherCrush" },
                                                                 { "downsampModDepth", "bitCrusherDownsamp" },
                                                                 { "filterResModDepth", "OutputFilterRes" } };

// Splint's one filter, a frequency and resonance per type, and ours.
struct FilterNames
{
    const char* frequency;
    const char* resonance;
};

constexpr FilterNames highPass { "hipassFreq", "hipassRes" }, lowPass { "lowpassFreq", "lowpassRes" },
                      ourFilter { "OutputFilterFreq", "OutputFilterRes" };
constexpr const char* filterBypass = "bypassFilter";
constexpr const char* filterType = "filterType";
constexpr const char* frequencyDepth = "filterFreqModDepth";
constexpr const char* ourFilterActive = "OutputFilterActive";
constexpr const char* ourFilterType = "OutputFilterType";
constexpr const char* wetLevel = "wet";

// The root's: ours carry the maker, which stays, and the version, which a conversion writes
// with the version that converted it.
constexpr const char* rootMaker = "company";
constexpr const char* rootVersion = "version";
constexpr const char* rootConvertedBy = "convertedBy";
constexpr const char* paramsTag = "PARAMS";

/** Read as an integer: the leading sign and digits, 0 when missing or no number. */
int readInteger (const juce::XmlElement& params, const char* name)
{
    return params.getStringAttribute (name).getIntValue();
}

std::optional<double> readNumber (const juce::XmlElement& params, const char* name)
{
    return readFiniteDoubleAttribute (params, name);
}

void writeNumber (juce::XmlElement& params, const char* name, double value)
{
    params.setAttribute (name, juce::String (value));
}

/** The value moves to its new name; a value that is no finite number is dropped. */
void rename (juce::XmlElement& params, const char* from, const char* to)
{
    if (const auto value = readNumber (params, from))
        writeNumber (params, to, *value);

    params.removeAttribute (from);
}

void addConnection (juce::XmlElement& matrix, const char* destination, double depth)
{
    auto* connection = matrix.createNewChildElement ("connection");
    connection->setAttribute ("uuid", juce::Uuid().toString());
    connection->setAttribute ("source", lfoSource);
    connection->setAttribute ("destination", destination);
    connection->setAttribute ("depth", juce::String (depth));
}

/** Splint's depth in percent, when it is a number above 0. */
std::optional<double> readDepth (const juce::XmlElement& params, const char* name)
{
    const auto depth = readNumber (params, name);
    return depth.has_value() && *depth > 0.0 ? depth : std::nullopt;
}

/** The wet level lowered by the gain that the filter's resonance adds, floored at -100 dB. */
double compensateWetLevel (double wet, double resonance, juce::Range<double> wetRange)
{
    // Kept inside their ranges first: a negative resonance would divide by almost nothing.
    const auto r = juce::jlimit (0.0, 1.0, resonance);
    const auto w = wetRange.clipValue (wet);

    const auto g = 1.0 / (1.0 + 3.99999 * r);
    const auto a = (w > -100.0 ? std::pow (10.0, 0.05 * w) : 0.0) * g;

    return a > 0.0 ? juce::jmax (20.0 * std::log10 (a), -100.0) : -100.0;
}

void convertParams (juce::XmlElement& root, juce::XmlElement& params, const SplintConversionTarget& target)
{
    for (const auto& [name, value] : fixedSettings)
        params.setAttribute (name, value);

    for (auto* name : bypassSwitches)
        params.setAttribute (name, 1 - readInteger (params, name));

    const auto filterBypassed = readInteger (params, filterBypass) != 0;
    params.setAttribute (ourFilterActive, filterBypassed ? 0 : 1);
    params.removeAttribute (filterBypass);

    // Splint's high-pass is type 1; ours is type 2.
    const auto type = readInteger (params, filterType);
    const auto isHighPass = type == 1;
    params.setAttribute (ourFilterType, isHighPass ? 2 : type);
    params.removeAttribute (filterType);

    for (const auto& [from, to] : renamed)
        rename (params, from, to);

    // Only the active filter type's pair counts; the other one stays as it was.
    const auto& filter = isHighPass ? highPass : lowPass;

    // Splint's depths are percentages of the whole range, downwards.
    auto modulations = std::make_unique<juce::XmlElement> ("MODULATIONS");
    auto* matrix = modulations->createNewChildElement ("matrix");

    for (const auto& [depthName, destination] : scaledDepths)
        if (const auto depth = readDepth (params, depthName))
            addConnection (*matrix, destination, *depth / -100.0);

    // Splint's filter depth scales with the distance of the frequency from the bottom of its
    // 20 Hz to 20 kHz range; the factor is Splint's single-precision -0.01.
    if (const auto depth = readDepth (params, frequencyDepth))
    {
        const auto frequency = readNumber (params, filter.frequency).value_or (0.0);
        addConnection (*matrix, ourFilter.frequency, *depth * (frequency - 20.0) * (double) -0.01f / 19980.0);
    }

    root.addChildElement (modulations.release());

    for (const auto& [depthName, destination] : scaledDepths)
        params.removeAttribute (depthName);

    const auto resonance = readNumber (params, filter.resonance);

    if (! filterBypassed)
        if (const auto wet = readNumber (params, wetLevel))
            writeNumber (params, wetLevel, compensateWetLevel (*wet, resonance.value_or (0.0), target.wetRange));

    // A filter setting Splint's preset does not have keeps our default: 0 Hz would load as an
    // almost silent low-pass.
    if (const auto frequency = readNumber (params, filter.frequency))
        writeNumber (params, ourFilter.frequency, *frequency);

    if (resonance.has_value())
        writeNumber (params, ourFilter.resonance, *resonance);

    for (auto* name : { filter.frequency, filter.resonance, frequencyDepth })
        params.removeAttribute (name);
}
}

bool isSplintPreset (const juce::XmlElement& root)
{
    return root.getTagName() == rootTag;
}

void addNamesRead (XmlNamesRead& names)
{
    names.addTag (rootTag);
    names.addTag (paramsTag);
    names.add ({ rootMaker, rootVersion, rootConvertedBy });
    names.add ({ filterBypass, filterType, frequencyDepth, ourFilterActive, ourFilterType, wetLevel });

    for (const auto& [name, value] : fixedSettings)
        names.add (name);

    for (auto* name : bypassSwitches)
        names.add (name);

    for (const auto& [from, to] : renamed)
        names.add ({ from, to });

    for (const auto& [depthName, destination] : scaledDepths)
        names.add ({ depthName, destination });

    for (const auto& filter : { highPass, lowPass, ourFilter })
        names.add ({ filter.frequency, filter.resonance });
}

void convertPreset (juce::XmlElement& root, const SplintConversionTarget& target)
{
    root.setTagName (target.rootTag);
    root.setAttribute (rootVersion, target.version);
    root.setAttribute (rootConvertedBy, target.version);

    if (auto* params = firstChildTagged (root, paramsTag))
        convertParams (root, *params, target);

    // Ids 0 to 3: the chain skips 3, which names no block, so the blocks run bit-crusher,
    // frequency processor, wave-crusher.
    auto* order = root.createNewChildElement ("PROCESSBLOCKS");
    order->setAttribute ("type", "INTARRAY");

    for (int i = 0; i < 4; ++i)
        order->setAttribute ("item" + juce::String (i), i);
}
}
}
