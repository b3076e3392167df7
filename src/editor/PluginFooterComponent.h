#pragma once

#include "controls/ConfirmDialogComponent.h"
#include "controls/Retranslatable.h"
#include "controls/TooltipDisplayComponent.h"
#include "core/PluginProcessor.h"
#include "core/presets/CurrentPresetFollower.h"
#include "lookandfeel/AnimatedDrawableButton.h"
#include "lookandfeel/LookRole.h"
#include "lookandfeel/methods/PluginFooterLookMethods.h"
#include "presets_ui/ContainedWindowConstrainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace corvel
{
class CurrentPreset;
class NonModalTopWindow;
class PluginEditor;
class PresetFileOperations;
class PresetLists;
class PresetRoots;

/**
    The footer bar along the bottom of the editor: the tooltip line, the MIDI switch, the
    button that names the current MIDI map and opens the MIDI menu (input channel, MIDI learn,
    save, save as, browse and the maps), the blinking "Stop Midi Learn" button that replaces it
    while MIDI learn runs, and the freezer and preferences buttons. It lays itself out and
    draws itself only through its look-and-feel's interface below, and works on the
    processor's MIDI-map manager only.

    The MIDI parts stay hidden while the processor has no framework parameters (nothing to
    map), except that a report of MIDI being switched on shows the map button.

    During MIDI learn the framework parameter the user edits last becomes the learn target, so
    the next controller that moves is mapped to it; ending MIDI learn clears the target.
    Message thread only.
*/
class PluginFooterComponent : public juce::Component,
                              public PluginProcessor::Listener,
                              private juce::Button::Listener,
                              private ConfirmDialogComponent::Listener,
                              private juce::AsyncUpdater,
                              public corvel::LookRole,
                              public Retranslatable
{
public:
    corvel::LookRole::Kind getLookRole() const noexcept override { return corvel::LookRole::footerBar; }

    /** A bar on its own, for laying out and drawing: no buttons, no tooltip line. */
    PluginFooterComponent();

    /** The editor's footer. */
    PluginFooterComponent (PluginProcessor&, PluginEditor&);
    ~PluginFooterComponent() override;

    /** What the preferences button does. */
    std::function<void()> onPreferencesClicked;

    /** Starts or ends MIDI learn: the editor's widgets follow, the stop button replaces the
        map button and blinks, the other buttons are disabled. */
    void setMidiLearnActive (bool active);
    bool isMidiLearnActive() const noexcept { return learning; }

    /** Rebuilds the MIDI menu from the MIDI maps' lists, copied under the state lock. */
    void updateMidiMenu();

    /** What a result of the MIDI menu does, given the map files of the menu that was shown. */
    void menuItemChosen (int result, const juce::Array<juce::File>& filesOfTheShownMenu);

    /** The handler of a result of the menu as it is now: it keeps the menu's map files, so a
        rebuild while the menu is open cannot change which map an item loads, and does nothing
        once the footer is gone. */
    std::function<void (int)> makeMenuResultHandler();

    /** Opens the MIDI menu under the map button. */
    void showMidiMenu();

    /** The blink of the stop button; the editor's tick calls it every 400 ms during MIDI learn. */
    void blink();

    /** The window that asks before a MIDI map is saved over; null in a bar on its own. */
    NonModalTopWindow* getSaveMidiMapConfirmWindow() noexcept { return confirmWindow.get(); }

    // For the editor's gallery sheets and tests.
    TooltipDisplayComponent& getTooltipLine() noexcept { return tooltipLine; }
    const juce::PopupMenu& getMidiMenu() const noexcept { return midiMenu; }
    const juce::Array<juce::File>& getMapMenuFiles() const noexcept { return mapMenuFiles; }
    juce::Button* getMidiButton() const noexcept { return midiButton.get(); }
    juce::Button* getFreezerButton() const noexcept { return freezerButton.get(); }
    juce::Button* getPreferencesButton() const noexcept { return preferencesButton.get(); }
    juce::TextButton* getMidiMapButton() const noexcept { return midiMapButton.get(); }
    juce::TextButton* getStopLearnButton() const noexcept { return stopLearnButton.get(); }
    ConfirmDialogComponent* getConfirmDialog() const noexcept { return confirmDialog.get(); }

    // MIDI menu ids besides the maps, which follow from firstMapItemId on.
    enum MenuIds
    {
        midiLearnItemId = 1,
        saveItemId = 2,
        saveAsItemId = 3,
        browseItemId = 4,
        firstMapItemId = 5,
        allChannelsItemId = 1000  // + channel 1 to 16
    };

    static constexpr int blinkIntervalMs = 400;

    //==============================================================================
    // PluginProcessor::Listener
    void midiEnabledChanged (PluginProcessor&, bool enabled) override;
    void midiProgramChangeEnabledChanged (PluginProcessor&, bool) override {}
    void midiChannelChanged (PluginProcessor&, int channel) override;

    /** The tooltips, the buttons' texts, the MIDI menu and the save question. */
    void retranslate() override;
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    using CorvelLookAndFeelMethods = PluginFooterLookMethods;

private:
    class LearnTargetFollower;

    /** What the follower heard of the current MIDI map. */
    void currentMapEvent (CurrentPresetFollower::Event, bool changed);

    void handleAsyncUpdate() override;
    void confirmDialogClosed (ConfirmDialogComponent&, bool cancelled) override;
    void buttonClicked (juce::Button*) override;

    /** A user's map is the current one: "Save" writes it. */
    bool isUserMapCurrent() const noexcept { return currentMapFollower != nullptr && currentMapFollower->isUserFile(); }
    bool hasFrameworkParameters() const;
    void hideMidiPartsWithoutFrameworkParameters();
    void setMidiMapButtonVisible (bool visible);
    void setMidiMapButtonText (const juce::String& text);
    void refreshMidiMapLabel();
    /** The icon button of the path in the footer's icon colours, listened to, with the old
        button's toggle state, toggling flag, tooltip and radio group. */
    std::unique_ptr<AnimatedDrawableButton> createIconButton (AnimatedDrawableButton* oldButton, const juce::Path&);
    void rebuildIconButtons();

    PluginProcessor* processor = nullptr;
    PluginEditor* editor = nullptr;
    TooltipDisplayComponent tooltipLine;
    // The parts of the MIDI-map library it uses; null without MIDI maps.
    const PresetRoots* mapRoots = nullptr;
    PresetLists* mapLists = nullptr;
    CurrentPreset* currentMap = nullptr;
    PresetFileOperations* mapOperations = nullptr;
    std::unique_ptr<CurrentPresetFollower> currentMapFollower;
    // The map in use when "Save" asked its question: the only one the answer may write.
    juce::File confirmedMap;
    std::vector<ScopedSubscription> midiMapSubscriptions;
    std::unique_ptr<AnimatedDrawableButton> midiButton, freezerButton, preferencesButton;
    std::unique_ptr<juce::TextButton> midiMapButton, stopLearnButton;
    juce::PopupMenu midiMenu;
    int midiChannel = 0;
    juce::Array<juce::File> mapMenuFiles;
    std::unique_ptr<ConfirmDialogComponent> confirmDialog;
    ContainedWindowConstrainer confirmConstrainer;
    std::unique_ptr<NonModalTopWindow> confirmWindow;
    bool blinkPhase = false;
    int blinkTicks = 0;
    bool learning = false;
    bool refreshingColours = false;
    juce::String midiMapLabel;
    std::unique_ptr<LearnTargetFollower> learnTargetFollower;
    InstanceTick::Registration blinkOnTick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginFooterComponent)
};
}
