/*
 * Builds and runs the editor's header bar: the A/B state switch with its copy button, undo and
 * redo, randomise, the previous and next preset arrows, the preset name button with its preset and
 * clipboard menus, and two logo buttons. The constructor takes pointers into the processor's undo
 * manager, A/B slots, randomizer and preset library. When the library or slots are absent, the bar
 * gets no controls, and every handler returns early through hasControls(). Button clicks arrive
 * through buttonClicked. Current-preset events from the follower become async updates that refresh
 * the name and the description tooltip. Preset list changes rebuild a cached PresetMenu, which a
 * shown menu copies so that its result maps back onto the files it listed.
 */
#include "editor/PluginHeaderComponent.h"
#include "controls/AnimatedFilledPathButton.h"
#include "core/params/ParameterValuesAction.h"
#include "core/presets/ABStateSlots.h"
#include "core/presets/PresetFileManager.h"
#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "editor/PluginWindowsHolder.h"
#include "editor/PresetClipboard.h"
#include "editor/PresetListMenu.h"
#include "lookandfeel/AnimatedDrawableButton.h"
#include "lookandfeel/BarLayouts.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "lookandfeel/PluginHeaderLookAndFeel.h"
#include "lookandfeel/PopupMenuClick.h"
#include "presets_ui/PresetSummaryReads.h"

namespace corvel
{
namespace
{
    // Ids of the two popup menus. The clipboard ids restart at 1 because the clipboard menu is
    // separate from the preset menu. The preset menu's fixed items run from 1 to 5, so initItem is
    // 5.
    enum MenuItem
    {
        saveItem = 1,
        saveAsItem,
        browseItem,
        freezerItem,
        initItem,
        copyItem = 1,
        pasteItem
    };

    // Any id works here as long as the two state buttons share it and no other radio group among
    // their siblings uses it.
    constexpr int stateRadioGroup = 786;

