#pragma once

#include "unit/support/ComponentPath.h"

#include "controls/ButtonsDropDownList.h"
#include "controls/DraggableComponent.h"
#include "controls/PluginMultiSliderControl.h"
#include "controls/PluginMultiToggleControl.h"
#include "controls/PluginSliderControl.h"
#include "controls/PluginTabControl.h"
#include "controls/PluginTextControl.h"
#include "controls/PluginToggleControl.h"
#include "modulation_ui/DragStarterComponent.h"
#include "modulation_ui/ModulatorThumbnail.h"
#include "modulation_ui/OneModulatorDynamicTab.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace shardex::test
{
/**
    Walks the visible part of a component tree and lists two kinds of layout fault:
    - a child that reaches outside its parent (a viewport's content excepted: it scrolls);
    - two siblings that overlap where a click lands on one of them though it was meant for the
      other: two that take clicks (buttons, sliders, boxes, text fields, editable labels,
      scroll bars, the project's controls, thumbnails and drag handles), or one that takes
      clicks under a sibling that does not take them but still intercepts them.
    Each entry names the component's path, its bounds and its parent's (or the sibling's).
    What `isAllowedOutside` or `isAllowedOverlap` accepts is left out.
*/
class LayoutWalk
{
public:
    juce::StringArray problems;

    /** Whether an overlap between the two (paths, in z-order: `lower` under `upper`) is by design. */
    std::function<bool (const juce::String& lower, const juce::String& upper)> isAllowedOverlap;
    /** Whether the child (its path) may reach outside its parent. */
    std::function<bool (const juce::String& child)> isAllowedOutside;

    void walk (juce::Component& root)
    {
        if (! root.isVisible() || root.getWidth() <= 0 || root.getHeight() <= 0)
            return;

        checkChildrenInside (root);
        checkSiblings (root);

        for (auto* child : root.getChildren())
            walk (*child);
    }

    static juce::String describe (const juce::Component& c) { return describeComponentPath (c); }

    /** Whether a click on the component does something of its own. */
    static bool takesClicks (juce::Component& c)
    {
        bool self = false, children = false;
        c.getInterceptsMouseClicks (self, children);

        if (! self && ! children)
            return false;

        if (auto* label = dynamic_cast<juce::Label*> (&c))
            return self && label->isEditable();

        return dynamic_cast<juce::Button*> (&c) != nullptr || dynamic_cast<juce::Slider*> (&c) != nullptr
               || dynamic_cast<juce::ComboBox*> (&c) != nullptr || dynamic_cast<juce::TextEditor*> (&c) != nullptr
               || dynamic_cast<juce::ScrollBar*> (&c) != nullptr || dynamic_cast<juce::TableHeaderComponent*> (&c) != nullptr
               || dynamic_cast<qz::PluginSliderControl*> (&c) != nullptr || dynamic_cast<qz::PluginMultiSliderControl*> (&c) != nullptr
               || dynamic_cast<qz::PluginMultiToggleControl*> (&c) != nullptr || dynamic_cast<qz::PluginTabControl*> (&c) != nullptr
               || dynamic_cast<qz::PluginTextControl*> (&c) != nullptr || dynamic_cast<qz::PluginToggleControl*> (&c) != nullptr
               || dynamic_cast<corvel::ButtonsDropDownList*> (&c) != nullptr || dynamic_cast<corvel::DraggableComponent*> (&c) != nullptr
               || dynamic_cast<qz::DragStarterComponent*> (&c) != nullptr || dynamic_cast<qz::ModulatorThumbnail*> (&c) != nullptr
               || dynamic_cast<qz::OneModulatorDynamicTab*> (&c) != nullptr;
    }

private:
    // As the parent sees it: a drawable placed by a transform (a button's icon) covers its
    // transformed bounds.
    static juce::String boundsOf (const juce::Component& c) { return "(" + c.getBoundsInParent().toString() + ")"; }

    static bool isScrolledContent (juce::Component& child, juce::Component& parent)
    {
        auto* viewport = dynamic_cast<juce::Viewport*> (parent.getParentComponent());
        return viewport != nullptr && viewport->getViewedComponent() == &child;
    }

    static bool isShown (juce::Component& c) { return c.isVisible() && c.getWidth() > 0 && c.getHeight() > 0; }

    void checkChildrenInside (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
            if (isShown (*child) && ! isScrolledContent (*child, parent)
                && ! parent.getLocalBounds().contains (child->getBoundsInParent())
                && ! (isAllowedOutside && isAllowedOutside (describe (*child))))
                problems.add (describe (*child) + " " + boundsOf (*child) + " reaches outside its parent "
                              + juce::Rectangle<int> (parent.getWidth(), parent.getHeight()).toString());
    }

    void checkSiblings (juce::Component& parent)
    {
        const auto& children = parent.getChildren();

        for (int i = 0; i < children.size(); ++i)
            for (int j = i + 1; j < children.size(); ++j)
            {
                auto& lower = *children.getUnchecked (i);
                auto& upper = *children.getUnchecked (j);

                if (! isShown (lower) || ! isShown (upper) || ! lower.getBoundsInParent().intersects (upper.getBoundsInParent()))
                    continue;

                const bool lowerTakes = takesClicks (lower), upperTakes = takesClicks (upper);
                bool upperIntercepts = false, upperChildrenIntercept = false;
                upper.getInterceptsMouseClicks (upperIntercepts, upperChildrenIntercept);

                // A click meant for the lower one lands on the upper one when that intercepts it.
                const bool fault = (lowerTakes && upperTakes)
                                   || (lowerTakes && ! upperTakes && upperIntercepts && upper.getNumChildComponents() == 0);

                if (fault && ! (isAllowedOverlap && isAllowedOverlap (describe (lower), describe (upper))))
                    problems.add (describe (upper) + " " + boundsOf (upper) + " overlaps its sibling " + describe (lower) + " "
                                  + boundsOf (lower) + " in " + juce::Rectangle<int> (parent.getWidth(), parent.getHeight()).toString());
            }
    }
};
}
