/*
 * Splits tooltips at "**" into bold and plain runs and shows the tooltip of the component under
 * the mouse in a one-line strip. The pointer follower calls checkUnderMouse on ticks. It finds the
 * component, asks for its tooltip and passes a changed one to showTip. setDisplayedText then
 * rebuilds the attributed string at a height-based font, and paint draws it past a left inset.
 */
#include "controls/TooltipDisplayComponent.h"

#include "controls/PlatformUi.h"
#include "lookandfeel/ColourIds.h"

namespace corvel
{
// Example: "a**b**c" gives {"a", plain}, {"b", bold}, {"c", plain}; "**x" gives {"", plain}, {"x",
// plain}; an empty tooltip gives no parts.
std::vector<TooltipMarkupPart> parseTooltipMarkup (const juce::String& tooltip)
{
    static const juce::String marker ("**");
    std::vector<TooltipMarkupPart> parts;
    auto rest = tooltip;
    bool bold = false;

    while (rest.isNotEmpty())
    {
        const auto at = rest.indexOf (marker);

        if (at < 0)
        {
            // The tail is added as plain whatever bold is, so text after an unmatched "**" stays
            // plain.
            parts.push_back ({ rest, false });
            break;
        }

        parts.push_back ({ rest.substring (0, at), bold });
        rest = rest.substring (at + marker.length());
        bold = ! bold;
    }

    return parts;
}

void TooltipDisplayComponent::followMouseOver (juce::Component& area, InstanceTick& tick)
{
    // A tooltip may also change, or its control be disabled, under a still pointer.
    pointerFollower.follow (area, tick, [this] { checkUnderMouse(); });
}

void TooltipDisplayComponent::setDefaultText (const juce::String& newDefaultText)
{
    defaultText = newDefaultText;
    setDisplayedText();
}

void TooltipDisplayComponent::setDisplayedText()
{
    text.clear();
    text.setJustification (juce::Justification::centredLeft);
    text.setLineSpacing (0.0f);

    const bool useDefault = shownText.isEmpty();
    const auto normalColour = findColour (useDefault ? colourIds::tooltipLineDefaultText : colourIds::tooltipLineText);
    // The size follows the height (24 px gives 10.8), which is why resized rebuilds the text.
    font = font.withHeight (0.45f * (float) getHeight());

    if (useDefault)
    {
        text.append (defaultText, font, normalColour);
    }
    else
    {
        const auto boldFont = font.boldened();
        const auto boldColour = findColour (colourIds::tooltipLineBoldText);

        for (const auto& part : parseTooltipMarkup (shownText))
            text.append (part.text, part.bold ? boldFont : font, part.bold ? boldColour : normalColour);
    }

    repaint();
}

void TooltipDisplayComponent::checkUnderMouse()
{
    auto* c = findComponentUnderMouse();
    const auto tip = findTooltipFor (c);

    if (tip != currentTip)
    {
        lastComponent = c;
        currentTip = tip;
        showTip (tip);
        return;
    }

    // The tooltip is unchanged but the pointer moved to another component, so showTip runs again
    // with the same text.
    const bool componentChanged = c != lastComponent.getComponent();
    lastComponent = c;

    if (componentChanged)
        showTip (tip);
}

void TooltipDisplayComponent::setComponentUnderMouseFinder (std::function<juce::Component*()> finder)
{
    componentUnderMouseFinder = std::move (finder);
}

juce::Component* TooltipDisplayComponent::findComponentUnderMouse() const
{
    if (componentUnderMouseFinder)
        return componentUnderMouseFinder();

    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    // A touch source gives no component, so touches never show a tooltip.
    return source.isTouch() ? nullptr : source.getComponentUnderMouse();
}

juce::String TooltipDisplayComponent::findTooltipFor (juce::Component* c) const
{
    // isEnabled already answers for the parents too.
    if (c == nullptr || ! c->isEnabled() || ! platform::isHostActive())
        return {};

    auto* client = dynamic_cast<juce::TooltipClient*> (c);

    if (client == nullptr)
        return {};

    // A component a modal component blocks shows nothing, as if it had no tooltip.
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        if (modal != c && ! modal->isParentOf (c) && ! modal->canModalEventBeSentToComponent (c))
            return {};

    return client->getTooltip();
}

void TooltipDisplayComponent::showTip (const juce::String& tip)
{
    if (tip.isNotEmpty())
    {
        // Both callers pass currentTip, so taking it here shows the same text.
        shownText = currentTip;
        setDisplayedText();
    }
    else if (shownText.isNotEmpty())
    {
        shownText.clear();
        setDisplayedText();
    }
}

void TooltipDisplayComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (colourIds::tooltipLineBackground));

    // For a 24 by 300 strip the inset is 8, and the text fills x from 8 across 292 px.
    const auto inset = getTextInset();
    text.draw (g, juce::Rectangle<int> (inset, 0, getWidth() - inset, getHeight()).toFloat());
}

void TooltipDisplayComponent::resized()
{
    setDisplayedText();
}

void TooltipDisplayComponent::colourChanged()
{
    // The strip is opaque only when its background has full alpha, so JUCE need not paint what
    // lies behind it.
    setOpaque (findColour (colourIds::tooltipLineBackground).getAlpha() == 255);
}
}
