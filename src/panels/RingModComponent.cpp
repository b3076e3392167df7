/*
 * Builds the frequency processor's rack panel on top of ModulePanel. The constructor makes every
 * control from the module's parameters, and retranslate fills in their texts. updateFromSwitches
 * swaps between the ring and shift frequency knobs and retitles the header to match the mode, and
 * resized places everything using the shared Frame metrics. The two frequency knobs always share
 * one set of bounds and only one of them is visible, so a change of mode needs no relayout. Every
 * control must exist before retranslate and the first switch update run, because both dereference
 * them.
 */
#include "panels/RingModComponent.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ControlStyle.h"

namespace
{
// Proportions used by resized, each a fraction of the length named after "Per". resized also
// clamps each result so no bounds exceed the space they were taken from.
struct RingModLayout
{
    static constexpr float headerPerRestWidth = 0.62f;
    static constexpr float displayPerRightOfHeader = 0.4f;
    static constexpr float knobPerRowWidth = 0.33333334f;      // at most a third of the row
    static constexpr float inharmonicityPerKnob = 0.8f;
    static constexpr float captionPerKnob = 0.25f;             // the harmonics caption's height
    static constexpr float barsExtentPerKnob = 0.99f;          // the bars' top margin is an eighth of it
};

// The mode switch is a toggle button drawn with the built-in mode icon at no inset, and each click
// flips its state.
std::unique_ptr<juce::Button> makeModeButton()
{
    auto button = corvel::makeAnimatedFilledPathButton (corvel::loadBuiltInPath (corvel::BuiltInPath::freqMode),
                                                        corvel::IconInset { 0 }, 120);
    button->setClickingTogglesState (true);
    return button;
}

// Unwraps each entry with get(), so the pointers refer to the gain parameters themselves rather
// than to the entries, in the order they are stored.
juce::Array<qz::ExtendedParamWithIDModulatable*> harmonicsOf (const FreqProcessor::Parameters& parameters)
{
    juce::Array<qz::ExtendedParamWithIDModulatable*> gains;

    for (auto& harmonic : parameters.harmonics)
        gains.add (&harmonic.get());

    return gains;
}
}

// The mode parameter is listed with the active switch among the parameters given to ModulePanel,
// because updateFromSwitches depends on it as well as on the switch.
RingModComponent::RingModComponent (ShardexProcessor& p)
    : ModulePanel (p, p.getFreqProcessor().getParameters().active, FreqProcessor::isSwitchedOn, SwitchWatch::WhileHidden::update,
                   { &p.getFreqProcessor().getParameters().mode }),
      modeParameter (p.getFreqProcessor().getParameters().mode)
{
    auto& module = p.getFreqProcessor();
    const auto parameters = module.getParameters();
    modeSwitch = std::make_unique<qz::PluginToggleControl> (p, modeParameter, makeModeButton().release(), juce::String(),
                                                            juce::String());
    addAndMakeVisible (*modeSwitch);

    // Both frequency knobs are created, but updateFromSwitches keeps only the one for the current
    // mode visible.
    ringFrequency = &addKnob (parameters.ringFrequency);
    shiftFrequency = &addKnob (parameters.shiftFrequency);
    corvel::ControlStyle fromDefault;
    fromDefault.valueFill = corvel::ControlStyle::ValueFill::fromDefault;
    corvel::ControlStyle::set (shiftFrequency->getSlider(), fromDefault);

    offset = &addDryWet (parameters.channelOffset);
    // The value popup appears while dragging and on hover, is shown within this panel, and goes
    // away 2000 ms after hovering stops.
    offset->getSlider().setPopupDisplayEnabled (true, true, this, 2000);
    corvel::ControlStyle popupOnRight;
    popupOnRight.valuePopupOnRight = true;
    corvel::ControlStyle::set (offset->getSlider(), popupOnRight);

    inharmonicity = &addKnob (parameters.inharmonicity);
    // The inharmonicity knob reuses the fromDefault style set up for the shift knob.
    corvel::ControlStyle::set (inharmonicity->getSlider(), fromDefault);

    dryWet = &addDryWet (parameters.dryWet);

    // The main panel's right-click menu finds the bars by this name.
    harmonics = std::make_unique<qz::ModulatableMultiSliderControl> (p, p.getModulationMatrix(), harmonicsOf (parameters));
    harmonics->setName ("harmonicsSliders");
    addAndMakeVisible (*harmonics);

    harmonicsCaption.setJustificationType (juce::Justification::centredLeft);
    harmonicsCaption.setBorderSize ({ 0, 0, 0, 0 });
    // The caption is left-centred with no border, and it may be squashed horizontally down to
    // moduleknob::captionSquash before its text gets cut.
    harmonicsCaption.setMinimumHorizontalScale (moduleknob::captionSquash);
    addAndMakeVisible (harmonicsCaption);

    display = std::make_unique<RingModWaveformDisplay> (p.getParameterTree(), module);
    addAndMakeVisible (*display);

    // retranslate comes after every control exists because it sets texts on all of them.
    // updateIfDue comes last because updating from the switches touches the frequency knobs and
    // the header.
    retranslate();
    setOpaque (false);
    getSwitchWatch().updateIfDue();
}

RingModComponent::~RingModComponent() = default;

bool RingModComponent::isRingModMode() const
{
    // Any mode value that the processor does not report as shift mode counts as ring mode.
    return ! FreqProcessor::isShiftMode (modeParameter.getValue());
}

