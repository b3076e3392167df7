/*
 * Builds seven auxiliary windows as hidden children of the editor, each with a constrainer whose
 * least size is recorded so it can later be lowered to the editor's size, then shows, sizes and
 * places them on request. An editor resize, reported through the component listener, tightens
 * those limits, pulls every window back through its constrainer, rescales title bars and tab bars,
 * and resizes windows whose size factors are set. The overwrite confirmation keeps the preset path
 * it was opened for; its ok saves through the preset library and reports a refusal on the editor.
 */
#include "editor/PluginWindowsHolder.h"
#include "core/PluginProcessor.h"
#include "core/presets/SaveFailureText.h"
#include "editor/PluginEditor.h"
#include "lookandfeel/ColourIds.h"

#include <vector>

namespace corvel
{
namespace
{
// Colours handed to the window constructors; the constructor later sets every window's background
// colour id from the editor's colour.
const juce::Colour transparentWhite { 0x00ffffff }, confirmGrey { 0xffd3d3d3 };

/** Minimum size; the maximum is raised to at least the minimum. */
void setLimits (juce::ComponentBoundsConstrainer& constrainer, int minWidth, int minHeight)
{
    // Keeps the maximum at or above the new minimum, so a range never has its minimum above its
    // maximum.
    constrainer.setSizeLimits (minWidth, minHeight, juce::jmax (minWidth, constrainer.getMaximumWidth()),
                               juce::jmax (minHeight, constrainer.getMaximumHeight()));
}

/** The window's bounds again, through its constrainer when it has one. */
void setBoundsThroughConstrainer (juce::ResizableWindow& window, juce::Rectangle<int> bounds)
{
    // All four edge flags are false, so the constrainer treats this as a move or resize rather
    // than a drag of one edge.
    if (auto* constrainer = window.getConstrainer())
        constrainer->setBoundsForComponent (&window, bounds, false, false, false, false);
    else
        window.setBounds (bounds);
}
}

PluginWindowsHolder::PluginWindowsHolder (PluginEditor& e, PluginProcessor& p)
    : processor (p), editor (e)
{
    // Either manager may be null; a null preset manager leaves presetFiles null, and the
    // confirmation's ok then saves nothing.
    auto* presetManager = processor.getPresetManager();
    auto* midiMaps = processor.getMidiMapManager();
    presetFiles = presetManager != nullptr ? &presetManager->getFileOperations() : nullptr;

    // Goes through setLeastSize so keepLeastSizesInsideEditor can lower it later; the same
    // constrainer also serves the MIDI save window and the MIDI browser window.
    setLeastSize (saveConstrainer, 450, 300);
    savePresetWindow = std::make_unique<SavePresetWindow> (presetManager, 2, juce::String(), transparentWhite, &editor);
    savePresetWindow->setResizable (false, false);
    savePresetWindow->setConstrainer (&saveConstrainer);
    savePresetWindow->setSize (450, 300);
    addWindow (*savePresetWindow);

    // A processor without preset managers (a bare one, for pictures) gets empty browser windows.
    if (presetManager != nullptr)
        presetsBrowser = std::make_unique<PresetsBrowserTabbedComponent> (*presetManager, 2, 15);

    presetsBrowserWindow = std::make_unique<NonModalTopWindow> (juce::String(), transparentWhite, presetsBrowser.get(), &editor,
                                                                true, nullptr);
    presetsBrowserWindow->setResizable (true, false);
    setLeastSize (browserConstrainer, 600, 300);
    presetsBrowserWindow->setConstrainer (&browserConstrainer);
    presetsBrowserWindow->setSize (600, 300);
    presetsBrowserWindow->setExtraContentBorder ({ 5, 5, 5, 5 });
    addWindow (*presetsBrowserWindow);

    overwriteConfirm = std::make_unique<ConfirmDialogComponent> (juce::String(), juce::String(), juce::String());
    overwriteConfirm->addListener (this);
    overwriteConfirmWindow = std::make_unique<NonModalTopWindow> (juce::String(), confirmGrey, overwriteConfirm.get(), nullptr, true,
                                                                  &editor);
    setLeastSize (confirmConstrainer, 320, 100);
    overwriteConfirmWindow->setConstrainer (&confirmConstrainer);
    overwriteConfirmWindow->setSize (320, 100);
    // No title-bar buttons, so the window cannot be closed from its title bar; confirmDialogClosed
    // hides it once the dialog is answered.
    overwriteConfirmWindow->setTitleBarButtonsRequired (0, true);
    addWindow (*overwriteConfirmWindow);

    freezerComponent = std::make_unique<PresetsFreezerComponent> (processor);
    freezerWindow = std::make_unique<NonModalTopWindow> (juce::String(), transparentWhite, freezerComponent.get(), &editor, true,
                                                         nullptr);
    setLeastSize (freezerConstrainer, 300, 300);
    freezerWindow->setConstrainer (&freezerConstrainer);
    freezerWindow->setSize (300, 300);
    addWindow (*freezerWindow);

    saveMidiPresetWindow = std::make_unique<SavePresetWindow> (midiMaps, 3, juce::String(), transparentWhite, &editor);
    saveMidiPresetWindow->setResizable (false, false);
    saveMidiPresetWindow->setConstrainer (&saveConstrainer);
    saveMidiPresetWindow->setSize (450, 300);
    addWindow (*saveMidiPresetWindow);

    if (midiMaps != nullptr)
        midiBrowser = std::make_unique<PresetsBrowserTabbedComponent> (*midiMaps, 3, 12);

    midiBrowserWindow = std::make_unique<NonModalTopWindow> (juce::String(), transparentWhite, midiBrowser.get(), &editor, true,
                                                             nullptr);
    // Shares saveConstrainer, so its least size is 450 x 300.
    midiBrowserWindow->setConstrainer (&saveConstrainer);
    midiBrowserWindow->setSize (600, 300);
    midiBrowserWindow->setExtraContentBorder ({ 10, 10, 10, 10 });
    addWindow (*midiBrowserWindow);

    aboutAndPrefsTabs = std::make_unique<AnimatedTabbedComponent>();
    aboutAndPrefsTabs->setOutline (0);
    aboutAndPrefsTabs->setOpaque (false);
    // Titled with the processor's name here; retranslate does not rename it.
    aboutAndPrefsWindow = std::make_unique<NonModalTopWindow> (processor.getName(), transparentWhite, aboutAndPrefsTabs.get(),
                                                               &editor, false, &editor);
    setLeastSize (aboutConstrainer, 350, 250);
    aboutAndPrefsWindow->setConstrainer (&aboutConstrainer);
    aboutAndPrefsWindow->setSize (350, 250);
    aboutAndPrefsWindow->setExtraContentBorder ({ 0, 0, 2, 0 });
    addWindow (*aboutAndPrefsWindow);

    // Applied after all seven windows exist, so each one takes the editor's window background
    // colour.
    const auto background = editor.findColour (colourIds::windowBackground);

    for (auto& window : windows)
        window->setColour (juce::ResizableWindow::backgroundColourId, background);

    retranslate();
    // Returns at once while the editor has no size yet; a later resize applies the limits.
    keepLeastSizesInsideEditor();
    // Registered last, so no resize reaches this holder before every window and constrainer
    // exists.
    editor.addComponentListener (this);
}

void PluginWindowsHolder::retranslate()
{
    const auto name = processor.getName();
    savePresetWindow->setName (name + " - " + TRANS ("Save Preset"));
    presetsBrowserWindow->setName (name + " - " + TRANS ("Presets Browser"));
    overwriteConfirm->setTexts (TRANS ("Update preset with current settings") + "?", TRANS ("cancel"), TRANS ("ok"));
    overwriteConfirmWindow->setName (TRANS ("Save Preset"));
    freezerWindow->setName (TRANS ("Freeze Parameters"));
    saveMidiPresetWindow->setName (name + " - " + TRANS ("Save MIDI Preset"));
    midiBrowserWindow->setName (name + " - " + TRANS ("MIDI Presets Browser"));
}

PluginWindowsHolder::~PluginWindowsHolder()
{
    // Both registrations are dropped before the members are destroyed, so neither the editor nor
    // the dialog calls into a holder that is going away.
    editor.removeComponentListener (this);
    overwriteConfirm->removeListener (this);
}

void PluginWindowsHolder::setLeastSize (ContainedWindowConstrainer& constrainer, int width, int height)
{
    // The least size is kept apart from the constrainer's limits so it can be restored: shrunk to
    // a 500-wide editor a 600 least width becomes 500, and growing the editor to 700 brings back
    // 600.
    leastSizes.push_back ({ &constrainer, { width, height } });
    setLimits (constrainer, width, height);
}

void PluginWindowsHolder::keepLeastSizesInsideEditor()
{
    // A window that must stay wholly inside the editor is never made larger than the editor:
    // below its own least size it takes the editor's width or height, and lays its parts out
    // smaller.
    if (editor.getWidth() <= 0 || editor.getHeight() <= 0)
        return;

    // Each limit is the smaller of the least size and the editor's: least 600 x 300 in a 500 x 400
    // editor gives 500 x 300.
    for (auto& [constrainer, least] : leastSizes)
        setLimits (*constrainer, juce::jmin (least.x, editor.getWidth()), juce::jmin (least.y, editor.getHeight()));
}

void PluginWindowsHolder::addWindow (juce::Component& window)
{
    // Held by SafePointer, so a window deleted elsewhere is skipped on resize; addChildComponent
    // does not make it visible.
    windows.add (&window);
    editor.addChildComponent (window);
}

//==============================================================================
void PluginWindowsHolder::showAboutAndPrefsWindow (bool show, int tab)
{
    // The tab is chosen even when hiding; with three tabs an index of 5 or -1 falls back to tab 0.
    aboutAndPrefsTabs->setCurrentTabIndex (juce::isPositiveAndBelow (tab, aboutAndPrefsTabs->getNumTabs()) ? tab : 0);

    if (show)
    {
        // The casts give the braced list one element type; the overwrite confirmation is left as
        // it is.
        for (auto* window : { presetsBrowserWindow.get(), static_cast<NonModalTopWindow*> (savePresetWindow.get()),
                              freezerWindow.get(), midiBrowserWindow.get(),
                              static_cast<NonModalTopWindow*> (saveMidiPresetWindow.get()) })
            window->showWindow (false);

        // Sized each time it opens: the editor's size times the factors, through the constrainer,
        // or else back to 350 x 250.
        if (aboutWindowSize.isSet())
            setBoundsThroughConstrainer (*aboutAndPrefsWindow,
                                         aboutAndPrefsWindow->getBounds().withSize ((int) ((float) editor.getWidth() * aboutWindowSize.width),
                                                                                    (int) ((float) editor.getHeight() * aboutWindowSize.height)));
        else
            aboutAndPrefsWindow->setSize (350, 250);
    }

    aboutAndPrefsWindow->showWindow (show);
}

void PluginWindowsHolder::showWindowRelativeToEditor()
{
    sizeByEditorOrDefault (*freezerWindow, freezerWindowSize, { 300, 300 });
    freezerWindow->showWindow (true);
}

void PluginWindowsHolder::showOverwriteConfirmWindow (const juce::String& presetPath)
{
    pendingPresetPath = presetPath;

    auto& window = *overwriteConfirmWindow;

    // Without factors the window keeps its last size, 320 x 100 at first.
    if (confirmWindowSize.isSet())
        setBoundsThroughConstrainer (window, window.getBounds().withSize ((int) ((float) editor.getWidth() * confirmWindowSize.width),
                                                                          (int) ((float) editor.getHeight() * confirmWindowSize.height)));

    // Centred across the editor, a fifth of its height down, at its final size: the window
    // is the editor's child, so this is in the editor's own coordinates, wherever the editor
    // sits in its host's window.
    setBoundsThroughConstrainer (window, window.getBounds().withPosition (editor.getWidth() / 2 - window.getWidth() / 2,
                                                                          juce::roundToInt (0.2f * (float) editor.getHeight())));
    // Example: an 800 x 500 editor and a 320 x 100 window give x = 400 - 160 = 240 and y = round
    // (0.2 x 500) = 100.
    window.showWindow (true);
}

void PluginWindowsHolder::showSaveWindow (SavePresetWindow& window)
{
    sizeByEditorOrDefault (window, saveWindowSize, { 450, 300 });
    window.showWindow (true);
}

void PluginWindowsHolder::showBrowserWindow (NonModalTopWindow& window)
{
    // Only a browser at its own default size may be resized by the user.
    const bool followsEditor = sizeByEditorOrDefault (window, browserWindowSize, { 600, 300 });
    // A browser sized by the editor is not resizable; otherwise it is resized from its border,
    // with no corner resizer.
    window.setResizable (! followsEditor, false);

    // What another instance or program changed while it was hidden shows at once.
    for (auto* browser : { presetsBrowser.get(), midiBrowser.get() })
        if (browser != nullptr && window.getContentComponent() == browser)
            browser->followFolders();

    window.showWindow (true);
}

bool PluginWindowsHolder::sizeByEditorOrDefault (juce::ResizableWindow& window, SizeFactors factors,
                                                 juce::Point<int> defaultSize)
{
    // A pair with either factor at 0 or below counts as unset.
    if (! factors.isSet())
    {
        window.setSize (defaultSize.x, defaultSize.y);
        return false;
    }

    resizeRelativeToEditor (window, factors);
    return true;
}

void PluginWindowsHolder::resizeRelativeToEditor (juce::ResizableWindow& window, SizeFactors factors)
{
    // Example: a 1000 x 600 editor with factors 0.45 x 0.5 asks for 450 x 300; the products are
    // truncated, so 0.45 x 1001 = 450.45 gives 450, and the constrainer may still change the
    // result.
    const auto old = window.getBounds();
    setBoundsThroughConstrainer (window, old.withSize ((int) ((float) editor.getWidth() * factors.width),
                                                       (int) ((float) editor.getHeight() * factors.height)));

    // Moved by half the move of its right and bottom edges, staying inside the editor.
    const auto resized = window.getBounds();
    // The offset uses the bounds the constrainer actually gave, and goes through it again so the
    // moved window stays within its limits; a right edge moving from 500 to 560 adds 30 to x.
    setBoundsThroughConstrainer (window, resized.withPosition (resized.getX() + (resized.getRight() - old.getRight()) / 2,
                                                               resized.getY() + (resized.getBottom() - old.getBottom()) / 2));
}

//==============================================================================
void PluginWindowsHolder::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // A move alone needs nothing, as the windows are children placed in the editor's own
    // coordinates.
    if (! wasResized)
        return;

