#pragma once

#include "controls/ButtonsListBox.h"
#include "controls/Retranslatable.h"
#include "core/state/FrozenPresetStateManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
class AudioProcessorParameter;
}

namespace corvel
{
class PluginProcessor;

/**
    The parameter freezer: a tick box per parameter, ticked while the parameter is frozen (a
    preset load leaves it as it is), and buttons that store the frozen set as the default for
    new instances, recall that default and clear the set. Inside a NonModalTopWindow it also
    shows a "Close" button that closes the window.

    Rows are the processor's parameters, in its order, whose name holds an ASCII letter (the
    hidden state-change parameter "--" has none); a framework parameter gets one only when it
    may be frozen. Rows are addressed by index: names may repeat.

    The ticks and the frozen set mirror each other both ways. A change of the set made on
    another thread (a host restoring its project) reaches the ticks on the message thread.
    Message thread only; the look lays it out.
*/
class PresetsFreezerComponent : public juce::Component,
                                public Retranslatable,
                                private juce::Button::Listener,
                                private ButtonsListBox::Listener,
                                private FrozenPresetStateManager::Listener
{
public:
    explicit PresetsFreezerComponent (PluginProcessor&);
    ~PresetsFreezerComponent() override;

    /** The parameter ID of each row, in row order. */
    const juce::StringArray& getParameterIDs() const noexcept { return parameterIDs; }

    ButtonsListBox& getParameterList() noexcept { return parameterList; }
    juce::Label& getNoteLabel() noexcept { return noteLabel; }
    juce::TextButton& getSaveAsDefaultButton() noexcept { return saveAsDefaultButton; }
    juce::TextButton& getRecallDefaultButton() noexcept { return recallDefaultButton; }
    juce::TextButton& getClearAllButton() noexcept { return clearAllButton; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }

    void retranslate() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    void buttonClicked (juce::Button*) override;
    void buttonsListBoxItemSelected (ButtonsListBox&, const juce::String&, int) override {}
    void buttonsListBoxSelectionChanged (ButtonsListBox&, const juce::StringArray& names,
                                         const juce::Array<bool>& selected) override;
    void frozenStateChanged (FrozenPresetStateManager&, const juce::String& parameterID, bool frozen) override;

    void addParameterRows();
    /** The row's text for the parameter, empty when it gets no row. */
    juce::String rowNameOf (const juce::String& parameterID, const juce::AudioProcessorParameter&) const;
    /** The rows' names in the interface language: translated again only when the names or the
        installed translation table changed since the last freezer asked. Message thread. */
    static juce::StringArray translateRowNames (const juce::StringArray& names);
    void showCloseButtonInsideAWindow();

    PluginProcessor& processor;
    FrozenPresetStateManager* const frozenState;
    juce::Label noteLabel;
    juce::TextButton saveAsDefaultButton, recallDefaultButton, clearAllButton, closeButton;
    ButtonsListBox parameterList;
    juce::StringArray parameterIDs;
    juce::StringArray rowNames;  // the rows' names as the parameters give them, untranslated
    // What each row showed last: a change of the list is told as a whole, and only the rows
    // that differ from this are the user's own change.
    juce::Array<bool> shownFrozen;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsFreezerComponent)
};
}
