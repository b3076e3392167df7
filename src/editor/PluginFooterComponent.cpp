#include "editor/PluginFooterComponent.h"
#include "lookandfeel/BarLayouts.h"
#include "lookandfeel/CorvelLookAndFeel.h"

namespace corvel
{
void PluginFooterComponent::paint (juce::Graphics& g)
{
    auto* look = dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel());
    drawBarBackground (g, *this, BarEdge::top, look != nullptr && look->hiResDrawing);
}
}