void RingModComponent::retranslate()
{
    setHeaderTexts ({ getTitle(), TRANS ("Freq Processor disabled"), TRANS ("Freq Processor enabled") });
    const auto modeTooltip = TRANS ("Switch between 'Freq Shift' and 'Ring Modulation' modes");
    modeSwitch->setTooltips (modeTooltip, modeTooltip);
    ringFrequency->setTexts (TRANS ("freq"), TRANS ("Adjust the Ring Modulation Frequency"));
    shiftFrequency->setTexts (TRANS ("freq"), TRANS ("Adjust the Freq shifter Frequency"));
    // The offset slider and the dry/wet slider get no caption, only a tooltip.
    offset->setTexts ({}, TRANS ("Right channel frequency offset"));
    inharmonicity->setTexts (TRANS ("inharm"),
                             TRANS ("Inharmonicity - deviation of the frequencies of the overtones (from perfect multiples of the fundamental)"));
    dryWet->setTexts ({}, TRANS ("Freq Processor Dry/Wet Control"));
    harmonics->setTooltip (TRANS ("Gains of the harmonics"));
    harmonicsCaption.setText (TRANS ("harmonics"), juce::dontSendNotification);
}

juce::String RingModComponent::getTitle() const
{
    return isRingModMode() ? TRANS ("R i n g   M o d") : TRANS ("F r e q   S h i f t");
}

void RingModComponent::updateFromSwitches()
{
    const auto ring = isRingModMode();
    auto& title = getHeader().getButton();
    const auto text = getTitle();

    // The text is set and repainted only when it differs, so a tick that leaves the mode unchanged
    // repaints nothing.
    if (title.getButtonText() != text)
    {
        title.setButtonText (text);
        title.repaint();
    }

    // The two knobs overlap, so exactly one of them is visible at a time.
    ringFrequency->setVisible (ring);
    shiftFrequency->setVisible (! ring);
    applyEnableRule();
}

void RingModComponent::resized()
{
    const Frame frame (getWidth(), getHeight());
    const int unit = frame.unit, top = frame.strip, row = frame.headerHeight;
    placeDryWet (*dryWet, frame);

    // The header, then to its right the display and, half a unit in from the right edge, the
    // mode switch.
    const int headerWidth = juce::jmin ((int) ((float) frame.restWidth * RingModLayout::headerPerRestWidth), frame.restWidth);
    getHeader().setBounds (frame.margin, top, headerWidth, row);
    const int right = frame.restWidth - headerWidth, rightX = frame.margin + headerWidth;
    const int beforeSwitch = juce::jmax (0, right - unit / 2);
    const int switchWidth = juce::jmin (unit, beforeSwitch);
    // Worked example with restWidth 500 and unit 20: headerWidth is 310 and right is 190.
    // beforeSwitch is 180 and switchWidth is 20, so the switch spans 160 to 180 past rightX and
    // ends half a unit before the right end. If right is smaller than half a unit, both values
    // clamp to 0.
    modeSwitch->setBounds (rightX + beforeSwitch - switchWidth, top, switchWidth, row);
    // In the same example, the display is 76 wide and starts at rightX.
    display->setBounds (rightX, top, juce::jmin ((int) ((float) right * RingModLayout::displayPerRightOfHeader), right), row);

    // The lower area: the frequency knob over the offset slider, then the bars with their
    // caption, then the inharmonicity knob at the right end.
    const int areaTop = frame.areaTop(), areaHeight = frame.areaHeight();
    const int rowWidth = juce::jmax (0, frame.restWidth - 2 * frame.inset());
    const int left = frame.margin + frame.inset();
    // Example with rowWidth 300 and areaHeight 80: knob is min(99, 80) = 80. It is centred
    // vertically, so here knobTop equals areaTop.
    const int knob = juce::jmin ((int) ((float) rowWidth * RingModLayout::knobPerRowWidth), areaHeight);
    const int knobTop = areaTop + (areaHeight - knob) / 2;
    const int column = juce::jmin (knob, rowWidth);

    ringFrequency->setBounds (left, knobTop, column, knob);
    shiftFrequency->setBounds (left, knobTop, column, knob);
    // The offset slider fills from the knob's bottom to the area's bottom. Because the knob is
    // centred, that is half of the spare height, and it is 0 when the knob fills the area.
    offset->setBounds (left, knobTop + knob, column, juce::jmax (0, areaTop + areaHeight - (knobTop + knob)));

    const int free = rowWidth - column;
    const int gap = juce::jmin (knob / 8, free);
    const int inharmonicityWidth = juce::jmin (juce::roundToInt (RingModLayout::inharmonicityPerKnob * (float) knob), free);
    // Continuing the example: free is 220, gap is 10, and the 64-wide inharmonicity knob sits
    // flush with the row's right end.
    inharmonicity->setBounds (left + rowWidth - inharmonicityWidth, knobTop, inharmonicityWidth, knob);

    const int barsX = left + column + gap;
    // The bars get 220 - 10 - 64 - 5 = 141, which leaves a sixteenth of a knob before the
    // inharmonicity knob. Their 20-tall caption runs along the knob's bottom.
    const int barsWidth = juce::jmax (0, free - gap - inharmonicityWidth - knob / 16);
    const int captionHeight = juce::jmin ((int) ((float) knob * RingModLayout::captionPerKnob), knob);
    harmonicsCaption.setBounds (barsX, knobTop + knob - captionHeight, barsWidth, captionHeight);
    // The cast truncates the smaller of 0.99 × knob and 0.99 × barsWidth before dividing by 8.
    // Here min(79.2, 139.59) gives 79, then 9. The cap keeps the bars' height from going negative,
    // so they span 51 px down to the caption.
    const int barsTop = juce::jmin ((int) juce::jmin (RingModLayout::barsExtentPerKnob * (float) knob, RingModLayout::barsExtentPerKnob * (float) barsWidth) / 8, knob - captionHeight);
    harmonics->setBounds (barsX, knobTop + barsTop, barsWidth, knob - captionHeight - barsTop);
}