    // Limits come first, so the re-constraining below already sees the editor's new size.
    keepLeastSizesInsideEditor();

    for (auto& component : windows)
    {
        // A deleted window reads as null and the cast gives null too; only document windows have
        // title bars to scale.
        auto* window = dynamic_cast<juce::DocumentWindow*> (component.getComponent());

        if (window == nullptr)
            continue;

        // The current bounds are set again so the constrainer pulls the window back inside the
        // editor and within the new limits.
        setBoundsThroughConstrainer (*window, window->getBounds());

        // Example: a factor of 0.04 gives 16 for a 400-pixel editor, raised to 20, and 32 for an
        // 800-pixel one.
        if (titleBarHeightFactor > 0.0f)
            window->setTitleBarHeight (juce::jmax (20, juce::roundToInt (titleBarHeightFactor * (float) editor.getHeight())));
    }

    // Each factor pair with the windows it sizes; the save and browser factors each drive both the
    // preset and the MIDI window, and unset pairs leave their windows at the size just
    // constrained.
    const std::pair<SizeFactors, std::vector<juce::ResizableWindow*>> followers[] = {
        { aboutWindowSize, { aboutAndPrefsWindow.get() } },
        { freezerWindowSize, { freezerWindow.get() } },
        { saveWindowSize, { savePresetWindow.get(), saveMidiPresetWindow.get() } },
        { browserWindowSize, { presetsBrowserWindow.get(), midiBrowserWindow.get() } },
        { confirmWindowSize, { overwriteConfirmWindow.get() } },
    };