    // Carries the behaviour of a button over to its replacement when a button is rebuilt in new
    // colours. The toggle state and radio group are set without notification, so rebuilding never
    // looks like a click.
    void copyButtonSettings (juce::Button& from, juce::Button& to)
    {
        to.setToggleState (from.getToggleState(), juce::dontSendNotification);
        to.setClickingTogglesState (from.getClickingTogglesState());
        to.setTooltip (from.getTooltip());
        to.setRadioGroupId (from.getRadioGroupId(), juce::dontSendNotification);
        to.setTriggeredOnMouseDown (from.getTriggeredOnMouseDown());
        to.setEnabled (from.isEnabled());
    }
}

//==============================================================================
PluginHeaderComponent::PresetNameButton::PresetNameButton (const juce::String& buttonText) : AnimatedTextButton (buttonText)
{
    // Turns off the looks' shrinking of long text, so a long preset name keeps its font size.
    ControlStyle style;
    style.shrinksLongText = false;
    ControlStyle::set (*this, style);
}

// Delegates to the text constructor for the style, then links the header. Without the header the
// button opens neither menu.
PluginHeaderComponent::PresetNameButton::PresetNameButton (PluginHeaderComponent& owner) : PresetNameButton (juce::String())
{
    header = &owner;
}

// A popup-menu click opens the clipboard menu and skips the base class, so it never also counts as
// a click that opens the preset menu.
void PluginHeaderComponent::PresetNameButton::mouseDown (const juce::MouseEvent& e)
{
    if (header != nullptr && isPopupMenuClick (e))
    {
        header->showClipboardMenu();
        return;
    }

    AnimatedTextButton::mouseDown (e);
}

// The header sets this button to trigger on mouse down, so the preset menu opens on the press
// itself.
void PluginHeaderComponent::PresetNameButton::clicked (const juce::ModifierKeys& modifiers)
{
    if (header != nullptr)
        header->showPresetMenu();

    AnimatedTextButton::clicked (modifiers);
}

//==============================================================================
PluginHeaderComponent::PluginHeaderComponent() = default;

// Only the parts of the processor the bar uses are kept as pointers. hasControls() needs both the
// current preset and the A/B slots.
PluginHeaderComponent::PluginHeaderComponent (PluginEditor& e, PluginProcessor& p)
    : processor (&p),
      editor (&e),
      undoManager (&p.getUndoManager()),
      randomizer (p.getRandomizer()),
      slots (p.getABStates())
{
    // Without a preset manager these pointers stay null and the bar is built without controls.
    if (auto* presets = p.getPresetManager())
    {
        presetRoots = &presets->getRoots();
        checker = &presets->getChecker();
        lists = &presets->getLists();
        currentPreset = &presets->getCurrentPreset();
        fileOperations = &presets->getFileOperations();
    }

    // A processor whose preset library was never set up gets a bar without controls.
    if (! hasControls())
        return;

    // Undo history changes drive the undo and redo enablement and the A/B toggles through
    // changeListenerCallback.
    undoManager->addChangeListener (this);

    // The logos start with empty paths, so they are hidden until setLeftLogoPath or
    // setRightLogoPath gives them a shape.
    leftLogoButton = makeLogoButton ({}, onLeftLogoClicked, "leftLogoButton");
    rightLogoButton = makeLogoButton ({}, onRightLogoClicked, "rightLogoButton");

    const auto iconColour = findColour (colourIds::barIcon);
    stateAButton = createAnimatedDrawableButton (*this, loadBuiltInPath (BuiltInPath::stateA), iconColour);
    stateBButton = createAnimatedDrawableButton (*this, loadBuiltInPath (BuiltInPath::stateB), iconColour);
    copyStateButton = createAnimatedDrawableButton (*this, loadBuiltInPath (BuiltInPath::copy), iconColour);

    for (auto* b : { stateAButton.get(), stateBButton.get() })
    {
        b->setClickingTogglesState (true);
        b->setRadioGroupId (stateRadioGroup, juce::dontSendNotification);
    }

    // Needs both state buttons to exist, so it runs after they are made.
    showActiveSlot();

    if (randomizer != nullptr)
    {
        // The randomise button exists only when the processor has a randomizer. Every later use
        // checks it for null.
        randomizeButton = makeAnimatedFilledPathButton (loadBuiltInPath (BuiltInPath::randomise), 140);
        ControlStyle style;
        style.iconTurns = 0.25f;
        style.turnsWhilePressed = true;
        ControlStyle::set (*randomizeButton, style);
        addAndMakeVisible (*randomizeButton);
    }

    // The arrows and the undo and redo buttons come from the framework look. Under any other look
    // they stay null, and paint and resized then do nothing.
    if (auto* look = dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel()))
    {
        previousButton = look->createPreviousPresetButton (*this);
        nextButton = look->createNextPresetButton (*this);
        undoButton = look->createUndoButton (*this);
        redoButton = look->createRedoButton (*this);
        // Shown by the timer while the mouse is over the header.
        previousButton->setVisible (false);
        nextButton->setVisible (false);
    }

    // Made before updateUndoRedoEnablement, which reads this button's enablement.
    presetNameButton = std::make_unique<PresetNameButton> (*this);
    presetNameButton->setButtonText (getShownPresetName());
    presetNameButton->animator.attachTo (presetNameButton.get(), 180, true);
    presetNameButton->setTriggeredOnMouseDown (true);
    addAndMakeVisible (*presetNameButton);

    for (auto* b : { stateAButton.get(), stateBButton.get(), copyStateButton.get(), previousButton.get(), nextButton.get(),
                     undoButton.get(), redoButton.get() })
        if (b != nullptr)
            b->addListener (this);

    if (randomizeButton != nullptr)
        randomizeButton->addListener (this);

    updateUndoRedoEnablement();

    // The follower's events reach currentPresetEvent. It is created before the first
    // updatePresetMenu, whose Save item asks it whether the file is a user file.
    currentPresetFollower = std::make_unique<CurrentPresetFollower> (*presetRoots, *currentPreset, *fileOperations,
                                                                     [this] (auto event, bool changed) { currentPresetEvent (event, changed); });
    // Each list change, and each new bank, rebuilds the cached preset menu on the message thread.
    // The scoped subscriptions end when presetSubscriptions is cleared.
    auto menu = [this] (auto&&...) { updatePresetMenu(); };
    auto& subs = presetSubscriptions;
    subs.push_back (lists->factoryListChanged.subscribeOnMessageThread (menu));
    subs.push_back (lists->designersListChanged.subscribeOnMessageThread (menu));
    subs.push_back (lists->userListChanged.subscribeOnMessageThread (menu));
    subs.push_back (fileOperations->bankCreated.subscribeOnMessageThread (menu));
    // Asks for the current preset to be announced, so the name and tooltip fill in through the
    // follower rather than being set here.
    currentPreset->tellCurrentPreset();
    retranslate();
    colourChanged();
    // Started last, once every control the callback touches exists.
    arrowsFollower.follow (*this, p.getTick(), [this] { updateArrowsVisibility(); });
}

