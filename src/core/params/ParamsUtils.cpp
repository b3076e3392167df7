/*
 * Builds the tree's boolean, integer and float parameters. Each factory sets its flags through
 * withFlags, adds the text functions for its kind, and hands range, default and attributes to
 * addToTree, which wraps them in a TreeParameter and adds it to the tree. A float parameter's
 * typed text goes through readTypedNumber, which looks the parameter up in the tree by ID only
 * when a text is parsed. That lookup finds the parameter even though addToTree adds it after the
 * function is made.
 */
#include "core/params/ParamsUtils.h"
#include "core/params/ParamTextHelper.h"
#include "core/params/TreeParameter.h"

namespace qz::ParamsUtils
{
namespace
{
    using Attributes = juce::AudioProcessorValueTreeStateParameterAttributes;

    // Every parameter made here is a generic one. Callers choose meta, automatable, discrete and
    // boolean, and the boolean factory passes discrete as true along with boolean.
    Attributes withFlags (bool isMeta, bool isAutomatable, bool isDiscrete, bool isBoolean)
    {
        return Attributes()
            .withMeta (isMeta)
            .withAutomatable (isAutomatable)
            .withDiscrete (isDiscrete)
            .withCategory (juce::AudioProcessorParameter::genericParameter)
            .withBoolean (isBoolean);
    }

    juce::RangedAudioParameter* addToTree (juce::AudioProcessorValueTreeState& tree, const juce::String& id, int versionHint,
                                           const juce::String& name, juce::NormalisableRange<float> range,
                                           float defaultValue, const Attributes& attributes)
    {
        // Two modules asking for the same ID would silently share one parameter's place in
        // presets and automation: stop here while developing.
        if (tree.getParameter (id) != nullptr)
        {
            jassertfalse;
            return nullptr;
        }

        // The range is moved into the parameter, and versionHint becomes the ParameterID's
        // version.
        auto* created = tree.createAndAddParameter (std::make_unique<corvel::TreeParameter> (
            juce::ParameterID { id, versionHint }, name, std::move (range), defaultValue, attributes));
        jassert (created != nullptr);
        return created;
    }
}

juce::RangedAudioParameter* createAndAddBoolParam (juce::AudioProcessorValueTreeState& tree,
                                                   const juce::String& id, const juce::String& name, bool defaultValue,
                                                   const juce::String& offText, const juce::String& onText,
                                                   bool isMeta, bool isAutomatable, int versionHint)
{
    // Any value under 0.5 shows offText. Reading compares the text exactly with onText, so with
    // onText "On" the text "On" gives 1, while "on", offText or anything else gives 0.
    auto attributes = withFlags (isMeta, isAutomatable, true, true)
                          .withStringFromValueFunction ([offText, onText] (float value, int) { return value < 0.5f ? offText : onText; })
                          .withValueFromStringFunction ([onText] (const juce::String& text) { return text == onText ? 1.0f : 0.0f; });

    // An interval of 1 over 0..1 leaves only the values 0 and 1 reachable.
    return addToTree (tree, id, versionHint, name, juce::NormalisableRange<float> (0.0f, 1.0f, 1.0f),
                      defaultValue ? 1.0f : 0.0f, attributes);
}

juce::RangedAudioParameter* createAndAddIntParam (juce::AudioProcessorValueTreeState& tree,
                                                  const juce::String& id, const juce::String& name,
                                                  int minimum, int maximum, int interval, int defaultValue,
                                                  const juce::StringArray& valueTexts, const juce::String& label,
                                                  bool isMeta, bool isAutomatable, int versionHint)
{
    // Discrete without the boolean flag, and carrying the caller's label.
    auto attributes = withFlags (isMeta, isAutomatable, true, false).withLabel (label);

    // The host passes values already snapped to the interval; other callers may not, so the
    // texts round for themselves.
    if (valueTexts.isEmpty())
        attributes = attributes.withStringFromValueFunction (WholeNumberTexts()).withValueFromStringFunction (WholeNumberTexts());
    else
        attributes = attributes.withStringFromValueFunction (ValueListTexts { valueTexts, minimum, interval })
                               .withValueFromStringFunction (ValueListTexts { valueTexts, minimum, interval });

    // The whole-number limits become a float range: for example, 0, 10 and 2 give the reachable
    // values 0, 2, 4 and so on up to 10.
    return addToTree (tree, id, versionHint, name,
                      juce::NormalisableRange<float> ((float) minimum, (float) maximum, (float) interval),
                      (float) defaultValue, attributes);
}

juce::RangedAudioParameter* createAndAddFloatParam (juce::AudioProcessorValueTreeState& tree,
                                                    const juce::String& id, const juce::String& name,
                                                    const juce::NormalisableRange<float>& range, const juce::String& label,
                                                    int decimals, float defaultValue,
                                                    bool isMeta, bool isAutomatable, bool isDiscrete, int versionHint)
{
    // One helper serves as both text functions: it is the value-to-text function here and the
    // parse function that readTypedNumber wraps.
    ParamTextHelper texts (range, decimals);
    auto attributes = withFlags (isMeta, isAutomatable, isDiscrete, false)
                          .withLabel (label)
                          .withStringFromValueFunction (texts)
                          .withValueFromStringFunction (readTypedNumber (tree, id, texts));

    return addToTree (tree, id, versionHint, name, range, defaultValue, attributes);
}

std::function<float (const juce::String&)> readTypedNumber (juce::AudioProcessorValueTreeState& tree, const juce::String& id,
                                                           std::function<float (const juce::String&)> parse)
{
    // The tree is captured by reference, so the returned function must not be called once the tree
    // is gone. The ID is captured by value, and the parse function is moved into the closure.
    return [&tree, id, parse = std::move (parse)] (const juce::String& text)
    {
        const auto value = parse (text);

        // isfinite rejects NaN and both infinities, so a parse that yields inf falls back to the
        // current value.
        if (std::isfinite (value))
            return value;

        // The raw value is the real one, not 0..1, which matches what the parse returns. An ID the
        // tree does not know gives 0.
        const auto* current = tree.getRawParameterValue (id);
        return current != nullptr ? current->load() : 0.0f;
    };
}
}
