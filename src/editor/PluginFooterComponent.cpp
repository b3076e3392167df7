/*
 * Builds and runs the editor's footer bar: a tooltip line, a MIDI on/off toggle, a button that
 * names the current MIDI map and opens a popup menu, a stop-learn button that blinks while MIDI
 * learn runs, and freezer and preferences icon buttons. The constructor connects the footer to the
 * processor, to the MIDI-map manager's roots, lists, current map and file operations, and to a
 * tick that drives the blink. Menu results go through a handler that keeps its own copy of the
 * shown map files. "Save" asks first in a non-modal window, and the answer may write only the map
 * recorded when the question opened. The default-constructed bar has no processor, so most methods
 * return at once and painting draws only the background.
 */
#include "editor/PluginFooterComponent.h"
#include "core/params/Param.h"
#include "core/presets/SaveFailureText.h"
#include "editor/PluginEditor.h"
#include "editor/PluginWindowsHolder.h"
#include "editor/PresetListMenu.h"
#include "lookandfeel/AnimatedDrawableButton.h"
#include "lookandfeel/BarLayouts.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "presets_ui/NonModalTopWindow.h"

namespace corvel
{
namespace
{
    // The tooltip names what a click would do, so it is the opposite of the current state.
    juce::String midiSwitchTooltip (bool midiEnabled)
    {
        return midiEnabled ? TRANS ("Disable MIDI") : TRANS ("Enable MIDI");
    }
}

/** While MIDI learn runs: the framework parameter the user edits becomes the learn target. */
class PluginFooterComponent::LearnTargetFollower : private Param::Listener
{
public:
    explicit LearnTargetFollower (PluginProcessor& p) : processor (p)
    {
        auto& params = processor.getParamSet();

        for (int i = 0; i < params.size(); ++i)
            params.getParam (i)->addListener (this);
    }

    ~LearnTargetFollower() override
    {
        auto& params = processor.getParamSet();

        for (int i = 0; i < params.size(); ++i)
            params.getParam (i)->removeListener (this);
    }

private:
    // Only changes heard on the message thread set the target; the same edit reported from another
    // thread is ignored.
    void paramValueChanged (Param& param, int changeSource, double, double) override
    {
        // The user's own edits only: not the host, a controller, undo or a preset.
        const bool userEdit = changeSource == Param::edit || changeSource > Param::presetLoad;

        if (userEdit && juce::MessageManager::existsAndIsCurrentThread())
            processor.getMidiControl().setLearnTarget (param.id);
    }

    void paramFrozenChanged (Param&, bool) override {}

