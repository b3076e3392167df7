#include "modulation_ui/StepSequencerControlsComponent.h"
#include "controls/AnimatedFilledPathButton.h"
#include "controls/EditorTick.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ControlStyle.h"

namespace qz
{
namespace
{
/** Left of the gain column: the speed column, then the step rows over the strip of the
    stereo switch, the direction and the number of steps. */
struct StepSequencerLayout
{
    static constexpr float speedColumnPerRest = 0.25f;    // g: of what the gain column leaves
    static constexpr int knobBottomPerSpeedColumn = 6;    // g6: the knob's square ends a sixth of the column above the bottom
    static constexpr float knobInsetPerColumn = 0.03f;    // i3, and j3 for the tabs inside the knob's width
    static constexpr int syncTabsPerSpeedColumn = 4;      // the tabs' height: a quarter of the column
    static constexpr int frameLine = 1;                   // the modulator frame's line drawn over the panel's edge
    static constexpr float stripPerHeight = 0.15f;        // t15: the strip under the rows
    static constexpr float stepsFieldPerRest = 0.17f;     // a17: the number of steps; the stereo switch half of it
    static constexpr float directionPerStepsField = 2.0f;
    static constexpr int rowGapPerMargin = 4;             // the gap over the strip: a quarter of the margin
    static constexpr float switchRowPerStrip = 0.85f;     // q
    static constexpr float levelRowPerRest = 0.5f;        // lh: in stereo, each level row's share
};

constexpr int stereoButtonAnimationMs = 120;
/** How far the direction box narrows a name before it cuts it: the longest translated names
    ("Paseo aleatorio") fill the box to within a few percent, over or under by the rounding of
    each size. */
constexpr float directionTextSquash = 0.9f;

/** The direction parameter's value texts in the interface language; the attachment goes by index. */
juce::StringArray shownDirections (const juce::RangedAudioParameter& direction)
{
    juce::StringArray shown;

    for (const auto& text : direction.getAllValueStrings())
        shown.add (juce::translate (text));

    return shown;
}

juce::Array<juce::RangedAudioParameter*> toArray (const std::array<juce::RangedAudioParameter*, StepSequencerProcessor::maxSteps>& list)
{
    juce::Array<juce::RangedAudioParameter*> parameters;

    for (auto* p : list)
        parameters.add (p);

    return parameters;
}

juce::Array<ExtendedParamWithIDModulatable*> toArray (
    const std::array<std::unique_ptr<ExtendedParamWithIDModulatable>, StepSequencerProcessor::maxSteps>& list)
{
    juce::Array<ExtendedParamWithIDModulatable*> destinations;

    for (auto& d : list)
        destinations.add (d.get());

    return destinations;
}

/** The colour set on the component or a parent, or given by the look; the fallback when none
    has it (the marker colours are stamped by an owner, which a panel may lack). */
juce::Colour colourOr (const juce::Component& c, int colourId, juce::Colour fallback)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (p->isColourSpecified (colourId))
            return p->findColour (colourId);

    auto& look = c.getLookAndFeel();
    return look.isColourSpecified (colourId) ? look.findColour (colourId) : fallback;
}

/** Half of the ellipse in the area, the upper or the lower, closed through its centre. */
juce::Path halfDisc (juce::Rectangle<float> area, bool upper)
{
    const auto pi = juce::MathConstants<float>::pi;
    const auto from = upper ? -0.5f * pi : 0.5f * pi;
    juce::Path p;
    p.addCentredArc (area.getCentreX(), area.getCentreY(), 0.5f * area.getWidth(), 0.5f * area.getHeight(), 0.0f, from, from + pi,
                     true);
    p.lineTo (area.getCentre());
    p.closeSubPath();
    return p;
}
}