// The arrow follower is stopped and the pending async update cancelled first, so no callback
// reaches members while they are torn down. This happens even in a bar without controls.
PluginHeaderComponent::~PluginHeaderComponent()
{
    arrowsFollower.stop();
    cancelPendingUpdate();

    if (! hasControls())
        return;

    undoManager->removeChangeListener (this);
    // Resetting the follower and clearing the subscriptions stops callbacks into this header
    // before its members go.
    currentPresetFollower.reset();
    presetSubscriptions.clear();
}

// Safe to call again after a language change: every text is set anew and the clipboard menu is
// cleared before its items are added back.
void PluginHeaderComponent::retranslate()
{
    if (! hasControls())
        return;

    for (auto* b : { stateAButton.get(), stateBButton.get() })
        b->setTooltip (TRANS ("Switch between A/B states"));

    copyStateButton->setTooltip (TRANS ("Copy the active state to the inactive one"));

    if (randomizeButton != nullptr)
        randomizeButton->setTooltip (TRANS ("Randomize parameters"));

    for (auto* b : { undoButton.get(), redoButton.get() })
        if (b != nullptr)
            b->setTooltip (b == undoButton.get() ? TRANS ("Undo") : TRANS ("Redo"));

    // Built here, rather than in the constructor, so the item texts follow the current
    // translation.
    clipboardMenu.clear();
    clipboardMenu.addItem (copyItem, TRANS ("Copy to clipboard"));
    clipboardMenu.addItem (pasteItem, TRANS ("Paste from clipboard"));
    updatePresetMenu();

    // The name shown without a preset; the tooltips hold no text of ours.
    showPresetName();
    // Translated texts can change widths, so the layout is redone.
    resized();
}

//==============================================================================
juce::Button* PluginHeaderComponent::getPreviousButton() const noexcept { return previousButton.get(); }
juce::Button* PluginHeaderComponent::getNextButton() const noexcept { return nextButton.get(); }
juce::Button* PluginHeaderComponent::getUndoButton() const noexcept { return undoButton.get(); }
juce::Button* PluginHeaderComponent::getRedoButton() const noexcept { return redoButton.get(); }
juce::Button* PluginHeaderComponent::getStateAButton() const noexcept { return stateAButton.get(); }
juce::Button* PluginHeaderComponent::getStateBButton() const noexcept { return stateBButton.get(); }
juce::Button* PluginHeaderComponent::getCopyStateButton() const noexcept { return copyStateButton.get(); }
juce::Button* PluginHeaderComponent::getRandomizeButton() const noexcept { return randomizeButton.get(); }
juce::Button* PluginHeaderComponent::getLeftLogoButton() const noexcept { return leftLogoButton.get(); }
juce::Button* PluginHeaderComponent::getRightLogoButton() const noexcept { return rightLogoButton.get(); }

// The look's draw and layout calls take references, so both are skipped unless every button they
// take exists.
bool PluginHeaderComponent::allLaidOutButtonsExist() const noexcept
{
    return hasControls() && previousButton != nullptr && nextButton != nullptr && undoButton != nullptr
        && redoButton != nullptr;
}

//==============================================================================
PluginHeaderComponent::IconButton PluginHeaderComponent::makeLogoButton (const juce::Path& path,
                                                                         std::function<void()>& onClick,
                                                                         const char* name)
{
    // The logos take the header-logo colour rather than the bar-icon colour, and they are not
    // listened to: their click goes straight to onClick.
    auto button = createAnimatedDrawableButton (*this, path, findColour (colourIds::headerLogo));
    button->setName (name);
    button->setComponentID (name);
    // Read at the click: the editor sets the callbacks after building the header.
    button->onClick = [&onClick] { if (onClick) onClick(); };
    // Move-to points alone draw nothing.
    button->setVisible (! path.isEmpty());
    return button;
}