    PluginProcessor& processor;
};

//==============================================================================
PluginFooterComponent::PluginFooterComponent() = default;

// Without a MIDI-map manager the four map pointers stay null, and every later use checks
// currentMap, mapLists or mapOperations first.
PluginFooterComponent::PluginFooterComponent (PluginProcessor& p, PluginEditor& e)
    : processor (&p), editor (&e)
{
    if (auto* maps = p.getMidiMapManager())
    {
        mapRoots = &maps->getRoots();
        mapLists = &maps->getLists();
        currentMap = &maps->getCurrentPreset();
        mapOperations = &maps->getFileOperations();
    }

    addAndMakeVisible (tooltipLine);
    tooltipLine.followMouseOver (e, p.getTick());
    // The tick counts up to blinkIntervalMs / activeIntervalMs using integer division; with a 50
    // ms tick, for example, that is a blink every 8 ticks. The lambda answers false once learning
    // ends, and setMidiLearnActive (true) calls requestTick again.
    blinkOnTick = InstanceTick::Registration (p.getTick(), [this]
    {
        if (! learning)
            return false;

        if (++blinkTicks >= blinkIntervalMs / InstanceTick::activeIntervalMs)
        {
            blinkTicks = 0;
            blink();
        }

        return true;
    });

    // nullptr means there is no earlier button to copy state from; createIconButton already adds
    // the footer as listener.
    midiButton = createIconButton (nullptr, loadBuiltInPath (BuiltInPath::midi));
    midiButton->setClickingTogglesState (true);
    midiButton->setToggleState (p.isMidiEnabled(), juce::dontSendNotification);

    freezerButton = createIconButton (nullptr, loadBuiltInPath (BuiltInPath::freezer));
    preferencesButton = createIconButton (nullptr, loadBuiltInPath (BuiltInPath::preferences));

    midiMapButton = std::make_unique<juce::TextButton>();
    midiMapButton->setTriggeredOnMouseDown (true);
    stopLearnButton = std::make_unique<juce::TextButton>();

    // Both text buttons start hidden; midiEnabledChanged and setMidiLearnActive decide later when
    // they show.
    for (auto* b : { midiMapButton.get(), stopLearnButton.get() })
    {
        addChildComponent (b);
        b->addListener (this);
    }

    // The cached channel ticks the menu's Input items, where 0 is "All Channels".
    midiChannel = p.getMidiChannel();

    // The texts start empty; retranslate fills them and the window's title.
    confirmDialog = std::make_unique<ConfirmDialogComponent> (juce::String(), juce::String(), juce::String());
    confirmDialog->addListener (this);
    confirmWindow = std::make_unique<NonModalTopWindow> (juce::String(), juce::Colours::lightgrey, confirmDialog.get(),
                                                         &e, true, &e);
    // The window is a hidden child of the editor until "Save" is chosen from the menu.
    e.addChildComponent (*confirmWindow);
    // The 300 x 130 window stays wholly inside the editor.
    confirmWindow->setConstrainer (&confirmConstrainer);
    confirmWindow->setTitleBarButtonsRequired (0, true);
    confirmWindow->setSize (300, 130);

    // All map wiring exists only when the manager does; each of the three subscriptions rebuilds
    // the menu.
    if (currentMap != nullptr)
    {
        currentMapFollower = std::make_unique<CurrentPresetFollower> (*mapRoots, *currentMap, *mapOperations,
                                                                      [this] (auto event, bool changed) { currentMapEvent (event, changed); });
        auto menu = [this] (auto&&...) { updateMidiMenu(); };
        auto& subs = midiMapSubscriptions;
        subs.push_back (mapLists->factoryListChanged.subscribeOnMessageThread (menu));
        subs.push_back (mapLists->userListChanged.subscribeOnMessageThread (menu));
        subs.push_back (mapOperations->bankCreated.subscribeOnMessageThread (menu));
        // This is called after the follower and the subscriptions exist, so whatever it reports
        // reaches them.
        currentMap->tellCurrentPreset();
    }

    // Tooltips are set here before colourChanged rebuilds the icon buttons, and createIconButton
    // copies them across to the new buttons.
    retranslate();
    colourChanged();

    p.addListener (this);
    // This applies the current MIDI state by hand: toggle, tooltip and map-button visibility. The
    // hiding at the next line comes after it so that, without parameters, it overrides the map
    // button shown here.
    midiEnabledChanged (p, p.isMidiEnabled());
    hideMidiPartsWithoutFrameworkParameters();

    setOpaque (true);
}

// The order matters. The learn target is cleared while the processor is still listened to,
// cancelPendingUpdate stops a queued label update from running on a dying footer, and the window
// is destroyed before the dialog it was given.
PluginFooterComponent::~PluginFooterComponent()
{
    if (processor == nullptr)
        return;

    // A learn target left behind would keep mapping controllers with no editor to show it.
    if (learning)
        processor->getMidiControl().clearLearnTarget();

    // Destroying the follower removes it from every parameter before the processor listener goes.
    learnTargetFollower = nullptr;
    processor->removeListener (this);

    currentMapFollower.reset();
    midiMapSubscriptions.clear();

    confirmDialog->removeListener (this);
    blinkOnTick.reset();
    cancelPendingUpdate();

    for (juce::Button* b : { (juce::Button*) midiButton.get(), (juce::Button*) freezerButton.get(),
                             (juce::Button*) preferencesButton.get(), (juce::Button*) midiMapButton.get(),
                             (juce::Button*) stopLearnButton.get() })
        b->removeListener (this);

    confirmWindow = nullptr;
    confirmDialog = nullptr;
}

void PluginFooterComponent::retranslate()
{
    // A bar on its own has no buttons.
    if (processor == nullptr)
        return;

    midiButton->setTooltip (midiSwitchTooltip (midiButton->getToggleState()));
    freezerButton->setTooltip (TRANS ("Freeze Parameters") + "...");
    preferencesButton->setTooltip (TRANS ("Preferences") + "...");
    stopLearnButton->setButtonText (TRANS ("Stop Midi Learn"));
    refreshMidiMapLabel();
    // The label is recomputed first, so the button shows the map's name in the new language.
    setMidiMapButtonText (midiMapLabel);
    updateMidiMenu();
    confirmDialog->setTexts (TRANS ("Update midi preset with current mapping") + "?", TRANS ("cancel"), TRANS ("ok"));
    confirmWindow->setName (TRANS ("Save Preset"));
    // The layout is redone with the new texts.
    resized();
}

//==============================================================================
bool PluginFooterComponent::hasFrameworkParameters() const
{
    // The bar on its own has no processor and so counts as having none.
    return processor != nullptr && processor->getParamSet().size() > 0;
}

void PluginFooterComponent::hideMidiPartsWithoutFrameworkParameters()
{
    if (hasFrameworkParameters())
        return;

    midiButton->setVisible (false);
    midiMapButton->setVisible (false);
    stopLearnButton->setVisible (false);
}

void PluginFooterComponent::setMidiMapButtonVisible (bool visible)
{
    // The stop button takes the map button's place while MIDI learn runs.
    midiMapButton->setVisible (visible && ! learning);
}

void PluginFooterComponent::setMidiMapButtonText (const juce::String& text)
{
    // Text and repaint are skipped when unchanged, since the label is pushed here on every map
    // event and async update.
    if (midiMapButton->getButtonText() != text)
    {
        midiMapButton->setButtonText (text);
        midiMapButton->repaint();
    }
}

void PluginFooterComponent::refreshMidiMapLabel()
{
    // From the file's name and the flag: a map whose name ends with "*" keeps it.
    const auto mapFile = currentMapFollower != nullptr ? currentMapFollower->getFile() : juce::File();
    // For example, no file gives "MIDI...", while a dirty "Drums.xml" gives "MIDI : Drums *".
    midiMapLabel = mapFile == juce::File() ? TRANS ("MIDI...")
                                           : TRANS ("MIDI : ") + mapFile.getFileNameWithoutExtension()
                                                 + (currentMapFollower->isDirty() ? " *" : "");
}

//==============================================================================
void PluginFooterComponent::setMidiLearnActive (bool active)
{
    if (processor == nullptr)
        return;

    editor->setPluginWidgetsDisabled (active);
    // This is set before setMidiMapButtonVisible, which reads it to hide the map button while
    // learning.
    learning = active;
    stopLearnButton->setVisible (active);
    setMidiMapButtonVisible (processor->isMidiEnabled());

    // The stop button is left out, so it stays the only clickable footer button during learn.
    for (juce::Button* b : { (juce::Button*) midiButton.get(), (juce::Button*) freezerButton.get(),
                             (juce::Button*) preferencesButton.get(), (juce::Button*) midiMapButton.get() })
        b->setEnabled (! active);

    // The target is cleared on both start and end, so a target from an earlier learn never carries
    // over.
    processor->getMidiControl().clearLearnTarget();

    if (active)
    {
        learnTargetFollower = std::make_unique<LearnTargetFollower> (*processor);
        blinkPhase = false;  // the first blink shows the blink colour
        blinkTicks = 0;
        blinkOnTick.requestTick();
    }
    else
    {
        learnTargetFollower = nullptr;
        // Ending resets the text colour, since the last blink may have left it in the blink
        // colour.
        stopLearnButton->setColour (juce::TextButton::textColourOffId, findColour (colourIds::barButtonText));
    }
}

void PluginFooterComponent::blink()
{
    // The colour alternates each call: phase false shows footerToggleOnText, and phase true
    // restores barButtonText.
    stopLearnButton->setColour (juce::TextButton::textColourOffId,
                                findColour (blinkPhase ? colourIds::barButtonText : colourIds::footerToggleOnText));
    blinkPhase = ! blinkPhase;
}

//==============================================================================
void PluginFooterComponent::updateMidiMenu()
{
    // The menu is rebuilt from nothing each time. Channel items use ids 1000 to 1016, and maps use
    // ids from 5 upward.
    midiMenu.clear();

    juce::PopupMenu input;
    input.addItem (allChannelsItemId, TRANS ("All Channels"), true, midiChannel == 0);

    for (int channel = 1; channel <= 16; ++channel)
        input.addItem (allChannelsItemId + channel, TRANS ("Channel") + " " + juce::String (channel), true,
                       midiChannel == channel);

    midiMenu.addSubMenu (TRANS ("Input"), input);
    midiMenu.addSeparator();
    midiMenu.addItem (midiLearnItemId, TRANS ("MIDI Learn..."));
    midiMenu.addSeparator();
    midiMenu.addItem (saveItemId, TRANS ("Save"), isUserMapCurrent());
    midiMenu.addItem (saveAsItemId, TRANS ("Save as..."));
    midiMenu.addSeparator();
    midiMenu.addItem (browseItemId, TRANS ("Browse..."));

    // menuItemChosen reads the file at result - firstMapItemId, so the map ids and mapMenuFiles
    // must both start afresh here.
    int nextMenuItemId = firstMapItemId;
    mapMenuFiles.clear();

    // Without MIDI maps the menu keeps only the fixed items.
    if (mapLists == nullptr)
        return;

    // The lists themselves (a host's restore may rewrite them on its thread); no folder is
    // walked here, so a link loop in a map folder cannot hold the editor up.
    juce::StringArray userList, factoryList;
    juce::File userRoot, factoryRoot;
    {
        // The lock is held only while copying; the menu sections are built after it is released.
        const juce::ScopedLock sl (mapLists->getStateLock());
        userList = mapLists->getUserList();
        factoryList = mapLists->getFactoryList();
        userRoot = mapRoots->user;
        factoryRoot = mapRoots->factory;
    }

    addPresetListSection (midiMenu, TRANS ("USER Presets:"), userList, userRoot, nextMenuItemId, mapMenuFiles);
    addPresetListSection (midiMenu, TRANS ("FACTORY Presets:"), factoryList, factoryRoot, nextMenuItemId, mapMenuFiles);
}

std::function<void (int)> PluginFooterComponent::makeMenuResultHandler()
{
    // The file list is captured by value when the menu opens. The SafePointer turns a result that
    // arrives after the footer is deleted into nothing.
    return [footer = juce::Component::SafePointer<PluginFooterComponent> (this), files = mapMenuFiles] (int result)
    {
        if (footer != nullptr)
            footer->menuItemChosen (result, files);
    };
}

void PluginFooterComponent::showMidiMenu()
{
    // Item height is 80% of the button's height, with a floor of 10: a 20 px button gives 16, and
    // a 10 px button gives 8, raised to 10.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (midiMapButton.get())
                             .withMinimumWidth (midiMapButton->getWidth())
                             .withStandardItemHeight (juce::jmax ((int) (0.8f * (float) midiMapButton->getHeight()), 10))
                             .withParentComponent (editor);
    midiMenu.showMenuAsync (options, makeMenuResultHandler());
}

void PluginFooterComponent::menuItemChosen (int result, const juce::Array<juce::File>& filesOfTheShownMenu)
{
    // A result of 0 means the menu was dismissed without a choice.
    if (processor == nullptr || result == 0)
        return;

    auto& holder = editor->getWindowsHolder();

    switch (result)
    {
        case midiLearnItemId: setMidiLearnActive (true); return;
        case saveItemId:
            // This records which map the question is about; confirmDialogClosed writes only this
            // file.
            confirmedMap = currentMapFollower != nullptr ? currentMapFollower->getFile() : juce::File();
            confirmWindow->showWindow (true);
            return;
        case saveAsItemId: holder.showSaveWindow (holder.getSaveMidiPresetWindow()); return;
        case browseItemId: holder.showBrowserWindow (holder.getMidiBrowserWindow()); return;
        default: break;
    }

    // Ids 1000 to 1016 become channels 0 to 16, where 1000 gives 0, meaning all channels.
    if (result >= allChannelsItemId && result <= allChannelsItemId + 16)
    {
        // Tells the listeners only when the channel changes.
        processor->setMidiChannel (result - allChannelsItemId);
        return;
    }

    // An id beyond the list loads an empty file, which the load refuses.
    if (currentMap != nullptr)
        currentMap->loadPresetFile (filesOfTheShownMenu[result - firstMapItemId], nullptr);
}

//==============================================================================
void PluginFooterComponent::buttonClicked (juce::Button* button)
{
    if (button == midiMapButton.get())
    {
        showMidiMenu();
    }
    else if (button == stopLearnButton.get())
    {
        setMidiLearnActive (false);
    }
    else if (button == midiButton.get())
    {
        // The button toggles itself on click, so this is already the new state.
        const bool on = midiButton->getToggleState();

        // Switching MIDI off ends learn first, so no target is left active.
        if (! on)
            setMidiLearnActive (false);

        setMidiMapButtonVisible (on);
        resized();
        repaint();
        midiButton->setTooltip (midiSwitchTooltip (on));
        processor->setMidiEnabled (on);
        // Program-change handling follows the same switch.
        processor->setMidiProgramChangeEnabled (on);
    }
    else if (button == freezerButton.get())
    {
        editor->getWindowsHolder().showWindowRelativeToEditor();
    }
    else if (button == preferencesButton.get())
    {
        if (onPreferencesClicked != nullptr)
            onPreferencesClicked();
    }
}

void PluginFooterComponent::confirmDialogClosed (ConfirmDialogComponent& dialog, bool cancelled)
{
    // Only this footer's own dialog is handled.
    if (&dialog != confirmDialog.get())
        return;

    // The window closes whether the answer was ok or cancel.
    confirmWindow->showWindow (false);

    // Only over the map the question was asked for, while it is still the one in use and its
    // file the one it came from: never over a factory map, which may have been loaded while
    // the question was open.
    auto refusal = PresetFileOperations::UpdateRefusal::none;
    int error = 0;
    auto unreadable = presetfile::Refusal::none;

    // When a refusal reason is given it is shown; otherwise the text comes from the error code and
    // the unreadable-file refusal.
    if (! cancelled && mapOperations != nullptr && ! mapOperations->updateCurrentPreset (confirmedMap, &refusal, &error, &unreadable) && editor != nullptr)
        editor->showRefusal (TRANS ("The preset could not be saved."),
                             refusal != PresetFileOperations::UpdateRefusal::none ? describeUpdateRefusal (refusal)
                                                                                   : describeSaveFailure (error, unreadable));
}

//==============================================================================
void PluginFooterComponent::midiEnabledChanged (PluginProcessor&, bool enabled)
{
    // dontSendNotification keeps buttonClicked from running and setting the processor back again.
    midiButton->setToggleState (enabled, juce::dontSendNotification);
    midiButton->setTooltip (midiSwitchTooltip (enabled));

    if (! enabled)
        setMidiLearnActive (false);

    setMidiMapButtonVisible (enabled);
    resized();
}

void PluginFooterComponent::midiChannelChanged (PluginProcessor&, int channel)
{
    midiChannel = channel;
    // The menu's tick follows channel changes wherever they come from.
    updateMidiMenu();
}

//==============================================================================
void PluginFooterComponent::currentMapEvent (CurrentPresetFollower::Event event, bool changed)
{
    using Event = CurrentPresetFollower::Event;

    // Even without a change, events other than dirtyChanged rebuild the menu, which also refreshes
    // whether "Save" is enabled.
    if (changed)
    {
        refreshMidiMapLabel();

        // A change of the flag shows at the next message; a load, rename or delete at once.
        if (event == Event::dirtyChanged)
            triggerAsyncUpdate();
        else
            setMidiMapButtonText (midiMapLabel);
    }

    if (event != Event::dirtyChanged)
        updateMidiMenu();
}

// Several dirtyChanged events queued before this runs collapse into one update showing the latest
// label.
void PluginFooterComponent::handleAsyncUpdate()
{
    setMidiMapButtonText (midiMapLabel);
}

//==============================================================================
std::unique_ptr<AnimatedDrawableButton> PluginFooterComponent::createIconButton (AnimatedDrawableButton* oldButton,
                                                                                 const juce::Path& path)
{
    // createAnimatedDrawableButton receives the footer and the barIcon colour.
    auto button = createAnimatedDrawableButton (*this, path, findColour (colourIds::barIcon));
    button->addListener (this);

    if (oldButton != nullptr)
    {
        button->setToggleState (oldButton->getToggleState(), juce::dontSendNotification);
        button->setClickingTogglesState (oldButton->getClickingTogglesState());
        button->setTooltip (oldButton->getTooltip());
        button->setRadioGroupId (oldButton->getRadioGroupId(), juce::dontSendNotification);
        // Copying the enabled state keeps icon buttons disabled when colours change during MIDI
        // learn.
        button->setEnabled (oldButton->isEnabled());
    }

    return button;
}

void PluginFooterComponent::rebuildIconButtons()
{
    // The old button is still alive while createIconButton copies its state, and it is destroyed
    // only when the unique_ptr takes the new one.
    auto rebuild = [this] (std::unique_ptr<AnimatedDrawableButton>& button, BuiltInPath shape)
    {
        button->removeListener (this);
        button = createIconButton (button.get(), loadBuiltInPath (shape));
    };

    rebuild (midiButton, BuiltInPath::midi);
    rebuild (freezerButton, BuiltInPath::freezer);
    rebuild (preferencesButton, BuiltInPath::preferences);
}

void PluginFooterComponent::colourChanged()
{
    // Setting the footer's own colour below brings it back here once.
    if (processor == nullptr || refreshingColours || dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel()) == nullptr)
        return;