StepSequencerControlsComponent::StepSequencerControlsComponent (corvel::PluginProcessor& processor, ModulationMatrix& matrix,
                                                                StepSequencerProcessor& sequencerSource)
    : ModulationSourceComponent (processor, matrix, corvel::colourIds::stepSequencerPanel, &sequencerSource),
      sequencer (sequencerSource),
      rate (processor, matrix, sequencerSource)
{
    auto stereoButton = corvel::makeAnimatedFilledPathButton (corvel::loadBuiltInPath (corvel::BuiltInPath::stereo), corvel::IconInset(),
                                                              stereoButtonAnimationMs);
    stereoButton->setClickingTogglesState (true);
    stereoModeParameter = sequencer.stereoMode;
    stereoToggle = std::make_unique<PluginToggleControl> (processor, *sequencer.stereoMode, stereoButton.release(), juce::String(),
                                                          juce::String());
    addAndMakeVisible (*stereoToggle);

    numStepsField = std::make_unique<PluginTextControl> (processor, *sequencer.numStepsParam->parameter);
    addAndMakeVisible (*numStepsField);

    corvel::ControlStyle directionStyle;
    directionStyle.arrow = false;
    directionStyle.textAlignment = corvel::ControlStyle::TextAlignment::centred;
    directionStyle.minimumTextScale = directionTextSquash;
    corvel::ControlStyle::set (directionBox, directionStyle);
    addAndMakeVisible (directionBox);

    addAndMakeVisible (rate.getFreeRateKnob());
    addAndMakeVisible (rate.getSyncedPeriodKnob());
    addAndMakeVisible (rate.getSyncTabs());
    addChildComponent (rate.getNoteValueList());

    addGainSlider (*sequencer.gain->gainParam);

    stepSwitchRows[0] = std::make_unique<PluginMultiToggleControl> (processor, toArray (sequencer.stepActiveParamsL));
    stepSwitchRows[1] = std::make_unique<PluginMultiToggleControl> (processor, toArray (sequencer.stepActiveParamsR));

    for (auto& row : stepSwitchRows)
        addAndMakeVisible (*row);

    stepLevelRows[0] = std::make_unique<ModulatableMultiSliderControl> (processor, matrix, toArray (sequencer.stepGainsL));
    stepLevelRows[1] = std::make_unique<PluginMultiSliderControl> (processor, toArray (sequencer.stepGainParamsR));

    for (auto& row : stepLevelRows)
        addAndMakeVisible (*row);

    retranslate();
    // Once the box holds its items, which retranslate names.
    directionAttachment = std::make_unique<corvel::QzComboBoxAttachment> (processor.getParameterTree(), *sequencer.directionParam,
                                                                           directionBox);

    tintWithSection ({ numStepsField.get(), &rate.getFreeRateKnob(), &rate.getSyncedPeriodKnob(), stepLevelRows[0].get(),
                       stepLevelRows[1].get() });

    followSwitches ({ sequencer.syncOrFree, sequencer.syncedPeriod->parameter, sequencer.stereoMode },
                    SwitchWatch::WhileHidden::update);
    getSwitchWatch().updateIfDue();
    pollSequencer();
}

StepSequencerControlsComponent::~StepSequencerControlsComponent()
{
    poll.reset();
}

void StepSequencerControlsComponent::retranslate()
{
    rate.setTexts ({ juce::String(), TRANS ("Adjust the sequencer speed"),
                     TRANS ("Adjust the sequencer speed (**drag** the knob, or **click** to open a menu)"),
                     TRANS ("Set the rate to be independent of the host application tempo"),
                     TRANS ("Synchronize the rate to the host application tempo") });

    const auto stereoTooltip = TRANS ("Switch between 'Mono' and 'Stereo' modes.");
    stereoToggle->setTooltips (stereoTooltip, stereoTooltip);
    numStepsField->setTooltip (TRANS ("Number of steps"));

    directionBox.setItemTexts (shownDirections (*sequencer.directionParam));

    for (auto& row : stepSwitchRows)
        row->setTooltip (TRANS ("Click to activate/bypass this step. "));

    for (auto& row : stepLevelRows)
        row->setTooltip (TRANS ("Steps levels. **Drag** to change the values. **Alt + Drag** to zero out the sliders. **Shift + Drag** to lock a single slider."));
}

