// What a slider makes of typed values: the texts it reads, in the form handed to its own
// value-from-text, and those it refuses, which its value-from-text would have taken as some
// other number.

#include "controls/AudioProcessorParameterSlider.h"
#include "controls/QzSliderAttachment.h"
#include "controls/TypedSliderText.h"
#include "unit/support/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

using corvel::readTypedSliderText;

namespace
{
/** A slider bound to a parameter of the product as the panels bind it: the unit label as the
    suffix, the texts through the attachment. */
struct BoundSlider
{
    BoundSlider (shardex::test::ControlRig& rig, const juce::String& id)
    {
        slider.setTextValueSuffix (rig.parameter (id).getLabel());
        attachment = std::make_unique<corvel::QzSliderAttachment> (rig.processor->getParameterTree(), rig.parameter (id), slider);
    }

    corvel::AudioProcessorParameterSlider slider { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
    std::unique_ptr<corvel::QzSliderAttachment> attachment;
};

struct TypedCase
{
    const char* typed;
    std::optional<const char*> taken;  // nothing: refused
};

void expectReadings (juce::Slider& slider, std::initializer_list<TypedCase> cases, const char* what)
{
    for (const auto& c : cases)
    {
        const auto read = readTypedSliderText (slider, c.typed);
        SCOPED_TRACE (juce::String (what) + ": \"" + c.typed + "\"");

        if (c.taken.has_value())
        {
            ASSERT_TRUE (read.has_value());
            EXPECT_EQ (*read, *c.taken);
        }
        else
        {
            EXPECT_FALSE (read.has_value()) << "taken as \"" << read->toStdString() << "\"";
        }
    }
}
}

TEST (TypedSliderText, NumbersWithOrWithoutTheUnitReadAndSlipsAreRefused)
{
    shardex::test::ControlRig rig;
    BoundSlider shift (rig, "freqProcessorFreqShiftFreq");  // -100 to 1000 " Hz"

    expectReadings (shift.slider,
                    { { "35", "35" }, { "35 Hz", "35" }, { " 35hz ", "35" }, { "35 HZ", "35" }, { "+35", "35" },
                      { "-12.5", "-12.5" }, { ".5", ".5" }, { "0,5", "0.5" }, { "0,5 Hz", "0.5" },
                      { "5000", "5000" },  // above the range: the slider keeps it at its end
                      // The word under a double-click replaced: "0 Hz" became "0 35".
                      { "0 35", {} }, { "0 Hz 35", {} }, { "35 dB", {} }, { "abc", {} }, { "", {} }, { "  ", {} },
                      { "Hz", {} }, { "-", {} }, { "1.2.3", {} }, { "2k", {} }, { "1e3", {} }, { "- 3", {} },
                      { "1,000", {} } },  // a thousands separator, or a decimal comma?
                    "shifter frequency");
}

TEST (TypedSliderText, NamedValuesReadAsTheirOwnAndNumbersOnlyWhereTheyMeanThemselves)
{
    shardex::test::ControlRig rig;
    BoundSlider dry (rig, rig.processor->getOutputStage().getParameters().dryLevel.paramID);  // " dB", "-inf" at the bottom
    BoundSlider period (rig, "lfo0SyncedPeriod");                                       // note values by name
    BoundSlider waveform (rig, "lfo0Waveform");
    BoundSlider steps (rig, "stepSequencer0NumSteps");                                  // whole numbers

    expectReadings (dry.slider, { { "-inf", "-inf" }, { "-INF dB", "-inf" }, { "-6", "-6" }, { "-6 db", "-6" }, { "inf", {} } },
                    "level");
    expectReadings (period.slider, { { "1/4", "1/4" }, { " 1/4 ", "1/4" }, { "2", {} }, { "1/5", {} } }, "synced period");
    expectReadings (waveform.slider, { { "tri", "tri" }, { "TRI", {} } /* names are read as written */, { "triangle", {} }, { "3", {} } }, "waveform");
    expectReadings (steps.slider, { { "12", "12" }, { "16", "16" }, { "2.7", {} }, { "12 steps", {} } }, "steps");
}

TEST (TypedSliderText, AUnitWrittenByTheTextFunctionReadsAsTheSuffixDoes)
{
    // As the connection rows' depth: no suffix, the text function writes "50%".
    juce::Slider depth (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    depth.setRange (-100.0, 100.0, 0.0);
    depth.textFromValueFunction = [] (double v) { return juce::String (juce::roundToInt (v)) + "%"; };
    depth.setValue (50.0, juce::dontSendNotification);

    expectReadings (depth, { { "20%", "20" }, { "20 %", "20" }, { "-20", "-20" }, { "20 dB", {} }, { "%", {} } }, "depth");

    // A two-value slider reads its unit from its minimum's text.
    juce::Slider range (juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox);
    range.setRange (0.0, 10.0, 0.0);
    range.textFromValueFunction = [] (double v) { return juce::String (v, 1) + " s"; };
    expectReadings (range, { { "2.5 s", "2.5" }, { "2.5S", "2.5" }, { "2.5 ms", {} } }, "two values");
}