// The path is stored so colourChanged can rebuild the logo in new colours. The old button is
// destroyed when the member is replaced.
void PluginHeaderComponent::setLeftLogoPath (const juce::Path& path)
{
    leftLogoPath = path;
    leftLogoButton = makeLogoButton (path, onLeftLogoClicked, "leftLogoButton");
    resized();
}

void PluginHeaderComponent::setRightLogoPath (const juce::Path& path)
{
    rightLogoPath = path;
    rightLogoButton = makeLogoButton (path, onRightLogoClicked, "rightLogoButton");
    resized();
}

// Returns null, leaving the caller's button in place, when there is no old button or its image is
// not a DrawablePath, as with some buttons made by a look. Otherwise the old button stops being
// listened to before the new one, which has the old shape and settings, starts.
PluginHeaderComponent::IconButton PluginHeaderComponent::rebuildIconButton (AnimatedDrawableButton* old, juce::Colour colour)
{
    auto* image = old != nullptr ? dynamic_cast<juce::DrawablePath*> (old->getNormalImage()) : nullptr;

    if (image == nullptr)
        return nullptr;

    old->removeListener (this);
    auto button = createAnimatedDrawableButton (*this, image->getPath(), colour);
    copyButtonSettings (*old, *button);
    button->addListener (this);
    return button;
}

// Recreates the buttons whose colours are fixed when they are made. The arrows are always
// recreated by the look. The icon buttons are remade from their own paths. Undo and redo are
// created here if a later framework look can now make them.
void PluginHeaderComponent::rebuildButtonsInCurrentColours()
{
    auto* look = dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel());

    if (look == nullptr)
        return;

    // Shown by the timer only while the mouse is over the header.
    const auto wereVisible = previousButton != nullptr && previousButton->isVisible();

    // Each arrow gets the current preset tooltip and the visibility read before rebuilding, so a
    // colour change neither hides nor shows them.
    for (auto* arrow : { &previousButton, &nextButton })
    {
        if (*arrow != nullptr)
            (*arrow)->removeListener (this);

        *arrow = arrow == &previousButton ? look->createPreviousPresetButton (*this) : look->createNextPresetButton (*this);
        (*arrow)->setTooltip (presetTooltip);
        (*arrow)->setVisible (wereVisible);
        (*arrow)->addListener (this);
    }

    const auto iconColour = findColour (colourIds::barIcon);

    for (auto* icon : { &undoButton, &redoButton, &stateAButton, &stateBButton, &copyStateButton })
        if (auto rebuilt = rebuildIconButton (icon->get(), iconColour))
            *icon = std::move (rebuilt);

    // Made by a look that came later than the header.
    for (auto* icon : { &undoButton, &redoButton })
    {
        if (*icon != nullptr)
            continue;

        *icon = icon == &undoButton ? look->createUndoButton (*this) : look->createRedoButton (*this);
        (*icon)->setTooltip (icon == &undoButton ? TRANS ("Undo") : TRANS ("Redo"));
        (*icon)->addListener (this);
    }

    // Rebuilt or new undo and redo buttons start enabled, so their enablement is read again from
    // the undo manager.
    updateUndoRedoEnablement();

    if (randomizeButton != nullptr)
    {
        randomizeButton->setColour (colourIds::iconPathOn, findColour (colourIds::iconDown));
        randomizeButton->setColour (colourIds::iconPath, iconColour);
    }

    // The name and arrow fills are nudged slightly off the bar colour by contrasting (0.05f), so
    // they stand out from the bar.
    const auto barFill = findColour (colourIds::barBackground);
    presetNameButton->setColour (juce::TextButton::textColourOffId, findColour (colourIds::barButtonText));
    presetNameButton->setColour (juce::TextButton::buttonOnColourId, barFill);

    for (juce::Component* c : { (juce::Component*) presetNameButton.get(), (juce::Component*) previousButton.get(),
                                (juce::Component*) nextButton.get() })
        c->setColour (juce::TextButton::buttonColourId, barFill.contrasting (0.05f));
}

