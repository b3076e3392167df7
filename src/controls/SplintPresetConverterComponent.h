#pragma once

#include "controls/ConfirmDialogComponent.h"
#include "controls/NoticeWindow.h"
#include "controls/Retranslatable.h"
#include "core/splint/SplintPresetConverter.h"
#include "lookandfeel/AnimatedToggleButton.h"

#include <memory>

namespace corvel
{
class PluginProcessor;
class PresetLists;

/**
    The offer to import the user's Splint presets, over the main panel: the question with
    "no" and "yes" and a "Don't ask me again." tick box on a rounded background. Either answer
    stores the tick box in the settings and hides the offer; "yes" also runs the import behind
    a progress window and, when some presets could not be imported, says so once as the window
    closes. The preset manager's user list is rescanned on the message thread afterwards, so
    its listeners hear userListChanged.

    Made hidden with its panel; offerImport looks for something to import on a worker (a
    Splint folder may be large, or slow to read) and shows the prompt once something is found.
    Destroying it closes the windows, drops the search and stops the import, waiting at most
    SplintPresetConverter::stopTimeoutMs, never killing a worker. Message thread only.
*/
class SplintPresetConverterComponent : public juce::Component,
                                       public Retranslatable,
                                       private ConfirmDialogComponent::Listener
{
public:
    /** Stays in English whatever the interface language. */
    static constexpr const char* progressTitle = "Importing your Splint Presets...";

    /** Creates Splint's preset folder when it is missing. The lists, which follow the user
        folder after an import, must outlive the prompt. */
    SplintPresetConverterComponent (PluginProcessor&, PresetLists&);
    ~SplintPresetConverterComponent() override;

    /** Unless the user declined the import for good, looks on a worker for Splint presets to
        offer (see splintoffer::findOfferedPresets) and shows the prompt once some are found;
        true when the search started. The prompt and its windows are then drawn and laid out by
        the look, a framework look that must outlive them. */
    bool offerImport (juce::LookAndFeel& look);

    /** From offerImport until the search has ended. */
    bool isSearching() const noexcept { return search.isRunning(); }

    /** The prompt's place in the main panel: a quarter of the way in from its top-left corner,
        half its width wide and 40 % of its height high, in whole pixels. */
    static juce::Rectangle<int> getBoundsInMainArea (juce::Rectangle<int> mainArea);

    /** The Splint presets the last offer found without counterpart. */
    const juce::Array<juce::File>& getCandidates() const noexcept { return candidates; }

    ConfirmDialogComponent& getDialog() noexcept { return *dialog; }
    AnimatedToggleButton& getDontAskAgainBox() noexcept { return *dontAskAgain; }
    bool isImporting() const noexcept { return converter.isImporting(); }
    /** Open from "yes" until the import has ended. */
    NoticeWindow* getProgressWindow() const noexcept { return progressWindow.get(); }
    /** Open from the end of an import with failures until the user closes it. */
    NoticeWindow* getFailureNotice() const noexcept { return failureNotice.get(); }

    void retranslate() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void confirmDialogClosed (ConfirmDialogComponent&, bool cancelled) override;
    void startImport();
    void importFinished (const SplintImportResult&);
    void searchFinished (juce::Array<juce::File> found);

    PluginProcessor& processor;
    juce::Array<juce::File> candidates;
    juce::LookAndFeel* offerLook = nullptr;
    // The search owns its copies: dropped, it may still finish on its own.
    DetachableWorker search { "SplintSearch" };
    std::unique_ptr<ConfirmDialogComponent> dialog;
    std::unique_ptr<AnimatedToggleButton> dontAskAgain;
    // Destroyed windows first, then the converter, whose destructor stops the worker.
    SplintPresetConverter converter;
    std::unique_ptr<NoticeWindow> progressWindow, failureNotice;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplintPresetConverterComponent)
};
}