    for (auto& [factors, followingWindows] : followers)
        if (factors.isSet())
            for (auto* window : followingWindows)
                resizeRelativeToEditor (*window, factors);

    // tabBarDepthFactor starts at -1, so tab bars keep their own depth until a positive factor is
    // set.
    if (tabBarDepthFactor > 0.0f)
    {
        // Never so shallow that the tabs' names cannot be read, as title bars.
        const int depth = juce::jmax (leastTabBarDepth, juce::roundToInt (tabBarDepthFactor * (float) editor.getHeight()));

        // The browsers may be null; a depth that is already equal is not set again.
        for (juce::TabbedComponent* tabs : { static_cast<juce::TabbedComponent*> (aboutAndPrefsTabs.get()),
                                             static_cast<juce::TabbedComponent*> (midiBrowser.get()),
                                             static_cast<juce::TabbedComponent*> (presetsBrowser.get()) })
            if (tabs != nullptr && tabs->getTabBarDepth() != depth)
                tabs->setTabBarDepth (depth);
    }
}

void PluginWindowsHolder::confirmDialogClosed (ConfirmDialogComponent& dialog, bool cancelled)
{
    // Only the overwrite confirmation's answer is handled here.
    if (&dialog != overwriteConfirm.get())
        return;

    overwriteConfirmWindow->showWindow (false);

    // Cancel, or having no preset library, ends here with nothing saved.
    if (cancelled || presetFiles == nullptr)
        return;

    using UpdateRefusal = PresetFileOperations::UpdateRefusal;
    // The out-values start at none and 0. When a refusal code is set, it is shown in preference to
    // the save error and the unreadable detail.
    auto refusal = UpdateRefusal::none;
    int error = 0;
    auto unreadable = presetfile::Refusal::none;

    // Only the preset the question was asked for, while it is still the one in use: an empty
    // or relative path names none.
    const auto named = juce::File::isAbsolutePath (pendingPresetPath) ? juce::File (pendingPresetPath) : juce::File();

    // As the save window says it; the preset stays as it was.
    if (! presetFiles->updateCurrentPreset (named, &refusal, &error, &unreadable))
        editor.showRefusal (TRANS ("The preset could not be saved."),
                            refusal != UpdateRefusal::none ? describeUpdateRefusal (refusal) : describeSaveFailure (error, unreadable));
}
}