void StepSequencerControlsComponent::updateFromSwitches()
{
    rate.update();

    const auto nowStereo = stereoModeParameter != nullptr && stereoModeParameter->getValue() > 0.5f;
    const auto changed = nowStereo != stereo;
    stereo = nowStereo;
    stepSwitchRows[1]->setVisible (stereo);
    stepLevelRows[1]->setVisible (stereo);

    if (changed)
    {
        resized();
        repaint();
    }
}

bool StepSequencerControlsComponent::isSplit() const
{
    if (stereo)
        return false;

    const auto& speed = rate.isSynced() ? *sequencer.syncedPeriod : *sequencer.freeRate;
    return speed.wasModulatedInLastBlock();
}

bool StepSequencerControlsComponent::pollSequencer()
{
    auto changed = false;

    for (int channel = 0; channel < 2; ++channel)
    {
        auto& row = *stepLevelRows[(size_t) channel];
        const auto numSteps = sequencer.getNumSteps (channel);

        for (int k = 0; k < row.getNumSliders(); ++k)
            row.getSlider (k)->setEnabled (k < numSteps);

        const auto step = sequencer.getCurrentStep (channel);

        if (step != shownSteps[(size_t) channel])
        {
            shownSteps[(size_t) channel] = step;
            changed = true;
        }
    }

    if (const auto split = isSplit(); split != shownSplit)
    {
        shownSplit = split;
        changed = true;
    }

    if (changed)
        repaint();

    return changed;
}

void StepSequencerControlsComponent::updatePolling()
{
    if (! isVisible())
    {
        poll.reset();
        return;
    }

    auto& tick = corvel::editortick::of (*this);

    if (poll.isRegistered() && poll.isWith (tick))
        return;

    poll = corvel::InstanceTick::Registration (tick, [this] { return corvel::editortick::isOnScreen (*this) && pollSequencer(); },
                                               corvel::InstanceTick::Cadence::everyTick);
    poll.requestTick();
}

void StepSequencerControlsComponent::visibilityChanged()
{
    updatePolling();
}

void StepSequencerControlsComponent::parentHierarchyChanged()
{
    updatePolling();
}

void StepSequencerControlsComponent::enablementChanged()
{
    rate.update();
}

void StepSequencerControlsComponent::sectionColourChanged (juce::Colour colour)
{
    stereoToggle->getButton().setColour (corvel::colourIds::iconButtonDown, colour);
}

void StepSequencerControlsComponent::paintOverChildren (juce::Graphics& g)
{
    drawStepMarkers (g, shownSteps, shownSplit);
}

juce::Rectangle<float> StepSequencerControlsComponent::getCellArea (int row, int step) const
{
    auto& switches = *stepSwitchRows[(size_t) row];

    if (! juce::isPositiveAndBelow (step, switches.getNumCells()))
        return {};

    auto* cell = switches.getCell (step);
    return getLocalArea (cell, cell->getLocalBounds()).toFloat();
}

namespace
{
struct MarkerStyle
{
    MarkerStyle (bool active)
        : sizeFactor (active ? 0.7f : 0.6f), thickness (active ? 1.0f : 2.0f),
          colourId (active ? corvel::colourIds::iconPathOn : corvel::colourIds::iconPath)
    {
    }

    /** The marker's square, centred in the cell. */
    juce::Rectangle<float> squareIn (juce::Rectangle<float> cell) const
    {
        const auto s = (float) juce::jmin ((int) (cell.getWidth() * sizeFactor), (int) (cell.getHeight() * sizeFactor));
        return { (cell.getWidth() - s) / 2.0f + cell.getX(), (cell.getHeight() - s) / 2.0f + cell.getY(), s, s };
    }

