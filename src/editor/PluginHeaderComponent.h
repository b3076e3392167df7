#pragma once

#include "controls/EditorTick.h"
#include "controls/Retranslatable.h"
#include "core/presets/CurrentPresetFollower.h"
#include "lookandfeel/AnimatedTextButton.h"
#include "lookandfeel/LookRole.h"
#include "lookandfeel/methods/PluginHeaderLookMethods.h"

#include <functional>
#include <memory>
#include <vector>

namespace corvel
{
class ABStateSlots;
class AnimatedDrawableButton;
class AnimatedFilledPathButton;
class CurrentPreset;
class ParamsRandomizer;
class PluginEditor;
class PluginProcessor;
class PresetFileChecker;
class PresetFileOperations;
class PresetLists;
class PresetRoots;
class PresetSummaryReads;
struct PresetSummary;

/**
    The header bar along the top of the editor: the A/B switch and its copy button, undo and
    redo, randomise, the previous and next preset arrows (shown while the mouse is over the
    bar), the current preset's name with its dirty marker, which opens the preset menu (or,
    with a popup-menu click, the clipboard menu), and a logo at either end. It lays itself out
    and draws itself only through its look-and-feel's interface below; without a framework
    look it is neither laid out nor drawn.

    Message thread only. The A/B slots belong to the processor, so the undo history may switch
    them after this header has gone.
*/
class PluginHeaderComponent : public juce::Component,
                              private juce::Button::Listener,
                              private juce::ChangeListener,
                              private juce::AsyncUpdater,
                              public corvel::LookRole,
                              public Retranslatable
{
public:
    corvel::LookRole::Kind getLookRole() const noexcept override { return corvel::LookRole::headerBar; }

    /** A bar on its own, without controls, for laying out and drawing. */
    PluginHeaderComponent();

    /** The editor's header. */
    PluginHeaderComponent (PluginEditor&, PluginProcessor&);
    ~PluginHeaderComponent() override;

    /** What a click on either logo does. */
    std::function<void()> onLeftLogoClicked, onRightLogoClicked;

    /** The logo shapes, drawn in the colour 0x0cfe3380; a logo without a shape is hidden. */
    void setLeftLogoPath (const juce::Path&);
    void setRightLogoPath (const juce::Path&);

    /** What the preset menu shows and the files behind its items, taken together: a change of
        the preset lists while the menu is open cannot move an item onto another file. */
    struct PresetMenu
    {
        juce::PopupMenu menu;
        juce::Array<juce::File> files;  // the file of item firstFileItemId + i
        int firstFileItemId = 5;
    };

    /** Rebuilds the preset menu from the preset lists. */
    void updatePresetMenu();
    /** Brings the preset lists, and with them the menu, up to date with the user folder by
        the names on disk (no file opened), as the menu does when it opens. */
    void followFolders();
    const PresetMenu& getPresetMenu() const noexcept { return presetMenu; }
    const juce::PopupMenu& getClipboardMenu() const noexcept { return clipboardMenu; }

    /** Opens the menus under the name, as its clicks do; the preset menu once it followed
        the folders. */
    void showPresetMenu();
    void showClipboardMenu();

    /** What the preset menu's item does, for the menu that was shown. A preset gone since it
        was listed is said to be gone (as the browser's click says it) and leaves the lists. */
    void headerMenuResult (int result, const PresetMenu& shown);
    /** 1 copies the whole state to the clipboard, 2 pastes it back as one undo step. */
    void clipboardMenuResult (int result);

    /** The arrows' visibility; the timer keeps it in step with the mouse. */
    void setArrowsVisible (bool visible);

    /** The name as shown: "Presets..." without a current preset, else its file name with " *"
        appended while it is dirty. */
    juce::String getShownPresetName() const;

    /** True from a read of the preset's description for the tooltip asked for until its answer
        came. */
    bool isReadingPresetDescription() const;
    static constexpr const char* summaryReadThreadName = "PresetTooltip";

    // The controls, for the editor's tests and pictures; null in a bar on its own (and the
    // arrows, undo and redo without a framework look, randomise without a randomizer).
    juce::TextButton* getPresetNameButton() const noexcept { return presetNameButton.get(); }
    /** The options the preset menu opens with: under the name, its items as high as the name's
        height gives. */
    juce::PopupMenu::Options menuOptions() const;
    juce::Button* getPreviousButton() const noexcept;
    juce::Button* getNextButton() const noexcept;
    juce::Button* getUndoButton() const noexcept;
    juce::Button* getRedoButton() const noexcept;
    juce::Button* getStateAButton() const noexcept;
    juce::Button* getStateBButton() const noexcept;
    juce::Button* getCopyStateButton() const noexcept;
    juce::Button* getRandomizeButton() const noexcept;
    juce::Button* getLeftLogoButton() const noexcept;
    juce::Button* getRightLogoButton() const noexcept;

    /** The tooltips, the name shown without a preset and the menus. */
    void retranslate() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;
    void lookAndFeelChanged() override;
    void enablementChanged() override;

    /** The button that shows the current preset's name: a plain click opens the preset menu,
        a popup-menu click the clipboard menu. */
    class PresetNameButton : public AnimatedTextButton
    {
    public:
        /** A button that keeps its font size however long the name (the looks shrink other
            buttons' long texts); without a header it opens no menus. */
        explicit PresetNameButton (const juce::String& buttonText = {});
        explicit PresetNameButton (PluginHeaderComponent& owner);

        void mouseDown (const juce::MouseEvent&) override;

    protected:
        using AnimatedTextButton::clicked;
        void clicked (const juce::ModifierKeys&) override;

    private:
        PluginHeaderComponent* header = nullptr;
    };

    using CorvelLookAndFeelMethods = PluginHeaderLookMethods;

private:
    using IconButton = std::unique_ptr<AnimatedDrawableButton>;

    bool hasControls() const noexcept { return currentPreset != nullptr && slots != nullptr; }
    bool allLaidOutButtonsExist() const noexcept;
    IconButton makeLogoButton (const juce::Path&, std::function<void()>& onClick, const char* name);
    /** A new icon button of the old one's shape in the colour, with its settings; null when the
        old one is no path icon. */
    IconButton rebuildIconButton (AnimatedDrawableButton* old, juce::Colour);
    void rebuildButtonsInCurrentColours();
    void updateUndoRedoEnablement();
    void showActiveSlot();
    void stateButtonClicked (bool isA);

    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void handleAsyncUpdate() override;
    /** A description asked for came back: shown when the preset is still the one named. */
    void descriptionRead (const juce::File& file, const PresetSummary& summary);
    /** The name and description as the arrows' and name's tooltip. */
    void showPresetTooltip (const juce::String& shownName);
    /** Shows getShownPresetName on the name button, and returns it. */
    juce::String showPresetName();
    void updateArrowsVisibility();

    /** What the follower heard of the current preset. */
    void currentPresetEvent (CurrentPresetFollower::Event, bool changed);

    PluginProcessor* processor = nullptr;
    PluginEditor* editor = nullptr;
    juce::UndoManager* undoManager = nullptr;
    // The parts of the preset library it uses; null in a bar on its own.
    const PresetRoots* presetRoots = nullptr;
    const PresetFileChecker* checker = nullptr;
    PresetLists* lists = nullptr;
    CurrentPreset* currentPreset = nullptr;
    PresetFileOperations* fileOperations = nullptr;
    std::unique_ptr<CurrentPresetFollower> currentPresetFollower;
    std::vector<ScopedSubscription> presetSubscriptions;
    ParamsRandomizer* randomizer = nullptr;
    ABStateSlots* slots = nullptr;

    IconButton leftLogoButton, rightLogoButton;
    juce::Path leftLogoPath, rightLogoPath;
    IconButton stateAButton, stateBButton, copyStateButton;
    IconButton undoButton, redoButton;
    std::unique_ptr<AnimatedFilledPathButton> randomizeButton;
    IconButton previousButton, nextButton;
    std::unique_ptr<PresetNameButton> presetNameButton;
    PresetMenu presetMenu;
    juce::PopupMenu clipboardMenu;

    bool refreshingColours = false;
    juce::String presetTooltip;
    // The preset whose description the tooltip shows, read on a thread of its own.
    juce::File describedFile;
    juce::String description;
    std::unique_ptr<PresetSummaryReads> summaryReads;
    // Last: shows the arrows while the pointer is over the bar.
    PointerFollower arrowsFollower;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginHeaderComponent)
};
}
