#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ShardexProcessor;

/**
    The right-click menu of the modulatable controls: a popup click (right button, or left
    with ctrl) without alt on an enabled modulatable knob, or on a bar of the frequency
    processor's harmonics (the multi-slider named "harmonicsSliders"), lists every modulation
    source under "Modulations", grouped by kind, with a tick where the source modulates that
    parameter now. Choosing a source connects it, or switches its connection off or on again,
    as one undo step of its own, and moves "internalParam" so the host sees the change.

    The owner (the main panel) hears the presses of all its descendants and hands them here;
    the menu is drawn inside the editor, and its choice is dropped once the owner is gone.
    The source names are copies taken when the menu is made.

    Message thread only.
*/
class ModulationMenu
{
public:
    /** Source groups in menu order: the kind word a source's display name starts with. */
    static const juce::StringArray& getGroupNames();
    /** The component name of the frequency processor's harmonic bars. */
    static constexpr const char* harmonicsSlidersName = "harmonicsSliders";

    /** The owner's presses open the menu, with its look, inside the parent (the editor). */
    ModulationMenu (ShardexProcessor&, juce::Component& owner, juce::Component& parent);

    /** The parameter ID a press asks a menu for, or an empty string when it asks for none. */
    juce::String findDestination (const juce::MouseEvent&) const;

    /** Opens the menu for the press when it asks for one. */
    void showFor (const juce::MouseEvent&);

    /** The menu for a parameter: item id = the source's position in the source lists + 1. */
    juce::PopupMenu createMenu (const juce::String& parameterID) const;

    /** Item height 4 % of the owner's height, at least twice that wide, inside the parent. */
    juce::PopupMenu::Options getOptions() const;

    /** What a chosen item does to the parameter's connections; ids below 1 do nothing. */
    void applyChoice (int itemId, const juce::String& parameterID);

private:
    /** What an open menu's choice applies to. */
    struct Target
    {
        ModulationMenu* menu;
        juce::String parameterID;
    };

    /** The first connection from the source to the parameter, or an invalid tree. */
    juce::ValueTree findConnection (const juce::String& sourceName, const juce::String& parameterID) const;
    static bool isActive (const juce::ValueTree& connection);

    ShardexProcessor& processor;
    juce::Component& owner;
    juce::Component& parent;
    const juce::StringArray sourceNames, sourceDisplayNames;

    JUCE_DECLARE_NON_COPYABLE (ModulationMenu)
};
