#pragma once

#include "controls/AnimatedFilledPathButton.h"
#include "controls/ExtendedComboBox.h"
#include "lookandfeel/AnimatedSlider.h"
#include "lookandfeel/AnimatedToggleButton.h"
#include "modulation_ui/DestinationGroups.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvel
{
class PluginProcessor;
}

namespace qz
{
class ModulationMatrix;

/**
    One row of the modulation connection list: edits one "connection" child of the matrix tree
    with an on/off switch, source and destination boxes, a balance knob, a depth slider and,
    while the connection is off, a delete button.

    The row shows only what its tree holds, and follows every change of it, whoever made it (the
    row, undo, a load, a modulator dropped on a control). Each edit is one undo transaction of
    the processor's undo manager, written through the matrix (which finds the connection again
    by its "uuid" when undone after a load replaced the tree), and moves the processor's hidden
    state-change parameter so the host marks the project as changed. A choice that would repeat
    a pair another connection has is refused, and both menus are rebuilt whenever any
    connection changes, comes or goes, so such choices are disabled there.

    A row is made bare: its controls and menus are built when the list shows it (see build),
    or as soon as anything asks for one of them. A loaded list may hold hundreds of
    connections, and a bare row costs nothing while it is out of sight: it neither hears the
    tree nor takes a look.

    Message thread only: the matrix tree changes only there (a restore on another thread hands
    its connections to the message thread).
*/
class ModConnectionComp : public juce::Component,
                          public juce::SettableTooltipClient,
                          private juce::ValueTree::Listener,
                          private juce::ComboBox::Listener,
                          private juce::Button::Listener,
                          private juce::Slider::Listener,
                          private juce::ComponentListener
{
public:
    /** A row with the destination groups its menu starts with (see setDestinationGroups), and
        the destinations' names as its menu shows them, which a list shares among its rows
        (without them, the row translates the matrix's names when it is built). */
    ModConnectionComp (corvel::PluginProcessor&, ModulationMatrix&, const juce::ValueTree& connection,
                       const DestinationGroups& initialGroups = {},
                       std::shared_ptr<const juce::StringArray> shownDestinationNames = nullptr);
    ~ModConnectionComp() override;

    /** Groups and colours of the destination menu, as the main panel hands them down; rebuilds
        the menu and the destination's colour when they differ from the row's. */
    void setDestinationGroups (const DestinationGroups&);
    const DestinationGroups& getDestinationGroups() const noexcept { return groups; }

    /** The row's texts again in the interface language, with the destinations' names as the
        list now shows them: a built row's tooltips, menus and the names its boxes show. */
    void retranslate (std::shared_ptr<const juce::StringArray> shownDestinationNames);

    /** How much brighter than the row colour the boxes are (the list alternates it by row). */
    void setTint (float);
    float getTint() const noexcept { return tint; }

    /** Builds the controls and menus of a bare row from the tree; from then on the row follows
        the tree. Does nothing when they are built. */
    void build();
    bool isBuilt() const noexcept { return controls != nullptr; }

    /** Sets every control from the tree (a bare row is built first). */
    void updateFromTree();
    /** Removes the connection once the current event has returned (the list then deletes
        this row); nothing happens when the row is gone by then. */
    void removeThisModulation();

    void updateSourceMenu();
    void updateDestinationMenu();
    void updateDestinationColour();

    /** The slider texts: depth in percent ("50%", "0.25%"), balance as a side ("25% left",
        "center", "30% right", in the interface language). */
    static juce::String getDepthText (double percent);
    static juce::String getBalanceText (double percent);

    // The controls, built first when the row is bare.
    juce::Button& getActiveButton() { return built().activeButton; }
    juce::ComboBox& getSourceBox() { return built().sourceCombo; }
    juce::ComboBox& getDestinationBox() { return built().destinationCombo; }
    juce::Slider& getDepthSlider() { return built().depthSlider; }
    juce::Slider& getBalanceSlider() { return built().balanceSlider; }
    juce::Button& getDeleteButton() { return *built().deleteButton; }

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** The connection this row edits (the list that holds the rows finds them by it). */
    const juce::ValueTree state;

private:
    void componentEnablementChanged (juce::Component&) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void sliderValueChanged (juce::Slider*) override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override;

    struct Controls
    {
        corvel::AnimatedToggleButton activeButton;
        corvel::ExtendedComboBox sourceCombo, destinationCombo;
        std::unique_ptr<corvel::AnimatedFilledPathButton> deleteButton;
        corvel::AnimatedSlider depthSlider, balanceSlider;
    };

    Controls& built();
    bool isConnectionActive() const;
    /** Enables in both menus what no other connection takes: after any connection changed its
        pair, came or went. */
    void updateTakenPairs();
    /** The tooltips and the boxes' texts when nothing is chosen. */
    void setTooltips();
    /** The display name of the current destination, as its box shows it; empty for none. */
    juce::String getDestinationText() const;
    void applyRowColours();
    /** Whether another connection already joins the two; never for an unfinished pair. */
    bool wouldRepeatAPair (const juce::String& source, const juce::String& destination) const;
    void write (const juce::Identifier& property, const juce::var& value);
    void nudgeHost();

    corvel::PluginProcessor& processor;
    juce::UndoManager& undoManager;
    ModulationMatrix& matrix;
    juce::ValueTree matrixTree;

    DestinationGroups groups;
    const juce::StringArray sourceNames, destinationIds;
    // The destinations' names as the menu shows them, in the interface language.
    std::shared_ptr<const juce::StringArray> shownDestinationNames;
    juce::String currentSource, currentDestination;
    // Null while the row is bare.
    std::unique_ptr<Controls> controls;
    float tint = 0.1f;
    // The look the parts and colours were last made under; only compared, never used (a weak
    // reference would make every look the row ever saw assert when it goes before the row).
    const juce::LookAndFeel* shownLook = nullptr;
    bool menusBuilt = false;
    // The look's menu text colour the destination menu was built with: the colour of the items
    // of groups without one.
    juce::Colour destinationMenuTextColour;
    // While a slider gesture runs, its changes belong to the transaction begun at its start.
    bool gestureInProgress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModConnectionComp)
};
}
