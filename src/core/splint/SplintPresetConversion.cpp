#include "core/splint/SplintPresetConversion.h"
#include "core/PluginProcessor.h"
#include "core/params/FiniteNumberAttribute.h"
#include "core/state/XmlChildren.h"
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
    // The modules Splint did not have start switched off.
    params.setAttribute ("InputFilterActive", 0);
    params.setAttribute ("waveCrusherActive", 0);
    params.setAttribute ("freqProcessorActive", 0);
    params.setAttribute ("bitCrusherActive", 1);
    params.setAttribute ("waveCrusherLatencyOption", 2);

    // Splint's switches bypass; ours switch on.
    params.setAttribute ("bypassDrySignal", 1 - readInteger (params, "bypassDrySignal"));
    params.setAttribute ("bypassWetSignal", 1 - readInteger (params, "bypassWetSignal"));

    const auto filterBypassed = readInteger (params, "bypassFilter") != 0;
    params.setAttribute ("OutputFilterActive", filterBypassed ? 0 : 1);
    params.removeAttribute ("bypassFilter");

    // Splint's high-pass is type 1; ours is type 2.
    const auto filterType = readInteger (params, "filterType");
    const auto highPass = filterType == 1;
    params.setAttribute ("OutputFilterType", highPass ? 2 : filterType);
    params.removeAttribute ("filterType");

    rename (params, "drive", "bitCrusherDrive");
    rename (params, "crush", "bitCrusherCrush");
    rename (params, "downsamp", "bitCrusherDownsamp");
    rename (params, "lfoSyncOrFree", "lfo0SyncOrFree");
    rename (params, "lfoSyncedPeriod", "lfo0SyncedPeriod");
    rename (params, "lfoWaveform", "lfo0Waveform");
    rename (params, "lfoFreeRate", "lfo0FreeRate");

    // Only the active filter type's pair counts; the other one stays as it was.
    const auto* frequencyName = highPass ? "hipassFreq" : "lowpassFreq";
    const auto* resonanceName = highPass ? "hipassRes" : "lowpassRes";

    // Splint's depths are percentages of the whole range, downwards.
    auto modulations = std::make_unique<juce::XmlElement> ("MODULATIONS");
    auto* matrix = modulations->createNewChildElement ("matrix");

    const std::pair<const char*, const char*> scaledDepths[] = { { "driveModDepth", "bitCrusherDrive" },
                                                                 { "crushModDepth", "bitCrusherCrush" },
                                                                 { "downsampModDepth", "bitCrusherDownsamp" },
                                                                 { "filterResModDepth", "OutputFilterRes" } };
    for (const auto& [depthName, destination] : scaledDepths)
        if (const auto depth = readDepth (params, depthName))
            addConnection (*matrix, destination, *depth / -100.0);

    // Splint's filter depth scales with the distance of the frequency from the bottom of its
    // 20 Hz to 20 kHz range; the factor is Splint's single-precision -0.01.
    if (const auto depth = readDepth (params, "filterFreqModDepth"))
    {
        const auto frequency = readNumber (params, frequencyName).value_or (0.0);
        addConnection (*matrix, "OutputFilterFreq", *depth * (frequency - 20.0) * (double) -0.01f / 19980.0);
    }

    root.addChildElement (modulations.release());

    for (auto* name : { "driveModDepth", "crushModDepth", "downsampModDepth", "filterResModDepth" })
        params.removeAttribute (name);

    const auto resonance = readNumber (params, resonanceName);

    if (! filterBypassed)
        if (const auto wet = readNumber (params, "wet"))
            writeNumber (params, "wet", compensateWetLevel (*wet, resonance.value_or (0.0), target.wetRange));

    // A filter setting Splint's preset does not have keeps our default: 0 Hz would load as an
    // almost silent low-pass.
    if (const auto frequency = readNumber (params, frequencyName))
        writeNumber (params, "OutputFilterFreq", *frequency);

    if (resonance.has_value())
        writeNumber (params, "OutputFilterRes", *resonance);

    for (auto* name : { frequencyName, resonanceName, "filterFreqModDepth", "filterResModDepth" })
        params.removeAttribute (name);
}
}

bool isSplintPreset (const juce::XmlElement& root)
{
    return root.getTagName() == rootTag;
}

void convertPreset (juce::XmlElement& root, const SplintConversionTarget& target)
{
    root.setTagName (target.rootTag);
    root.setAttribute ("version", target.version);
    root.setAttribute ("convertedBy", target.version);

    if (auto* params = firstChildTagged (root, "PARAMS"))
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