void PluginHeaderComponent::colourChanged()
{
    // Setting the header's own colour below brings it back here once.
    if (! hasControls() || refreshingColours)
        return;

    // The guard is reset when this scope ends, so a later colour change rebuilds again.
    const juce::ScopedValueSetter<bool> refreshing (refreshingColours, true);
    const auto accent = findColour (colourIds::iconDown);
    setColour (juce::TextButton::textColourOnId, accent);

    if (auto* headerLook = dynamic_cast<PluginHeaderLookAndFeel*> (&getLookAndFeel()))
        headerLook->setColour (juce::PopupMenu::highlightedTextColourId, accent);

    // Logos are rebuilt only when they have a shape, since an empty one is hidden anyway.
    if (! leftLogoPath.isEmpty())
        setLeftLogoPath (leftLogoPath);

    if (! rightLogoPath.isEmpty())
        setRightLogoPath (rightLogoPath);

    rebuildButtonsInCurrentColours();
    repaint();
    resized();
}

void PluginHeaderComponent::lookAndFeelChanged()
{
    if (! hasControls())
        return;

    // Colours are read through the look: a new look may change them.
    colourChanged();
}

// Disabling the header or a parent must also disable undo and redo, which read the name button's
// enablement.
void PluginHeaderComponent::enablementChanged()
{
    updateUndoRedoEnablement();
    repaint();
}

//==============================================================================
void PluginHeaderComponent::paint (juce::Graphics& g)
{
    auto* look = dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel());

    if (! hasControls())
    {
        // A bar without controls still draws its background edge, hi-res when the framework look
        // asks for it.
        drawBarBackground (g, *this, BarEdge::bottom, look != nullptr && look->hiResDrawing);
        return;
    }

    if (look != nullptr && allLaidOutButtonsExist())
        look->drawPluginHeader (g, *this, *leftLogoButton, *rightLogoButton, *presetNameButton, *previousButton,
                                *nextButton, *undoButton, *redoButton);
}

void PluginHeaderComponent::resized()
{
    auto* look = dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel());

    if (look != nullptr && allLaidOutButtonsExist())
        look->layoutPluginHeader (*this, *leftLogoButton, *rightLogoButton, *presetNameButton, *previousButton, *nextButton,
                                  *undoButton, *redoButton, *stateAButton, *stateBButton, *copyStateButton,
                                  randomizeButton.get());
}

//==============================================================================
void PluginHeaderComponent::updateUndoRedoEnablement()
{
    // Each button is enabled only while the bar is enabled and the undo manager has a step in that
    // direction.
    if (! hasControls())
        return;

    // The name button counts the header and its parents too.
    const auto enabled = presetNameButton != nullptr && presetNameButton->isEnabled();

    if (undoButton != nullptr)
        undoButton->setEnabled (enabled && undoManager->canUndo());

    if (redoButton != nullptr)
        redoButton->setEnabled (enabled && undoManager->canRedo());
}

// Mirrors the processor's slots without notification, so the buttons never fire a click of their
// own.
void PluginHeaderComponent::showActiveSlot()
{
    stateAButton->setToggleState (slots->isAActive(), juce::dontSendNotification);
    stateBButton->setToggleState (! slots->isAActive(), juce::dontSendNotification);
}

// Clicking the button of the slot that is already active switches too. triggerClick posts a click
// on the other button, which comes back here with the other slot and then performs the switch.
// Meanwhile showActiveSlot restores the toggles to the slot still active.
void PluginHeaderComponent::stateButtonClicked (bool isA)
{
    auto& clicked = isA ? *stateAButton : *stateBButton;

    // The radio group turns the other button off with a click of its own: that one is ignored.
    if (! clicked.getToggleState())
        return;

    // The switch goes through the undo manager, so it can be undone.
    if (slots->isAActive() != isA)
        slots->performSwitch (*undoManager);
    else
        (isA ? *stateBButton : *stateAButton).triggerClick();

    showActiveSlot();
}