    float sizeFactor, thickness;
    int colourId;
};
}

void StepSequencerControlsComponent::drawFullMarker (juce::Graphics& g, int channel, int step) const
{
    const auto cell = getCellArea (channel, step);

    if (cell.isEmpty())
        return;

    const MarkerStyle style (step < StepSequencerProcessor::maxSteps && sequencer.isStepActive (channel, step));
    const auto square = style.squareIn (cell);
    const auto w = style.thickness;
    const auto side = juce::jmax (square.getWidth() - w, 0.0f);

    g.setColour (getPanelColour());
    g.fillEllipse (cell);
    g.setColour (getMarkerColour (style.colourId));
    g.drawEllipse (square.getX() + w / 2.0f, square.getY() + w / 2.0f, side, side, w);
}

void StepSequencerControlsComponent::drawHalfMarker (juce::Graphics& g, int channel, int step, bool upper) const
{
    // Both channels play the left pattern in mono: the one row holds their steps.
    const auto cell = getCellArea (0, step);

    if (cell.isEmpty())
        return;

    const MarkerStyle style (step < StepSequencerProcessor::maxSteps && sequencer.isStepActive (channel, step));
    const auto square = style.squareIn (cell);
    const auto side = juce::jmax (square.getWidth() - style.thickness, 0.0f);

    g.setColour (getPanelColour());
    g.fillPath (halfDisc (cell, upper));
    g.setColour (getMarkerColour (style.colourId));
    g.strokePath (halfDisc (juce::Rectangle<float> (side, side).withCentre (square.getCentre()), upper),
                  juce::PathStrokeType (style.thickness));
}

juce::Colour StepSequencerControlsComponent::getPanelColour() const
{
    return colourOr (*this, corvel::colourIds::stepSequencerPanel, juce::Colours::black);
}

juce::Colour StepSequencerControlsComponent::getMarkerColour (int colourId) const
{
    const auto fallbackId = colourId == corvel::colourIds::iconPathOn ? corvel::colourIds::accent : corvel::colourIds::trackColour;
    return colourOr (*this, colourId, colourOr (*this, fallbackId, juce::Colours::white));
}

void StepSequencerControlsComponent::drawStepMarkers (juce::Graphics& g, std::array<int, 2> steps, bool split) const
{
    if (split)
    {
        const auto row = stepSwitchRows[0]->getBounds();
        g.setColour (getPanelColour());
        g.fillRect (row.getX(), row.getY() + row.getHeight() / 2, row.getWidth(), 1);
        drawHalfMarker (g, 0, steps[0], true);
        drawHalfMarker (g, 1, steps[1], false);
        return;
    }

    drawFullMarker (g, 0, steps[0]);

    if (stereo)
        drawFullMarker (g, 1, steps[1]);
}

