#include "modulation_ui/FramedModulationComponent.h"
#include "editor/EditorTick.h"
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
    return content != nullptr ? content->source : nullptr;
}
}

FramedModulationComponent::FramedModulationComponent (ModulationSourceComponent* panel, const juce::String& title)
    : FramedComponent (panel, title),
      source (sourceOf (panel)),
      dragHandle (this, source != nullptr ? source->name : juce::String())
{
    const auto shownName = source != nullptr ? source->displayName : juce::String();
    dragHandle.setTooltip (TRANS ("**Drag** this to other controls to map %source% to a desired control")
                               .replace ("%source%", "**" + shownName + "**"));
    addAndMakeVisible (dragHandle);

    led.setTooltip (getLedTooltip (source));
    addAndMakeVisible (led);
}

FramedModulationComponent::~FramedModulationComponent()
{
    poll.reset();
}

juce::String FramedModulationComponent::getLedTooltip (const ModulationSource* s)
{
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
    const auto amount = source == nullptr || source->outputRange == 2 ? value : 0.5f * value + 0.5f;
    // A peak can exceed 1 (a gain above unity); JUCE takes only 0..1.
    return baseColour.contrasting (juce::jlimit (0.0f, 1.0f, amount));
}

bool FramedModulationComponent::followValue (float value, float& last, int segment)
{
    if (! (std::abs (value - last) > 0.01f))
        return false;

    last = value;
    led.setSegmentColour (segment, getLedColourFor (value));  // repaints only on a new colour
    return true;
}

bool FramedModulationComponent::updateLed()
{
    if (source == nullptr)
        return false;

    const auto rightMoved = followValue (source->displayRight.load (std::memory_order_relaxed), lastRight, 2);
    const auto leftMoved = followValue (source->displayLeft.load (std::memory_order_relaxed), lastLeft, 1);
    return rightMoved || leftMoved;
}

bool FramedModulationComponent::pollOnTick()
{
    if (! corvel::editortick::isOnScreen (*this))
    {
        displayUse.reset();
        return false;
    }

    if (! displayUse.has_value() && source != nullptr)
        displayUse.emplace (*source);

    return updateLed();
}

void FramedModulationComponent::updatePolling()
{
    if (! isVisible() || source == nullptr)
    {
        poll.reset();
        displayUse.reset();
        return;
    }

    // The tick of the editor the frame is in now: it may be built before it joins one.
    auto& tick = corvel::editortick::of (*this);

    if (poll.isRegistered() && poll.isWith (tick))
        return;

    poll = corvel::InstanceTick::Registration (tick, [this] { return pollOnTick(); }, corvel::InstanceTick::Cadence::everyTick);
    poll.requestTick();
}

void FramedModulationComponent::visibilityChanged()
{
    updatePolling();
}

void FramedModulationComponent::parentHierarchyChanged()
{
    updatePolling();
}

void FramedModulationComponent::lookAndFeelChanged()
{
    FramedComponent::lookAndFeelChanged();

    if (dynamic_cast<corvel::CorvelFlatLookAndFeel*> (&getLookAndFeel()) == nullptr)
        return;

    baseColour = findColour (corvel::colourIds::modulationFrame);
    led.setBackgroundColour (baseColour);
    led.setSegmentColour (0, baseColour);
    // The segments were contrasted against the old colour: the next poll redoes them.
    lastLeft = lastRight = -1.0f;
    sendChangeMessage();
}

void FramedModulationComponent::paint (juce::Graphics& g)
{
    g.fillAll (baseColour);
}

void FramedModulationComponent::paintOverChildren (juce::Graphics& g)
{
    g.setColour (contrastingBlackOrWhite (baseColour));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0), (float) juce::jmax (getHeight() - 1, 0), 3.0f, 1.0f);
}

void FramedModulationComponent::resized()
{
    FramedComponent::resized();

    const auto& title = getTitleLabel();
    const auto b = juce::jmin (title.getHeight(), getHeight());
    const auto lw = juce::jmin (title.getWidth(), getWidth());
    const auto avail = juce::jmax (getWidth() - lw - getMinimizeButton().getWidth(), 0);
    const auto f = (int) (0.25f * (float) b);

    dragHandle.setBounds (lw + f, f, juce::jmax (juce::jmin (b, avail) - 2 * f, 0), juce::jmax (b - 2 * f, 0));

    const auto s = juce::jmin (avail - juce::jmin (b, avail), b);
    led.setBounds (lw + avail + f - s, f, juce::jmax (s - 2 * f, 0), juce::jmax (b - 2 * f, 0));
}
}
