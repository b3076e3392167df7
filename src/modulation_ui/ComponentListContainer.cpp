/*
 * Stacks rows held by safe pointer, putting them in, replacing them and taking them out while
 * animating each row whose slot changed. place and removeComponent edit `items`; outside a batch,
 * updateLayout then animates the changed slots and fitHeight sizes the container to its rows.
 * fittingHeight stops that resize from snapping the rows into place through resized(). endBatch
 * closes the outermost ScopedBatch with a resize or a direct resized(), which cancels animations
 * and sets every row at once.
 */
#include "modulation_ui/ComponentListContainer.h"
#include "lookandfeel/ColourIds.h"

namespace qz
{
ComponentListContainer::ComponentListContainer() = default;
ComponentListContainer::~ComponentListContainer() = default;

juce::Rectangle<int> ComponentListContainer::getSlotBounds (int index) const
{
    const int indent = rowHeight / 4;
    // Example: rowHeight 40, width 200 gives indent 10, so slot 2 is {10, 80, 180, 40}; while the
    // container has no height yet the slot has height 0.
    return { indent, index * rowHeight, juce::jmax (0, getWidth() - 2 * indent), juce::jmin (rowHeight, juce::jmax (0, getHeight())) };
}

void ComponentListContainer::insertComponent (int index, juce::Component* component, bool slideFromBelow)
{
    place (index, component, slideFromBelow, true);
}

void ComponentListContainer::insertComponentBefore (int index, juce::Component* component, bool slideFromBelow)
{
    place (index, component, slideFromBelow, false);
}

void ComponentListContainer::place (int index, juce::Component* component, bool slideFromBelow, bool replace)
{
    if (component == nullptr)
        return;

    dropDeletedItems();
    const int count = items.size();

    // A negative index or one past the end appends, and index becomes count, so a row sliding from
    // below starts one slot past the last.
    if (index >= 0 && index < count)
    {
        if (replace)
            items.set (index, { component, {} });
        else
            items.insert (index, { component, {} });
    }
    else
    {
        index = count;
        items.add ({ component, {} });
    }

    addAndMakeVisible (component);

    // Inside a batch the row is only listed; endBatch gives it its slot later.
    if (batchDepth > 0)
        return;

    // It appears one row lower and slides up, or at its slot, transparent, and fades in.
    if (! slideFromBelow)
        component->setAlpha (0.0f);

    // A new Item's target is empty, so updateLayout animates this row from here to its slot,
    // raising alpha to 1.
    component->setBounds (getSlotBounds (slideFromBelow ? index + 1 : index));
    updateLayout();
    fitHeight();
}

bool ComponentListContainer::removeComponent (juce::Component* component)
{
    dropDeletedItems();

    for (int i = 0; i < items.size(); ++i)
    {
        if (items.getReference (i).component == component)
        {
            // The component stays a child of this container; only the list forgets it.
            items.remove (i);

            if (batchDepth == 0)
            {
                updateLayout();
                fitHeight();
            }

            return true;
        }
    }

    return false;
}

void ComponentListContainer::dropDeletedItems()
{
    items.removeIf ([] (const Item& item) { return item.component == nullptr; });
}

int ComponentListContainer::getNumItems() const noexcept
{
    // Counted rather than pruned, as this method is const and rows deleted elsewhere may still sit
    // in `items`.
    int count = 0;

    for (auto& item : items)
        count += item.component != nullptr ? 1 : 0;

    return count;
}

juce::Component* ComponentListContainer::getItem (int index) const noexcept
{
    for (auto& item : items)
        if (item.component != nullptr && index-- == 0)
            return item.component.getComponent();

    return nullptr;
}

void ComponentListContainer::updateLayout()
{
    dropDeletedItems();
    auto& animator = juce::Desktop::getInstance().getAnimator();

    for (int i = 0; i < items.size(); ++i)
    {
        auto& entry = items.getReference (i);
        const auto slot = getSlotBounds (i);

        // Only the rows whose slot changed move: a list of hundreds would otherwise start an
        // animation of every row (each a search through the animator's) for each one that
        // comes or goes.
        if (entry.target == slot && ! slot.isEmpty())
            continue;

        // Recorded so the next layout leaves this row alone while it is on its way.
        entry.target = slot;

        // With no room to move into, a row only becomes visible.
        if (slot.getHeight() < 1)
            entry.component->setAlpha (1.0f);
        else
            animator.animateComponent (entry.component, slot, 1.0f, animationMs, false, 0.0, 1.0);
    }
}

void ComponentListContainer::fitHeight()
{
    const int wanted = getWantedHeight();

    if (wanted != getHeight())
    {
        // Rows keep their slots, unless there was no height to lay them out in before.
        const juce::ScopedValueSetter<bool> fitting (fittingHeight, getHeight() > 0);
        setSize (getWidth(), wanted);
    }
}

void ComponentListContainer::endBatch()
{
    // Nested batches: only the outermost one lays the rows out.
    if (--batchDepth > 0)
        return;

    // A new height lays the rows out by itself; an unchanged one does not.
    if (getWantedHeight() != getHeight())
        setSize (getWidth(), getWantedHeight());
    else
        resized();
}

void ComponentListContainer::resized()
{
    if (fittingHeight)
        return;

    dropDeletedItems();
    auto& animator = juce::Desktop::getInstance().getAnimator();
    const int indent = rowHeight / 4;
    int y = 0, remaining = juce::jmax (0, getHeight());

    for (auto& entry : items)
    {
        auto* item = entry.component.getComponent();
        // Cancelled without jumping to the animation's end, since setBounds places the row next.
        animator.cancelAnimation (item, false);
        item->setAlpha (1.0f);
        // Rows fill from the top and the last ones get what height is left: a height of 100 with
        // rowHeight 40 gives rows of 40, 40, 20, then 0.
        const int height = juce::jmin (remaining, rowHeight);
        entry.target = { indent, y, juce::jmax (0, getWidth() - 2 * indent), height };
        item->setBounds (entry.target);
        y += height;
        remaining -= height;
    }
}

void ComponentListContainer::lookAndFeelChanged()
{
    // Skips rows deleted elsewhere since the last prune.
    for (auto& entry : items)
        if (auto* item = entry.component.getComponent())
            item->setLookAndFeel (&getLookAndFeel());
}

void ComponentListContainer::paint (juce::Graphics& g)
{
    g.fillAll (findColour (corvel::colourIds::connectionColumn));
}
}