void StepSequencerControlsComponent::resized()
{
    const auto column = placeGainSlider();
    const auto height = column.usableHeight;  // H2

    // The speed column.
    const auto leftOfGain = getWidth() - column.width;  // r
    const auto speedColumn = (int) (StepSequencerLayout::speedColumnPerRest * (float) leftOfGain);  // g
    const auto knobColumn = juce::jmin (speedColumn, leftOfGain);  // kc
    const auto rest = leftOfGain - knobColumn;
    const auto knobBottom = speedColumn / StepSequencerLayout::knobBottomPerSpeedColumn;  // g6

    const auto knobHeight = juce::jmax (height - knobBottom, 0);  // kh
    const auto knobInset = (int) (StepSequencerLayout::knobInsetPerColumn * (float) knobColumn);  // i3
    const auto knobWidth = juce::jmax (knobColumn - 2 * knobInset, 0);  // kw
    const auto knobSide = juce::jmin (knobHeight, knobWidth);  // s
    rate.setKnobBounds ({ knobInset + (knobWidth - knobSide) / 2, (knobHeight - knobSide) / 2, knobSide, knobSide });

    const auto stripUnit = (int) (StepSequencerLayout::stripPerHeight * (float) height);  // t15
    const auto tabsBottom = juce::jmax (knobHeight - (stripUnit - knobBottom), 0);  // b
    const auto tabsInset = (int) (StepSequencerLayout::knobInsetPerColumn * (float) knobWidth);  // j3
    const auto tabsHeight = juce::jmin (speedColumn / StepSequencerLayout::syncTabsPerSpeedColumn, tabsBottom);  // th
    // The first word starts at the tabs' left edge: where the insets round to nothing (an editor
    // near its smallest size) the tabs start a pixel in, clear of the frame's line over the
    // panel's edge, and keep their right end.
    const auto tabsLeft = knobInset + tabsInset;
    const auto tabsX = juce::jmax (tabsLeft, StepSequencerLayout::frameLine);
    const auto tabsWidth = juce::jmax (knobWidth - 2 * tabsInset - (tabsX - tabsLeft), 0);
    rate.getSyncTabs().setBounds (tabsX, tabsBottom - tabsHeight, tabsWidth, tabsHeight);

    // The strip under the rows: stereo switch, direction, number of steps.
    const auto stripHeight = juce::jmin (stripUnit, height);  // sh
    const auto stripY = height - stripHeight;  // y0
    const auto fieldUnit = (int) (StepSequencerLayout::stepsFieldPerRest * (float) rest);  // a17
    const auto fieldWidth = juce::jmin (fieldUnit, rest);
    numStepsField->setBounds (leftOfGain - fieldWidth, stripY, fieldWidth, stripHeight);
    const auto stripRest = rest - fieldWidth;
    const auto toggleWidth = juce::jmin (fieldUnit / 2, stripRest);
    stereoToggle->setBounds (knobColumn, stripY, toggleWidth, stripHeight);
    directionBox.setBounds (knobColumn + toggleWidth, stripY,
                            juce::jmin (stripRest - toggleWidth,
                                        juce::roundToInt (StepSequencerLayout::directionPerStepsField * (float) fieldUnit)),
                            stripHeight);

    // The rows: the left switches on top, then the levels; in stereo the right levels and the
    // right switches at the bottom.
    const auto rowsHeight = juce::jmax (stripY - column.margin / StepSequencerLayout::rowGapPerMargin, 0);  // R
    const auto switchRowHeight = juce::roundToInt (StepSequencerLayout::switchRowPerStrip * (float) stripHeight);  // q
    const auto topHeight = juce::jmin (switchRowHeight, rowsHeight);
    stepSwitchRows[0]->setBounds (knobColumn, 0, rest, topHeight);
    const auto underTop = rowsHeight - topHeight;  // R1

    if (stereo)
    {
        const auto bottomHeight = juce::jmin (switchRowHeight, underTop);
        const auto bottomY = rowsHeight - bottomHeight;
        stepSwitchRows[1]->setBounds (knobColumn, bottomY, rest, bottomHeight);
        const auto levelsHeight = underTop - bottomHeight;  // R2
        const auto levelRowHeight = (int) (StepSequencerLayout::levelRowPerRest * (float) levelsHeight) - 1;  // lh
        const auto leftHeight = juce::jmax (juce::jmin (levelRowHeight, levelsHeight), 0);
        stepLevelRows[0]->setBounds (knobColumn, topHeight, rest, leftHeight);
        const auto rightHeight = juce::jmax (juce::jmin (levelRowHeight, levelsHeight - leftHeight), 0);
        stepLevelRows[1]->setBounds (knobColumn, bottomY - rightHeight, rest, rightHeight);
    }
    else
    {
        stepLevelRows[0]->setBounds (knobColumn, topHeight, rest, underTop);
    }
}
}
