#include "lookandfeel/ControlStyle.h"

namespace corvel
{
namespace
{
    /** The style travels in the component's own property set, so it dies with the component
        and a copy of the set (a call-out's slider) shares it. Only this file knows the key. */
    const juce::Identifier controlStyleKey ("corvelControlStyle");

    struct ControlStyleHolder : juce::ReferenceCountedObject
    {
        explicit ControlStyleHolder (const ControlStyle& s) : style (s) {}
        const ControlStyle style;
    };
}

ControlStyle ControlStyle::of (const juce::Component& component)
{
    if (auto* holder = dynamic_cast<const ControlStyleHolder*> (component.getProperties()[controlStyleKey].getObject()))
        return holder->style;

    return {};
}

void ControlStyle::set (juce::Component& component, const ControlStyle& style)
{
    component.getProperties().set (controlStyleKey, new ControlStyleHolder (style));
}
}
