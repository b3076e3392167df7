#include "modulation_ui/StepSequencerControlsComponent.h"
#include "controls/AnimatedFilledPathButton.h"
#include "controls/EditorTick.h"
#include "controls/SwitchWatch.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "modulation_ui/PanelColours.h"

namespace qz
{
namespace
{
constexpr int stereoButtonAnimationMs = 120;

RateControls::Texts sequencerRateTexts()
{
    return { juce::String(), TRANS ("Adjust the sequencer speed"),
             TRANS ("Adjust the sequencer speed (**drag** the knob, or **click** to open a menu)"),
             TRANS ("Set the rate to be independent of the host application tempo"),
             TRANS ("Synchronize the rate to the host application tempo") };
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
    : ModulationSourceComponent (&sequencerSource),
      sequencer (sequencerSource),
      rate (processor, matrix, sequencerSource, sequencerRateTexts())
{
    setOpaque (true);

    auto stereoButton = corvel::makeAnimatedFilledPathButton (corvel::loadBuiltInPath (corvel::BuiltInPath::stereo), corvel::IconInset(),
                                                              stereoButtonAnimationMs);
    stereoButton->setClickingTogglesState (true);
    stereoModeParameter = sequencer.stereoMode;
    const auto stereoTooltip = TRANS ("Switch between 'Mono' and 'Stereo' modes.");
    stereoToggle = std::make_unique<PluginToggleControl> (processor, sequencer.stereoMode->paramID, stereoButton.release(), stereoTooltip,
                                                          stereoTooltip);
    addAndMakeVisible (*stereoToggle);

    numStepsField = std::make_unique<PluginTextControl> (processor, sequencer.numStepsParam->paramID);
    numStepsField->setTooltip (TRANS ("Number of steps"));
    addAndMakeVisible (*numStepsField);

    // The parameter's value texts in the interface language; the attachment goes by index.
    for (const auto& direction : sequencer.directionParam->getAllValueStrings())
        directionBox.addItem (juce::translate (direction), directionBox.getNumItems() + 1);
    directionBox.getProperties().set ("noArrow", "true");
    directionBox.getProperties().set ("centred", "true");
    addAndMakeVisible (directionBox);
    directionAttachment = std::make_unique<corvel::QzComboBoxAttachment> (processor.getParameterTree(), sequencer.directionParam->paramID,
                                                                           directionBox);

    addAndMakeVisible (rate.getFreeRateKnob());
    addAndMakeVisible (rate.getSyncedPeriodKnob());
    addAndMakeVisible (rate.getSyncTabs());
    addChildComponent (rate.getNoteValueList());

    gain = std::make_unique<GainSliderComponent> (processor, matrix, *sequencer.gain->gainParam);
    addAndMakeVisible (*gain);

    const auto switchTooltip = TRANS ("Click to activate/bypass this step. ");
    stepSwitchRows[0] = std::make_unique<PluginMultiToggleControl> (processor, toArray (sequencer.stepActiveParamsL));
    stepSwitchRows[1] = std::make_unique<PluginMultiToggleControl> (processor, toArray (sequencer.stepActiveParamsR));

    for (auto& row : stepSwitchRows)
    {
        row->setTooltip (switchTooltip);
        addAndMakeVisible (*row);
    }

    const auto levelTooltip = TRANS ("Steps levels. **Drag** to change the values. **Alt + Drag** to zero out the sliders. **Shift + Drag** to lock a single slider.");
    stepLevelRows[0] = std::make_unique<ModulatableMultiSliderControl> (processor, matrix, toArray (sequencer.stepGainsL));
    stepLevelRows[1] = std::make_unique<PluginMultiSliderControl> (processor, toArray (sequencer.stepGainParamsR));

    for (auto& row : stepLevelRows)
    {
        row->setTooltip (levelTooltip);
        addAndMakeVisible (*row);
    }

    switchWatch = std::make_unique<SwitchWatch> (processor.getParameterTree(),
                                                 juce::StringArray { sequencer.syncOrFree->paramID, sequencer.syncedPeriod->paramID,
                                                                     sequencer.stereoMode->paramID },
                                                 *this, SwitchWatch::WhileHidden::update, [this] { updateFromSwitches(); });
    switchWatch->updateIfDue();
    pollSequencer();
}

StepSequencerControlsComponent::~StepSequencerControlsComponent()
{
    poll.reset();
    switchWatch.reset();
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

void StepSequencerControlsComponent::lookAndFeelChanged()
{
    const auto colour = panelColours::find (*this, corvel::colourIds::stepSequencerPanel);

    if (! colour)
        return;

    panelColours::setSliderBackgrounds ({ numStepsField.get(), &rate.getFreeRateKnob(), &rate.getSyncedPeriodKnob(), gain.get(),
                                          stepLevelRows[0].get(), stepLevelRows[1].get() },
                                        *colour);
    stereoToggle->getButton().setColour (corvel::colourIds::iconButtonDown, *colour);
}

void StepSequencerControlsComponent::paint (juce::Graphics& g)
{
    panelColours::fillBackground (g, *this, corvel::colourIds::stepSequencerPanel);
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
    const auto W = getWidth(), H = getHeight();
    const auto d = (int) (0.1f * (float) H);
    const auto c = juce::jmin ((int) (0.3f * (float) H), W);
    const auto e = d / 2;
    const auto H2 = juce::jmax (H - e, 0);
    gain->setBounds (W - c + e, juce::jmin (d, H2), juce::jmax (c - 2 * e, 0), H2 - juce::jmin (d, H2));

    // The speed column.
    const auto r = W - c;
    const auto g = (int) (0.25f * (float) r);
    const auto kc = juce::jmin (g, r);
    const auto rest = r - kc;
    const auto g6 = g / 6;

    const auto kh = juce::jmax (H2 - g6, 0);
    const auto i3 = (int) (0.03f * (float) kc);
    const auto kw = juce::jmax (kc - 2 * i3, 0);
    const auto s = juce::jmin (kh, kw);
    rate.setKnobBounds ({ i3 + (kw - s) / 2, (kh - s) / 2, s, s });

    const auto t15 = (int) (0.15f * (float) H2);
    const auto b = juce::jmax (kh - (t15 - g6), 0);
    const auto j3 = (int) (0.03f * (float) kw);
    const auto th = juce::jmin (g / 4, b);
    rate.getSyncTabs().setBounds (i3 + j3, b - th, juce::jmax (kw - 2 * j3, 0), th);

    // The strip under the rows: stereo switch, direction, number of steps.
    const auto sh = juce::jmin (t15, H2);
    const auto y0 = H2 - sh;
    const auto a17 = (int) (0.17f * (float) rest);
    const auto fieldWidth = juce::jmin (a17, rest);
    numStepsField->setBounds (r - fieldWidth, y0, fieldWidth, sh);
    const auto stripRest = rest - fieldWidth;
    const auto toggleWidth = juce::jmin (a17 / 2, stripRest);
    stereoToggle->setBounds (kc, y0, toggleWidth, sh);
    directionBox.setBounds (kc + toggleWidth, y0, juce::jmin (stripRest - toggleWidth, juce::roundToInt (2.0f * (float) a17)), sh);

    // The rows: the left switches on top, then the levels; in stereo the right levels and the
    // right switches at the bottom.
    const auto R = juce::jmax (y0 - d / 4, 0);
    const auto q = juce::roundToInt (0.85f * (float) sh);
    const auto topHeight = juce::jmin (q, R);
    stepSwitchRows[0]->setBounds (kc, 0, rest, topHeight);
    const auto R1 = R - topHeight;

    if (stereo)
    {
        const auto bottomHeight = juce::jmin (q, R1);
        const auto bottomY = R - bottomHeight;
        stepSwitchRows[1]->setBounds (kc, bottomY, rest, bottomHeight);
        const auto R2 = R1 - bottomHeight;
        const auto lh = (int) (0.5f * (float) R2) - 1;
        const auto leftHeight = juce::jmax (juce::jmin (lh, R2), 0);
        stepLevelRows[0]->setBounds (kc, topHeight, rest, leftHeight);
        const auto rightHeight = juce::jmax (juce::jmin (lh, R2 - leftHeight), 0);
        stepLevelRows[1]->setBounds (kc, bottomY - rightHeight, rest, rightHeight);
    }
    else
    {
        stepLevelRows[0]->setBounds (kc, topHeight, rest, R1);
    }
}
}
