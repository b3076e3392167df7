/*
 * Adds to the titled frame a drag handle after the title and a two-segment LED before the minimize
 * button, and keeps the LED in step with the frame's modulation source. The source is taken from
 * the content panel. updateLed hands the LED, the source and the frame colour to a
 * SourceLedFollower. The SourceDisplayPoll calls updateLed, and is asked to re-check itself
 * whenever visibility or the parent chain changes. A look change recolours the frame and makes the
 * follower forget what it last showed.
 */
#include "modulation_ui/FramedModulationComponent.h"
#include "controls/EditorTick.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/CorvelFlatLookAndFeel.h"
#include "modulation/EnvProcessor.h"
#include "modulation/LfoProcessor.h"
#include "modulation/StepSequencerProcessor.h"

namespace qz
{
namespace
{
ModulationSource* sourceOf (ModulationSourceComponent* content)
{
    // A null panel gives no source; the drag handle's name and the tooltips then fall back to
    // empty or generic text.
    return content != nullptr ? content->source : nullptr;
}
}

FramedModulationComponent::FramedModulationComponent (ModulationSourceComponent* panel, const juce::String& title)
    : FramedComponent (panel, title),
      source (sourceOf (panel)),
      dragHandle (this, source != nullptr ? source->name : juce::String()),
      poll (*this, source, [this] { return updateLed(); })
{
    addAndMakeVisible (dragHandle);
    addAndMakeVisible (led);
    FramedModulationComponent::retranslate();
}

void FramedModulationComponent::retranslate()
{
    FramedComponent::retranslate();
    // Both tooltips depend on the source, so they are rebuilt on each language change.
    dragHandle.setTooltip (getDragHandleTooltip (source));
    led.setTooltip (getLedTooltip (source));
}

juce::String FramedModulationComponent::getDragHandleTooltip (const ModulationSource* s)
{
    const auto shownName = s != nullptr ? s->displayName : juce::String();
    return TRANS ("**Drag** this to other controls to map %source% to a desired control").replace ("%source%", "**" + shownName + "**");
}

juce::String FramedModulationComponent::getLedTooltip (const ModulationSource* s)
{
    // A null source fails every cast and gets the generic text at the end.
    if (dynamic_cast<const LfoProcessor*> (s) != nullptr)
        return TRANS ("LED indicating the LFO output state");

    if (dynamic_cast<const StepSequencerProcessor*> (s) != nullptr)
        return TRANS ("LED indicating the SEQ output state");

    if (dynamic_cast<const EnvProcessor*> (s) != nullptr)
        return TRANS ("LED indicating the ENV output state");

    return TRANS ("LED indicating the modulator output state");
}

juce::Colour FramedModulationComponent::getLedColourFor (float value) const
{
    return SourceLedFollower::colourFor (baseColour, source, value);
}

bool FramedModulationComponent::updateLed()
{
    return ledFollower.update (led, source, baseColour);
}

void FramedModulationComponent::visibilityChanged()
{
    // Showing or hiding the frame decides whether it should poll on the tick, so the poll
    // re-checks here.
    poll.update();
}

void FramedModulationComponent::parentHierarchyChanged()
{
    poll.update();
}

void FramedModulationComponent::lookAndFeelChanged()
{
    // The base class colours the title and icons first; this adds the modulation frame colour.
    FramedComponent::lookAndFeelChanged();

    if (dynamic_cast<corvel::CorvelFlatLookAndFeel*> (&getLookAndFeel()) == nullptr)
        return;

    // This reads modulationFrame, while the base paints with modulatorFrame; until a flat look
    // arrives, baseColour stays transparent black.
    baseColour = findColour (corvel::colourIds::modulationFrame);
    led.setBackgroundColour (baseColour);
    led.setSegmentColour (0, baseColour);
    // The segments were contrasted against the old colour: the next poll redoes them.
    ledFollower.forget();
    // This class's paint does not broadcast, so the change is announced here.
    sendChangeMessage();
}

void FramedModulationComponent::paint (juce::Graphics& g)
{
    g.fillAll (baseColour);
}

void FramedModulationComponent::paintOverChildren (juce::Graphics& g)
{
    g.setColour (contrastingBlackOrWhite (baseColour));
    // The half-pixel offset puts the one-pixel stroke fully inside the bounds.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0), (float) juce::jmax (getHeight() - 1, 0), 3.0f, 1.0f);
}

void FramedModulationComponent::resized()
{
    FramedComponent::resized();

    const auto& title = getTitleLabel();
    const auto b = juce::jmin (title.getHeight(), getHeight());
    const auto lw = juce::jmin (title.getWidth(), getWidth());
    const auto avail = juce::jmax (getWidth() - lw - getMinimizeButton().getWidth(), 0);
    // Example: a 400 by 400 frame has a title 186 wide and 60 high and a minimize button 60 wide,
    // so b = 60, lw = 186, avail = 154 and f = 15.
    const auto f = (int) (0.25f * (float) b);

    // The handle takes up to a b-sided square right after the title, inset by f on each side: here
    // (201, 15, 30, 30).
    dragHandle.setBounds (lw + f, f, juce::jmax (juce::jmin (b, avail) - 2 * f, 0), juce::jmax (b - 2 * f, 0));

    // The LED's square is what avail leaves after the handle, capped at b, at the right end of
    // avail: here s = 60, giving (295, 15, 30, 30).
    const auto s = juce::jmin (avail - juce::jmin (b, avail), b);
    led.setBounds (lw + avail + f - s, f, juce::jmax (s - 2 * f, 0), juce::jmax (b - 2 * f, 0));
}
}