void PluginHeaderComponent::buttonClicked (juce::Button* b)
{
    if (b == stateAButton.get() || b == stateBButton.get())
    {
        stateButtonClicked (b == stateAButton.get());
    }
    else if (b == copyStateButton.get())
    {
        // No undo transaction is started here, unlike randomise.
        slots->copyLiveStateToInactiveSlot();
    }
    else if (b == undoButton.get() || b == redoButton.get())
    {
        // Undo and redo go through the processor's undo history rather than calling the undo
        // manager directly.
        auto& history = processor->getUndoHistory();
        b == undoButton.get() ? history.undo() : history.redo();
    }
    else if (b == randomizeButton.get())
    {
        // One undo step, which keeps the values from before and after the draw: replayed by the
        // tree in the order of its state, a sync switch would write its rates over the drawn ones.
        const auto before = ParameterValuesAction::capture (*processor);
        // Both captures surround the draw, so the action holds the values from before and after.
        randomizer->randomizeAll();
        undoManager->beginNewTransaction();
        undoManager->perform (new ParameterValuesAction (processor->getParameterTree(), before,
                                                         ParameterValuesAction::capture (*processor)));
    }
    else if (b == previousButton.get() || b == nextButton.get())
    {
        // -1 steps to the previous preset in the lists, 1 to the next.
        currentPreset->loadAdjacentPreset (b == previousButton.get() ? -1 : 1);
    }
}

void PluginHeaderComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateUndoRedoEnablement();
    // An undo or redo elsewhere may have switched the slots.
    showActiveSlot();
}

//==============================================================================
void PluginHeaderComponent::setArrowsVisible (bool visible)
{
    // Returns when nothing would change, so the follower's regular calls cause no repaints.
    if (previousButton == nullptr || nextButton == nullptr || previousButton->isVisible() == visible)
        return;

    previousButton->setVisible (visible);
    nextButton->setVisible (visible);
    repaint();
}

void PluginHeaderComponent::updateArrowsVisibility()
{
    // isMouseOver (true) counts the header's children too, so the arrows stay up while the pointer
    // is on any of its buttons. They never show while the bar is disabled.
    setArrowsVisible (isMouseOver (true) && presetNameButton->isEnabled());
}

//==============================================================================
juce::String PluginHeaderComponent::getShownPresetName() const
{
    // With no follower, or with an empty file, the placeholder is shown. Otherwise the name is,
    // for example "Bass" or "Bass *" while the preset is dirty.
    if (currentPresetFollower == nullptr || currentPresetFollower->getFile() == juce::File())
        return TRANS ("Presets...");

    const auto name = currentPresetFollower->getFile().getFileNameWithoutExtension();
    return currentPresetFollower->isDirty() ? name + " *" : name;
}

juce::String PluginHeaderComponent::showPresetName()
{
    const auto shown = getShownPresetName();

    // Sets the text and repaints only when it changed.
    if (presetNameButton->getButtonText() != shown)
    {
        presetNameButton->setButtonText (shown);
        repaint();
    }

    return shown;
}

// Runs on the message thread after triggerAsyncUpdate, or directly for a deleted preset.
void PluginHeaderComponent::handleAsyncUpdate()
{
    const auto& file = currentPresetFollower->getFile();

    // Another preset's description goes at once; the preset's own, read on the reads' thread
    // (the disk is never asked here), stays until its answer: the file may have been saved over.
    if (file != describedFile)
    {
        // A new file clears the old description at once, so the tooltip never pairs one preset's
        // name with another's text.
        describedFile = file;
        description.clear();
    }

    if (file != juce::File())
    {
        // Created on first use with the preset checker. Its answers come back through
        // descriptionRead.
        if (summaryReads == nullptr)
            summaryReads = std::make_unique<PresetSummaryReads> (summaryReadThreadName, *checker,
                                                                 [this] (const juce::File& read, const PresetSummary& summary)
                                                                 { descriptionRead (read, summary); });

        // Asked again even for the same file, since it may have been saved over. The old
        // description is kept until the answer comes.
        summaryReads->request (file);
    }

    showPresetTooltip (showPresetName());
}

void PluginHeaderComponent::descriptionRead (const juce::File& file, const PresetSummary& summary)
{
    // An answer for a file that is no longer described is dropped.
    if (file != describedFile)
        return;

    // Windows line breaks become two spaces so the description stays on the tooltip's line.
    description = summary.description.replace ("\r\n", "  ");
    showPresetTooltip (getShownPresetName());
}

