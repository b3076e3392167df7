#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qz
{
/**
    Stacks components as equal rows, one under the other, and animates them into place when
    one comes or goes: a new row fades in at its slot or slides up from one row below, and the
    rows under a removed one slide up, over 150 ms on the desktop's shared animator. A resize
    puts every row in its slot at once.

    It owns nothing: it holds its rows by safe pointer, so a row deleted elsewhere simply
    stops counting, and a row taken out stays a child where it was (its owner moves or deletes
    it). It is never less than five rows high, so a viewport around it scrolls only from the
    sixth row on.

    Message thread only.
*/
class ComponentListContainer : public juce::Component
{
public:
    ComponentListContainer();
    ~ComponentListContainer() override;

    /** Puts the component into slot `index`: an index below the number of rows replaces that
        row in the list (the last slot is the one callers replace), any other appends. */
    void insertComponent (int index, juce::Component* component, bool slideFromBelow);

    /** Puts the component into slot `index`, the rows from there on moving one slot down; an
        index past the last row appends. */
    void insertComponentBefore (int index, juce::Component* component, bool slideFromBelow);

    /** Takes the component out of the list; false when it was not in it. */
    bool removeComponent (juce::Component* component);

    /** Animates every row to its slot. */
    void updateLayout();

    /** While one lives, rows put in or taken out are only listed; when the last one goes, the
        container takes its height and puts every row in its slot at once, as a resize does.
        For filling a list whole: each row that comes animates every row. */
    class ScopedBatch
    {
    public:
        explicit ScopedBatch (ComponentListContainer& c) : container (c) { ++container.batchDepth; }
        ~ScopedBatch() { container.endBatch(); }

    private:
        ComponentListContainer& container;
        JUCE_DECLARE_NON_COPYABLE (ScopedBatch)
    };

    /** The rows that still exist. */
    int getNumItems() const noexcept;
    /** The row at the index among those that still exist, or null. */
    juce::Component* getItem (int index) const noexcept;

    /** The row's place: indented by a quarter of the row height on both sides. */
    juce::Rectangle<int> getSlotBounds (int index) const;
    /** The height the container takes: its rows, and at least five. */
    int getWantedHeight() const noexcept { return rowHeight * juce::jmax (minimumRows, getNumItems()); }

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Height of every row; the owner sets it before each layout. */
    int rowHeight = 10;

    static constexpr int animationMs = 150;
    static constexpr int minimumRows = 5;

private:
    void place (int index, juce::Component*, bool slideFromBelow, bool replace);
    void fitHeight();
    void dropDeletedItems();
    void endBatch();

    struct Item
    {
        juce::Component::SafePointer<juce::Component> component;
        // Where the row was last sent: a layout leaves a row alone that is there or on its way.
        juce::Rectangle<int> target;
    };

    juce::Array<Item> items;
    // Set while the container only grows or shrinks to its rows: the slots stay where they
    // are, so the animations just started keep running.
    bool fittingHeight = false;
    int batchDepth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentListContainer)
};
}
