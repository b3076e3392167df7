#include "modulation_ui/ModulationsComponent.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/CorvelFlatLookAndFeel.h"

namespace qz
{
namespace
{
/** Sets the colour on the component and everything below it, the pages of tabbed
    components included, which are not their children while hidden. */
void setColourRecursively (juce::Component& component, int colourId, juce::Colour colour)
{
    if (auto* tabs = dynamic_cast<juce::TabbedComponent*> (&component))
        for (int i = 0; i < tabs->getNumTabs(); ++i)
            if (auto* page = tabs->getTabContentComponent (i))
                setColourRecursively (*page, colourId, colour);

    component.setColour (colourId, colour);

    for (auto* child : component.getChildren())
        setColourRecursively (*child, colourId, colour);
}
}

ModulationsComponent::ModulationsComponent (corvel::PluginProcessor& processor, ModulationMatrix& matrix)
    : connections (processor, matrix, *this)
{
    setBufferedToImage (true);
    gallery.setOpaque (true);
    addChildComponent (tabs);
    addAndMakeVisible (gallery);
}

ModulationsComponent::~ModulationsComponent()
{
    setLookAndFeel (nullptr);
}

void ModulationsComponent::setDestinationGroups (const DestinationGroups& newGroups)
{
    connections.setDestinationGroups (newGroups);
}

void ModulationsComponent::lookAndFeelChanged()
{
    auto& look = getLookAndFeel();
    connections.setLookAndFeel (&look);

    const auto accent = look.isColourSpecified (corvel::colourIds::accent) ? look.findColour (corvel::colourIds::accent)
                                                                            : juce::Colours::black;

    for (auto id : { corvel::colourIds::accent, corvel::colourIds::iconPathOn })
        setColourRecursively (*this, id, accent);
}

void ModulationsComponent::paint (juce::Graphics& g)
{
    if (dynamic_cast<corvel::CorvelFlatLookAndFeel*> (&getLookAndFeel()) != nullptr)
        g.fillAll (findColour (corvel::colourIds::modulationsPanel));
}

void ModulationsComponent::resized()
{
    // Both columns a third of the width, a margin of a twentieth of the height above and
    // below, the gallery between them.
    const auto w = getWidth(), h = juce::jmax (0, getHeight() - 2);
    const auto e = (int) (0.05f * (float) h);
    const auto third = (int) ((float) w * 0.33333334f);
    const auto left = juce::jmin (third, w), right = juce::jmin (third, w - left);
    const auto top = 1 + e, height = juce::jmax (0, h - 2 * e);

    auto scrollBar = juce::roundToInt (1.2f * (float) e);
    scrollBar += scrollBar % 2 == 0 ? 1 : 0;
    const auto gap = e / 4;
    connections.layOut ({ 0, top, juce::jmax (0, left - gap), height }, { w - right, top, juce::jmax (0, right - gap), height },
                        scrollBar);

    const auto middle = w - left - right;
    gallery.setBounds (left, top, middle, height);
    // The tab strip stands against the gallery's left edge, over the left column.
    const auto tabsWidth = juce::jmin ((int) (0.16f * (float) middle), middle);
    tabs.setBounds (left - tabsWidth, top, tabsWidth, height);
}
}