void PluginHeaderComponent::showPresetTooltip (const juce::String& shown)
{
    // For example, a shown name of "Bass *" with the file "Bass" gives the marker " *" and the
    // tooltip "**Bass** * : description". With no description, the tooltip is empty.
    const auto name = describedFile.getFileNameWithoutExtension();
    // The name alone goes between the bold markers: a dirty marker or a star in the name
    // next to them would be read as part of a marker.
    const auto dirtyMarker = shown.substring (name.length());
    presetTooltip = description.isNotEmpty() ? "**" + name + "**" + dirtyMarker + " : " + description
                                             : juce::String();

    for (juce::Button* b : { (juce::Button*) previousButton.get(), (juce::Button*) nextButton.get(),
                             (juce::Button*) presetNameButton.get() })
        if (b != nullptr)
            b->setTooltip (presetTooltip);
}

bool PluginHeaderComponent::isReadingPresetDescription() const
{
    // False before the first request, since the reads are created lazily.
    return summaryReads != nullptr && summaryReads->isBusy();
}

// With changed false, only the menu may be rebuilt. A change of the dirty marker never rebuilds
// it, because the menu's items do not depend on it.
void PluginHeaderComponent::currentPresetEvent (CurrentPresetFollower::Event event, bool changed)
{
    using Event = CurrentPresetFollower::Event;

    // A deleted current preset leaves the name at once; other changes show at the next message.
    if (changed)
        event == Event::deleted ? handleAsyncUpdate() : triggerAsyncUpdate();

    if (event != Event::dirtyChanged)
        updatePresetMenu();
}

//==============================================================================
void PluginHeaderComponent::updatePresetMenu()
{
    // Builds into a local PresetMenu and moves it into place at the end. A menu already shown
    // keeps its own copy.
    if (! hasControls())
        return;

    // The lists in menu order: user, factory, designers.
    juce::StringArray listed[3];
    juce::String currentPath;

    {
        // One consistent view of the lists: a host's restore may be rewriting them.
        const juce::ScopedLock sl (lists->getStateLock());
        listed[0] = lists->getUserList();
        listed[1] = lists->getFactoryList();
        listed[2] = lists->getDesignersList();
        currentPath = currentPreset->getPath();
    }

    // As the factory list has it (the disk is never asked here): the list drops a file whose
    // read found no preset, and the menu follows every list change.
    const auto initFile = presetRoots->getInitPresetFile();
    // The init item shows only when the factory list holds the init file.
    const auto hasInit = listed[1].contains (initFile.getFullPathName());

    PresetMenu built;
    // Save is enabled only for a current preset that is a user file.
    built.menu.addItem (saveItem, TRANS ("Save"), currentPresetFollower != nullptr && currentPresetFollower->isUserFile());
    built.menu.addItem (saveAsItem, TRANS ("Save as..."));

    if (hasInit)
    {
        built.menu.addSeparator();
        built.menu.addItem (initItem, TRANS ("Init"));
    }

    built.menu.addSeparator();
    built.menu.addItem (browseItem, TRANS ("Browse..."));
    built.menu.addItem (freezerItem, TRANS ("Freezer..."));
    // With init, file items start at 6; without it, they start at 5. headerMenuResult uses this
    // value to tell the two layouts apart.
    built.firstFileItemId = hasInit ? initItem + 1 : initItem;

    const juce::String sectionNames[] = { TRANS ("USER Presets:"), TRANS ("FACTORY Presets:"), TRANS ("DESIGNERS Presets:") };
    const juce::File roots[] = { presetRoots->user, presetRoots->factory, presetRoots->designers };
    // Each section continues the ids from the previous section through nextId, and appends the
    // matching files to built.files in the same order.
    auto nextId = built.firstFileItemId;

    for (int i = 0; i < 3; ++i)
    {
        // The init preset has its own item.
        listed[i].removeString (initFile.getFullPathName());
        // The current preset's file is passed so its section can mark it. An empty path gives an
        // empty file, which marks nothing.
        addPresetListSection (built.menu, sectionNames[i], listed[i], roots[i], nextId, built.files,
                              currentPath.isEmpty() ? juce::File() : juce::File (currentPath));
    }

    presetMenu = std::move (built);
}

juce::PopupMenu::Options PluginHeaderComponent::menuOptions() const
{
    // An item height of 0.8 times the name's height, at least 10 pixels: a 30 px name gives 24 px
    // items, a 10 px name gives 10 px items rather than 8.
    return juce::PopupMenu::Options()
        .withTargetComponent (presetNameButton.get())
        .withMinimumWidth (presetNameButton->getWidth())
        .withStandardItemHeight (juce::jmax ((int) (0.8f * (float) presetNameButton->getHeight()), 10))
        .withParentComponent (editor);
}