    // The flag resets when the function returns, even on early exit from the calls below.
    const juce::ScopedValueSetter<bool> refreshing (refreshingColours, true);
    setColour (juce::TextButton::textColourOnId, findColour (colourIds::iconDown));

    const auto on = findColour (colourIds::barBackground);
    // Unpressed buttons take a background slightly off the bar's colour; pressed ones take the
    // bar's colour itself.
    const auto off = on.contrasting (0.05f);

    for (auto* b : { midiMapButton.get(), stopLearnButton.get() })
    {
        b->setColour (juce::TextButton::textColourOffId, findColour (colourIds::barButtonText));
        b->setColour (juce::TextButton::buttonColourId, off);
        b->setColour (juce::TextButton::buttonOnColourId, on);
    }

    // The icons are redrawn in the current barIcon colour by building new buttons.
    rebuildIconButtons();

    for (juce::Button* b : { (juce::Button*) midiButton.get(), (juce::Button*) freezerButton.get(),
                             (juce::Button*) preferencesButton.get() })
        b->setColour (juce::TextButton::buttonColourId, off);

    // createIconButton copies no visibility, so the hiding is applied again to the new midiButton.
    hideMidiPartsWithoutFrameworkParameters();
    repaint();
    resized();
}

void PluginFooterComponent::lookAndFeelChanged()
{
    // The popup menu follows the footer's look as well.
    midiMenu.setLookAndFeel (&getLookAndFeel());
    // The icons take the new look's colours.
    colourChanged();
}

void PluginFooterComponent::enablementChanged()
{
    repaint();
}

void PluginFooterComponent::paint (juce::Graphics& g)
{
    // Only the constructor with a processor creates buttons, so a null map button marks the bar on
    // its own.
    if (midiMapButton == nullptr)
    {
        // A bar on its own.
        auto* look = dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel());
        drawBarBackground (g, *this, BarEdge::top, look != nullptr && look->hiResDrawing);
        return;
    }

    // Drawing goes through the look's footer interface; a look without it draws nothing here.
    if (auto* look = dynamic_cast<CorvelLookAndFeelMethods*> (&getLookAndFeel()))
        look->drawPluginFooter (g, *this, *midiMapButton, *stopLearnButton);
}

void PluginFooterComponent::resized()
{
    // The bar on its own has no parts to lay out.
    if (midiMapButton == nullptr)
        return;

    if (auto* look = dynamic_cast<CorvelLookAndFeelMethods*> (&getLookAndFeel()))
        look->layoutPluginFooter (*this, tooltipLine, *midiButton, *midiMapButton, *stopLearnButton, *freezerButton,
                                  *preferencesButton);
}
}