void PluginHeaderComponent::followFolders()
{
    // The lists tell of the user list at once on the message thread, which rebuilds the menu.
    if (hasControls())
        lists->followUserFolder();
}

// The cached menu is copied after followFolders, so a list update made there synchronously would
// be included.
void PluginHeaderComponent::showPresetMenu()
{
    followFolders();

    // The items and their files as shown now; the menu's result refers to these.
    auto shown = std::make_shared<PresetMenu> (presetMenu);
    shown->menu.setLookAndFeel (&getLookAndFeel());
    // forComponent passes a null header if the header has been deleted when the menu closes. The
    // shared copy stays alive until the callback runs.
    shown->menu.showMenuAsync (menuOptions(), juce::ModalCallbackFunction::forComponent (
                                                  +[] (int result, PluginHeaderComponent* header, std::shared_ptr<PresetMenu> menu)
                                                  {
                                                      if (header != nullptr)
                                                          header->headerMenuResult (result, *menu);
                                                  },
                                                  this, shown));
}

void PluginHeaderComponent::showClipboardMenu()
{
    clipboardMenu.setLookAndFeel (&getLookAndFeel());
    clipboardMenu.showMenuAsync (menuOptions(), juce::ModalCallbackFunction::forComponent (
                                                    +[] (int result, PluginHeaderComponent* header)
                                                    {
                                                        if (header != nullptr)
                                                            header->clipboardMenuResult (result);
                                                    },
                                                    this));
}

// A result of 0 means the menu was dismissed.
void PluginHeaderComponent::headerMenuResult (int result, const PresetMenu& shown)
{
    if (result == 0 || ! hasControls())
        return;

    auto& holder = editor->getWindowsHolder();

    switch (result)
    {
        case saveItem:
            // Save confirms an overwrite of the current file.
            holder.showOverwriteConfirmWindow (currentPresetFollower->getFile().getFullPathName());
            return;
        case saveAsItem:
            holder.showSaveWindow (holder.getSavePresetWindow());
            return;
        case browseItem:
            holder.showBrowserWindow (holder.getPresetsBrowserWindow());
            return;
        case freezerItem:
            holder.showWindowRelativeToEditor();
            return;
        default:
            break;
    }

    // Id 5 is the init item only when the shown menu listed init. Without it, 5 is the first
    // preset file.
    if (result == initItem && shown.firstFileItemId > initItem)
    {
        currentPreset->loadPresetFile (presetRoots->getInitPresetFile(), undoManager);
        return;
    }

    // An id beyond the list gives an empty file, which the load refuses.
    const auto file = shown.files[result - shown.firstFileItemId];

    // The SafePointer lets the refusal callback find the header gone and do nothing.
    currentPreset->loadPresetFile (file, undoManager, [header = juce::Component::SafePointer<PluginHeaderComponent> (this), file] (presetfile::Refusal why)
    {
        // Removed from outside since the menu was built: said, as the browser's click says it,
        // and dropped from the lists.
        if (header == nullptr || why != presetfile::Refusal::missing || file == juce::File())
            return;

        // Only a file that is really gone is dropped. A refusal for a file still present shows
        // nothing here.
        if (! file.exists())
        {
            header->fileOperations->dropGonePreset (file);
            header->editor->showRefusal ({}, TRANS ("This preset is no longer there: it was deleted or moved elsewhere."));
        }
    });
}

// The clipboard functions return an empty reason on success and a text on refusal, which the
// editor shows when there is one.
void PluginHeaderComponent::clipboardMenuResult (int result)
{
    if (! hasControls())
        return;

    if (result == copyItem)
    {
        if (const auto why = presetclipboard::copy (*checker, *currentPreset); why.isNotEmpty() && editor != nullptr)
            editor->showRefusal (TRANS ("Nothing was copied"), why);
    }
    else if (result == pasteItem)
        if (const auto why = presetclipboard::paste (*checker, *currentPreset, *undoManager); why.isNotEmpty() && editor != nullptr)
            editor->showRefusal (TRANS ("Nothing was pasted"), why);
}
}
