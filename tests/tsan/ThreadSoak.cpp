// Thread soak for ThreadSanitizer: the audio thread processes without pause (with host
// automation, switches of the LFOs' sync mode and MIDI control and program changes, as hosts
// deliver them inside the block) while a host thread switches programs, asks for the current
// program, sets parameters, saves and restores states, and posts the editor's actions (knob
// gestures, edits of real controls and modulators dropped on them, edits of live connections
// and of their rows, switches, reorders of the process blocks, preset loads with undo, undo,
// redo, the header's randomise, A/B switches and copy, copying and pasting the state, the
// freezer's ticks and buttons, stepping through and deleting presets, loads and renames in a
// presets table while a browser page lists the presets on its own thread, saves through the save window with an author and a description, the
// editor's theme switch and modulation-area button, renames of the macros, a modulator's
// settings copied onto another by an Alt-drop in the gallery, picks from the wave-crusher's
// wavetable menu and its arrows) to the message thread,
// which keeps pumping its queue and listens as the interface will; the controls hear the
// automation through their attachments. Every thread does
// only what the plug-in allows on it; any report fails the run, and so does a listener of the
// interface called on another thread than the message thread.
//
// Usage: shardex_thread_soak [seconds]

#include "ProcessorFixture.h"
#include "controls/ModulatableMultiSliderControl.h"
#include "controls/ModulatableSliderControl.h"
#include "controls/PluginMultiToggleControl.h"
#include "controls/PluginToggleControl.h"
#include "controls/QzTabAttachment.h"
#include "editor/PluginHeaderComponent.h"
#include "editor/PluginWindowsHolder.h"
#include "editor/PresetClipboard.h"
#include "editor/ShardexEditor.h"
#include "modulation_ui/ModulationsComponent.h"
#include "panels/BitCrusherComponent.h"
#include "panels/FilterComp.h"
#include "panels/MacrosComponent.h"
#include "panels/ShardexMainComponent.h"
#include "panels/ShardexOutputComponent.h"
#include "panels/WaveCrusherComponent.h"
#include "modulation_ui/LfoControlsComponent.h"
#include "modulation_ui/StepSequencerControlsComponent.h"
#include "presets_ui/PresetsBrowserComponent.h"
#include "presets_ui/PresetsTable.h"
#include "presets_ui/PresetsTableModel.h"
#include "unit/support/ConnectionRowSupport.h"
#include "unit/support/ControlTestSupport.h"
#include "unit/support/JuceAssertionWatch.h"
#include "unit/support/ProcessOrderRack.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using shardex::harness::ProcessorFixture;

/** Controls as the editor's panels hold them, bound to the processor's parameters; edited and
    given modulators on the message thread only. */
struct EditorControls
{
    explicit EditorControls (ShardexProcessor& p)
        : processor (p),
          knob (p, p.getModulationMatrix(), p.getOutputStage().getParameters().wetLevel, juce::Slider::RotaryVerticalDrag, "Wet"),
          drive (p, *p.getParameterTree().getParameter ("bitCrusherDrive"), juce::Slider::RotaryVerticalDrag, "Drive"),
          steps (p, p.getModulationMatrix(), stepLevels (p)),
          enable (p, p.getBitCrusher().getParameters().active, "Bitcrush", "Switch on", "Switch off"),
          switches (p, stepSwitches (p)),
          rack (p),
          modulations (p, p.getModulationMatrix()),
          crusher (p),
          filter (p, p.getInputFilter(), FilterComp::Place::input),
          output (p),
          lfoPanel (p, p.getModulationMatrix(), p.getLfo (0)),
          sequencerPanel (p, p.getModulationMatrix(), p.getStepSequencer (0))
    {
        lfoPanel.setBounds (0, 0, 368, 144);
        sequencerPanel.setBounds (0, 0, 368, 144);
        modulations.setSize (1100, 190);

        // The effect panels follow their switches, which the automation moves, at the
        // controls' polling.
        crusher.setBounds (0, 0, 340, 170);
        filter.setBounds (0, 0, 269, 117);
        filter.setVisible (true);
        output.setBounds (0, 0, 271, 117);
        knob.setBounds (0, 0, 60, 60);
        drive.setBounds (0, 0, 60, 60);
        steps.setBounds (0, 0, 160, 60);
        switches.setBounds (0, 0, 160, 20);

        for (int i = 0; i < 6; ++i)
        {
            auto* b = tabs.add (new juce::TextButton (juce::String (i + 1)));
            b->setClickingTogglesState (true);
            b->setRadioGroupId (1);
            tabRow.addAndMakeVisible (b);
        }

        auto& direction = *p.getParameterTree().getParameter ("stepSequencer0Direction");
        tabAttachment = std::make_unique<corvel::QzTabAttachment> (p.getParameterTree(), direction,
                                                                   juce::Array<juce::Button*> (tabs.begin(), tabs.size()));
    }

    static juce::Array<qz::ExtendedParamWithIDModulatable*> stepLevels (ShardexProcessor& p)
    {
        juce::Array<qz::ExtendedParamWithIDModulatable*> levels;

        for (auto& level : p.getStepSequencer (0).stepGainsL)
            levels.add (level.get());

        return levels;
    }

    static juce::Array<juce::RangedAudioParameter*> stepSwitches (ShardexProcessor& p)
    {
        juce::Array<juce::RangedAudioParameter*> cells;

        for (int i = 0; i < 16; ++i)
            cells.add (p.getParameterTree().getParameter ("stepSequencer0StepActive" + juce::String (i) + "L"));

        return cells;
    }

    /** A user's edit: a knob turned, bars or step switches painted, a tab or a switch clicked,
        a process block dragged along the rack, or an effect panel's header, filter type or
        output switch pressed. */
    void edit (juce::Random& random)
    {
        using shardex::test::mouseEventAt;
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

        switch (random.nextInt (7))
        {
            case 0:
            {
                auto& slider = (random.nextBool() ? knob : drive).getSlider();
                const juce::Slider::ScopedDragNotification gesture (slider);
                slider.setValue (slider.proportionOfLengthToValue (random.nextDouble()), juce::sendNotificationSync);
                break;
            }
            case 1:
            {
                const juce::Point<float> from (random.nextFloat() * 160.0f, random.nextFloat() * 60.0f);
                const juce::Point<float> to (random.nextFloat() * 160.0f, random.nextFloat() * 60.0f);
                steps.mouseDown (mouseEventAt (steps, from, left, from));
                steps.mouseDrag (mouseEventAt (steps, to, left, from));
                steps.mouseUp (mouseEventAt (steps, to, {}, from));
                break;
            }
            case 2:
                tabs[random.nextInt (tabs.size())]->setToggleState (true, juce::sendNotificationSync);
                break;
            case 3:
                enable.getButton().setToggleState (! enable.getButton().getToggleState(), juce::sendNotificationSync);
                break;
            case 4:
            {
                const juce::Point<float> from (random.nextFloat() * 160.0f, 10.0f), to (random.nextFloat() * 160.0f, 10.0f);
                switches.mouseDown (mouseEventAt (switches, from, left, from));
                switches.mouseDrag (mouseEventAt (switches, to, left, from));
                switches.mouseUp (mouseEventAt (switches, to, {}, from));
                break;
            }
            case 5:
            {
                juce::Button* buttons[] = { &crusher.getHeader().getButton(), &filter.getHeader().getButton(),
                                            filter.getTypeTabs().getTab (random.nextInt (FilterComp::numTypes)),
                                            &output.getDrySwitch().getButton(), &output.getWetSwitch().getButton() };
                juce::Component& button = *buttons[random.nextInt ((int) std::size (buttons))];
                button.mouseDown (mouseEventAt (button, { 2.0f, 2.0f }, left, { 2.0f, 2.0f }));
                button.mouseUp (mouseEventAt (button, { 2.0f, 2.0f }, {}, { 2.0f, 2.0f }));
                break;
            }
            default:
            {
                // The swaps a drag's timer makes, in a transaction of the drag's own.
                auto& slot = rack.slot;
                const juce::DragAndDropTarget::SourceDetails drag { juce::var ("item"), slot.getCells()[0], {} };
                slot.dragOperationStarted (drag);

                for (int n = 1 + random.nextInt (2); --n >= 0;)
                    rack.dragSwap (random.nextInt (3), random.nextInt (3));

                slot.dragOperationEnded (drag);
                break;
            }
        }
    }

    /** What a user does to the connection rows: a depth or balance dragged or reset, a source
        or destination picked, a connection switched, removed or added. */
    void editRow (juce::Random& random)
    {
        using shardex::test::mouseEventAt;
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        const int action = random.nextInt (7);

        auto& rows = modulations.getConnections();

        if (action == 6 || rows.getNumRows() == 0)
        {
            auto& creation = rows.getCreationRow();
            creation.mouseDown (mouseEventAt (creation, { 2.0f, 2.0f }, left, { 2.0f, 2.0f }));
            return;
        }

        auto& row = *rows.getRow (random.nextInt (rows.getNumRows()));
        const auto& matrix = processor.getModulationMatrix();

        switch (action)
        {
            case 0:
            {
                auto& slider = random.nextBool() ? row.getDepthSlider() : row.getBalanceSlider();
                const juce::Slider::ScopedDragNotification gesture (slider);
                slider.setValue (random.nextInt (201) - 100, juce::sendNotificationSync);
                break;
            }
            case 1:
                row.getDepthSlider().mouseDoubleClick (mouseEventAt (row.getDepthSlider(), { 5.0f, 5.0f }));
                break;
            case 2:
                row.getSourceBox().setSelectedId (1 + random.nextInt (matrix.getSourceNames().size()), juce::sendNotificationSync);
                break;
            case 3:
                row.getDestinationBox().setSelectedId (1 + random.nextInt (matrix.getDestinationIDs().size()),
                                                       juce::sendNotificationSync);
                break;
            case 4:
                row.getActiveButton().setToggleState (! row.getActiveButton().getToggleState(), juce::sendNotificationSync);
                break;
            default:
                // Removed once this action has returned, as the delete button does it.
                row.removeThisModulation();
                break;
        }
    }

    /** A modulator dropped on the knob or on a bar. */
    void drop (juce::Random& random)
    {
        const auto& names = processor.getModulationMatrix().getSourceNames();
        const auto name = names[random.nextInt (names.size())];

        if (random.nextBool())
            knob.itemDropped (shardex::test::dragOf (name, { 30, 30 }));
        else
            steps.itemDropped (shardex::test::dragOf (name, { random.nextInt (160), 30 }));
    }

    ShardexProcessor& processor;
    qz::ModulatableSliderControl knob;
    qz::PluginSliderControl drive;
    qz::ModulatableMultiSliderControl steps;
    qz::PluginToggleControl enable;
    qz::PluginMultiToggleControl switches;
    shardex::test::ProcessOrderRack rack;
    juce::Component tabRow;
    juce::OwnedArray<juce::TextButton> tabs;
    std::unique_ptr<corvel::QzTabAttachment> tabAttachment;
    qz::ModulationsComponent modulations;
    BitCrusherComponent crusher;
    FilterComp filter;
    ShardexOutputComponent output;
    qz::LfoControlsComponent lfoPanel;
    qz::StepSequencerControlsComponent sequencerPanel;
    // The sequencer runs as it does while its panel is on the screen.
    qz::ModulationSource::DisplayUse sequencerShown { processor.getStepSequencer (0) };

    /** What the modulator panels' polling does on a tick: the step counts, current steps and
        the speed's modulation read while the audio thread writes them, and the markers drawn. */
    void pollModulatorPanels()
    {
        lfoPanel.getRateControls().update();
        sequencerPanel.pollSequencer();
        juce::Image image (juce::Image::ARGB, 368, 144, true);
        juce::Graphics g (image);
        sequencerPanel.paintOverChildren (g);
    }
};

/** Listens to everything the interface will listen to, and counts calls that do not arrive
    on the message thread. */
struct InterfaceListener : corvel::PresetStateManager::Listener,
                           corvel::FrozenPresetStateManager::Listener,
                           corvel::ParamsMidiMapper::Listener,
                           juce::ValueTree::Listener
{
    explicit InterfaceListener (ShardexProcessor& p) : processor (p)
    {
        // The connection rows listen to the matrix tree.
        matrixTree.addListener (this);

        for (auto* piece : pieces())
            piece->addListener (static_cast<corvel::PresetStateManager::Listener*> (this));

        processor.getFrozenParams()->addFrozenListener (this);
        processor.getMidiMapper().addListener (static_cast<corvel::ParamsMidiMapper::Listener*> (this));
    }

    ~InterfaceListener() override
    {
        matrixTree.removeListener (this);

        for (auto* piece : pieces())
            piece->removeListener (static_cast<corvel::PresetStateManager::Listener*> (this));

        processor.getFrozenParams()->removeFrozenListener (this);
        processor.getMidiMapper().removeListener (static_cast<corvel::ParamsMidiMapper::Listener*> (this));
    }

    std::vector<corvel::PresetStateManager*> pieces()
    {
        return { &processor.getProcessorParamsSet(), processor.getFrozenParams(), &processor.getMidiMapper(),
                 &processor.getModulationMatrix(), &processor.getMacroNamesState(), &processor.getProcessOrder().getState(),
                 &processor.getWaveCrusher().getLoader() };
    }

    void heard() { ++(juce::MessageManager::existsAndIsCurrentThread() ? calls : callsOffTheMessageThread); }

    void presetStateChanged (corvel::PresetStateManager*) override { heard(); }
    void frozenStateChanged (corvel::FrozenPresetStateManager&, const juce::String&, bool) override { heard(); }
    void mappingChanged (corvel::ParamsMidiMapper&, const juce::String&, int) override { heard(); }
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { heard(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { heard(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { heard(); }

    ShardexProcessor& processor;
    juce::ValueTree matrixTree { processor.getModulationMatrix().getTree() };
    std::atomic<long> calls { 0 }, callsOffTheMessageThread { 0 };
};

struct Soak
{
    Soak (ProcessorFixture& f, EditorControls& c, ShardexEditor& e, juce::uint32 endTime)
        : processor (*f.processor), controls (c), editor (e), end (endTime)
    {
    }

    bool timeLeft() const { return juce::Time::getMillisecondCounter() < end; }

    /** What the host's audio callback does: the callback lock, the suspended check, the block. */
    void audioThread()
    {
        juce::AudioBuffer<float> buffer (2, ProcessorFixture::blockSize);
        juce::Random random (2);
        auto& parameters = processor.getParameters();

        while (timeLeft())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);

            // Automation arrives with the block, on this thread; now and then it switches an
            // LFO between free and synced rates, which asks whether its rates are frozen.
            auto* automated = random.nextInt (8) == 0 ? syncSwitches[random.nextInt (syncSwitches.size())]
                                                      : parameters[random.nextInt (parameters.size())];

            if (automated != nullptr)
            {
                automated->setValue (random.nextFloat());
                automated->sendValueChangedMessageToListeners (automated->getValue());
            }

            // Control changes (all three mapped: a level, a knob and a filter type whose
            // listener hears it here) set their parameters on this thread and are passed on to
            // the message thread; now and then a program change, which only the message thread
            // applies.
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 20 + random.nextInt (3), random.nextInt (128)), 0);

            if (random.nextInt (200) == 0)
                midi.addEvent (juce::MidiMessage::programChange (1, random.nextInt (4)), 1);

            {
                const juce::ScopedLock sl (processor.getCallbackLock());

                if (processor.isSuspended())
                    buffer.clear();
                else
                    processor.processBlock (buffer, midi);
            }

            // Some hosts ask for the program from the audio callback.
            programsAsked += processor.getCurrentProgram() >= 0 ? 1 : 0;

            ++blocks;
        }

        --running;
    }

    /** The host's own thread, plus the editor's actions handed to the message thread. */
    void hostThread (const juce::Array<juce::MemoryBlock>& states, const juce::StringArray& presetPaths)
    {
        juce::Random random (3);
        auto& parameters = processor.getParameters();

        while (timeLeft())
        {
            programsAsked += processor.getCurrentProgram() >= 0 ? 1 : 0;

            switch (random.nextInt (22))
            {
                case 0:
                {
                    // Restored on the host's own thread, as some hosts do, while the editor
                    // loads presets on the message thread.
                    const auto& state = states.getReference (random.nextInt (states.size()));
                    processor.setStateInformation (state.getData(), (int) state.getSize());
                    break;
                }
                case 1:
                    processor.setCurrentProgram (random.nextInt (juce::jmax (1, processor.getNumPrograms())));
                    break;
                case 2:
                {
                    // Saved on the host's thread too, while a preset load may be writing.
                    juce::MemoryBlock saved;
                    processor.getStateInformation (saved);
                    break;
                }
                case 3:
                    // The host sets values the way the wrappers pass them on; gestures are the
                    // editor's, on the message thread.
                    for (int n = 0; n < 8; ++n)
                        if (auto* p = parameters[random.nextInt (parameters.size())])
                        {
                            p->setValue (random.nextFloat());
                            p->sendValueChangedMessageToListeners (p->getValue());
                        }

                    postToEditor ([this, index = random.nextInt (parameters.size()), value = random.nextFloat()]
                    {
                        if (auto* p = processor.getParameters()[index])
                        {
                            p->beginChangeGesture();
                            p->setValueNotifyingHost (value);
                            p->endChangeGesture();
                        }
                    });
                    break;
                case 4:
                {
                    const auto path = presetPaths[random.nextInt (presetPaths.size())];
                    postToEditor ([this, path]
                    {
                        auto& current = processor.getPresetManager()->getCurrentPreset();
                        current.loadPresetFile (juce::File (path), &current.getUndoManager());
                    });
                    break;
                }
                case 5:
                    // The header's button: one undo step of its own.
                    postToEditor ([this] { editor.getHeader().getRandomizeButton()->triggerClick(); });
                    break;
                case 6:
                    // The freezer's ticks and buttons: the rates of the LFOs the audio thread
                    // switches among them, while restores move the ticks back.
                    postToEditor ([this, id = frozenCandidates[random.nextInt (frozenCandidates.size())], frozen = random.nextBool(),
                                   choice = random.nextInt (8)]
                    {
                        auto& freezer = editor.getWindowsHolder().getFreezer();

                        if (choice < 5)
                            freezer.getParameterList().setRowSelected (freezer.getParameterIDs().indexOf (id), frozen);
                        else
                            (choice == 5 ? freezer.getSaveAsDefaultButton()
                                         : choice == 6 ? freezer.getRecallDefaultButton() : freezer.getClearAllButton()).triggerClick();
                    });
                    break;
                case 7:
                    // The header's arrows and the browser's lists, while a restore may change them.
                    postToEditor ([this, step = random.nextBool() ? 1 : -1]
                    {
                        auto& current = processor.getPresetManager()->getCurrentPreset();
                        auto& lists = processor.getPresetManager()->getLists();
                        current.loadAdjacentPreset (step);
                        juce::ignoreUnused (lists.getUserList(), lists.getRecentList(), current.getPath(), current.isDirty());
                    });
                    break;
                case 8:
                    // A preset saved and deleted again in the browser.
                    postToEditor ([this]
                    {
                        auto* presets = processor.getPresetManager();
                        auto& files = presets->getFileOperations();
                        const auto file = presets->getRoots().getUserPresetFile ("soak", "short-lived");
                        files.savePreset (file);
                        files.deletePreset (file);
                    });
                    break;
                case 9:
                    postToEditor ([this, seed = random.nextInt64()]
                    {
                        juce::Random r (seed);
                        controls.edit (r);
                    });
                    break;
                case 10:
                    postToEditor ([this, seed = random.nextInt64()]
                    {
                        juce::Random r (seed);
                        controls.drop (r);
                    });
                    break;
                case 11:
                    postToEditor ([this, choice = random.nextInt (1 << 16)] { editConnection (choice); });
                    break;
                case 12:
                    // The theme and the modulation area are instance preferences, which the
                    // host's save and restore read and write meanwhile.
                    postToEditor ([this, theme = random.nextBool()]
                    {
                        (theme ? editor.getThemeSwitch() : (juce::Button&) editor.getShowModulationsButton()).triggerClick();
                    });
                    break;
                case 13:
                    // The A/B switch reads and applies the whole state, and the copy reads it,
                    // while the host saves and restores.
                    postToEditor ([this, choice = random.nextInt (3)]
                    {
                        auto& header = editor.getHeader();
                        (choice == 0 ? header.getStateAButton() : choice == 1 ? header.getStateBButton()
                                                                              : header.getCopyStateButton())->triggerClick();
                    });
                    break;
                case 14:
                    // The clipboard menu: a copy of the state now, or a paste of an earlier one.
                    postToEditor ([this, copy = random.nextBool()]
                    {
                        auto& presets = *processor.getPresetManager();

                        if (copy || copiedState.isEmpty())
                            copiedState = corvel::presetclipboard::getStateText (presets.getCurrentPreset());
                        else
                            corvel::presetclipboard::pasteStateText (presets.getChecker(), presets.getCurrentPreset(),
                                                                     processor.getUndoManager(), copiedState);
                    });
                    break;
                case 15:
                    postToEditor ([this, seed = random.nextInt64()]
                    {
                        juce::Random r (seed);
                        controls.editRow (r);
                    });
                    break;
                case 16:
                    // The browser's table: a preset loaded from a row, or renamed.
                    postToEditor ([this, choice = random.nextInt (1 << 16)] { presetsTableAction (choice); });
                    break;
                case 17:
                    // The save window sets the author and the description a restore writes.
                    postToEditor ([this, choice = random.nextInt (1 << 16)] { saveThroughTheWindow (choice); });
                    break;
                case 18:
                    // A macro renamed in its caption, while the host saves and restores the names.
                    postToEditor ([this, choice = random.nextInt (1 << 16)] { renameMacro (choice); });
                    break;
                case 19:
                    // A thumbnail Alt-dropped on another of its kind in the modulators' gallery:
                    // every setting copied, while the audio thread runs both modulators.
                    postToEditor ([this, choice = random.nextInt (1 << 16)] { copyModulatorSettings (choice); });
                    break;
                case 20:
                    // Another wavetable picked, while the host saves and restores the table.
                    postToEditor ([this, choice = random.nextInt (1 << 16)] { pickWavetable (choice); });
                    break;
                default:
                    postToEditor ([this, redo = random.nextBool()]
                    {
                        // As the header's buttons do: the history holds the state lock, as
                        // undo may take back a connection the host saves meanwhile.
                        auto& history = processor.getUndoHistory();
                        redo ? history.redo() : history.undo();
                    });
                    break;
            }

            ++hostActions;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }

        --running;
    }

    /** A table chosen in the wave-crusher's wavetable menu, or stepped to with its arrows: one
        undo step each. Message thread. */
    void pickWavetable (int choice)
    {
        auto& chooser = editor.getMainPanel().getWaveCrusherPanel().getChooser();
        const auto numFiles = chooser.getMenuFiles().size();

        if (choice % 3 == 0)
            ((choice & 4) != 0 ? chooser.getNextArrow() : chooser.getPreviousArrow()).triggerClick();
        else if (numFiles > 0)
            chooser.menuItemChosen (1 + (choice >> 3) % numFiles);
    }

    /** One LFO's or sequencer's thumbnail dropped on another of the same kind. Message thread. */
    void copyModulatorSettings (int choice)
    {
        auto& gallery = editor.getMainPanel().getModulationsPanel().getGallery();
        const auto sequencers = (choice & 1) != 0;
        const auto first = sequencers ? 3 : 0, count = sequencers ? 2 : 3;
        const auto from = first + (choice >> 1) % count, to = first + ((choice >> 1) % count + 1 + (choice >> 4) % (count - 1)) % count;
        auto* dragged = gallery.getThumbnail (from);
        auto* target = gallery.getThumbnail (to);

        if (dragged == nullptr || target == nullptr)
            return;

        const juce::DragAndDropTarget::SourceDetails altDrag { juce::var (dragged->getTitleLabel().getText()), dragged, {} };

        if (target->isInterestedInDragSource (altDrag))
            target->itemDropped (altDrag);
    }

    /** A table over the user presets, as a browser page has it: a row loaded (one undo step,
        as a click does) or renamed and later renamed back, while a page lists every user
        preset on its listing thread through the manager's kept summaries. Message thread. */
    void presetsTableAction (int choice)
    {
        auto& presets = *processor.getPresetManager();
        auto& pageTree = browserPage->getBanksTree().getFileTree();

        if (pageTree.getRoot() != presets.getRoots().user)
            browserPage->getBanksTree().setRoot (presets.getRoots().user);
        else if (auto* rootItem = pageTree.getRootItem(); rootItem != nullptr && ! rootItem->isSelected())
            rootItem->setSelected (true, true);
        else
            browserPage->refillList();

        tableFiles = presets.getLists().getUserList();
        presetsTable->refreshContent();
        auto& model = presetsTable->getModel();

        if (model.getNumRows() == 0)
            return;

        const auto row = choice % model.getNumRows();

        if ((choice >> 8) % 3 != 0)
        {
            model.returnKeyPressed (row);
            return;
        }

        const juce::File file (model.getPath (row));
        const auto name = file.getFileNameWithoutExtension();
        corvel::PresetsTable::renamePresetFile (presets.getRoots(), presets.getFileOperations(), file,
                                                name.endsWith (" renamed") ? name.dropLastCharacters (8) : name + " renamed");
    }

    /** The save window's form filled in and "save" clicked, into the soak bank; a name
        already there asks first, and the next time round "replace" answers. Message thread. */
    void saveThroughTheWindow (int choice)
    {
        auto& dialog = editor.getWindowsHolder().getSavePresetWindow().getDialog();
        const auto bank = processor.getPresetManager()->getRoots().user.getChildFile ("soak");

        if (dialog.getMode() == corvel::SavePresetComponent::Mode::replace)
        {
            dialog.getReplaceButton().triggerClick();
            return;
        }

        if (dialog.getMode() != corvel::SavePresetComponent::Mode::form)
            dialog.resetToForm();

        if (dialog.getBanksTree().getFileTree().getSelectedFile() != bank)
            dialog.getBanksTree().selectFolder (bank);

        dialog.getNameEditor().setText ("window " + juce::String (choice % 3));
        dialog.getAuthorEditor().setText ("author " + juce::String (choice % 5));
        dialog.getDescriptionEditor().setText ("description " + juce::String (choice % 7));
        dialog.getSaveButton().triggerClick();
    }

    /** A name typed into a macro's caption, as its editor leaves it. Message thread. */
    void renameMacro (int choice)
    {
        auto& macros = editor.getMainPanel().getMacrosPanel();
        auto& caption = macros.getMacro (choice % macros.getNumMacros()).getNameLabel();
        caption.setText ("soak " + juce::String ((choice >> 2) % 4), juce::sendNotificationSync);
    }

    /** What the connection rows do to a live connection: point it at a valid or an unknown
        source or parameter, or change its depth, undoably. Message thread. */
    void editConnection (int choice)
    {
        static const juce::StringArray sources { "LfoProcessor0", "StepSequencerProcessor1", "MacroProcessor2", "NoSuchSource", "" };
        static const juce::StringArray destinations { "dry", "wet", "waveCrusherMorph", "lfo0FreeRate", "OutputFilterFreq",
                                                      "noSuchParameter", "" };
        auto& matrix = processor.getModulationMatrix();
        auto& tree = matrix.getTree();

        if (tree.getNumChildren() == 0)
        {
            matrix.addModulation ("LfoProcessor0", "dry");
            return;
        }

        auto connection = tree.getChild (choice % tree.getNumChildren());
        auto* undo = &processor.getUndoManager();
        const auto pick = choice >> 4;

        switch ((choice >> 2) % 3)
        {
            case 0: matrix.setConnectionProperty (connection, qz::ModulationIds::source, sources[pick % sources.size()], undo); break;
            case 1: matrix.setConnectionProperty (connection, qz::ModulationIds::destination, destinations[pick % destinations.size()], undo); break;
            default: matrix.setConnectionProperty (connection, qz::ModulationIds::depth, (pick % 201 - 100) / 100.0, undo); break;
        }
    }

    template <typename Action>
    void postToEditor (Action&& action)
    {
        // Kept few: the message thread must keep up, or the queue only grows.
        if (pendingEditorActions.load() > 8)
            return;

        ++pendingEditorActions;
        juce::MessageManager::callAsync ([this, action = std::forward<Action> (action)]
        {
            action();
            ++editorActions;
            --pendingEditorActions;
        });
    }

    ShardexProcessor& processor;
    EditorControls& controls;
    ShardexEditor& editor;
    const juce::uint32 end;
    const juce::Array<juce::AudioProcessorParameter*> syncSwitches {
        processor.getParameterTree().getParameter ("lfo0SyncOrFree"), processor.getParameterTree().getParameter ("lfo1SyncOrFree"),
        processor.getParameterTree().getParameter ("stepSequencer0SyncOrFree") };
    const juce::StringArray frozenCandidates { "lfo0FreeRate", "lfo0SyncedPeriod", "lfo1FreeRate", "lfo1SyncedPeriod",
                                               "stepSequencer0FreeRate", "stepSequencer0SyncedPeriod", "dry" };
    std::atomic<int> running { 2 };
    std::atomic<int> pendingEditorActions { 0 };
    juce::String copiedState;  // the message thread's
    juce::StringArray tableFiles;  // the message thread's, as the table's list
    // Released in main before the processor goes.
    std::unique_ptr<corvel::PresetsTable> presetsTable = std::make_unique<corvel::PresetsTable> (*processor.getPresetManager(), &tableFiles);
    std::unique_ptr<corvel::PresetsBrowserComponent> browserPage = std::make_unique<corvel::PresetsBrowserComponent> (*processor.getPresetManager());
    std::atomic<long> blocks { 0 }, hostActions { 0 }, editorActions { 0 }, programsAsked { 0 };
};

juce::StringArray savePresets (ShardexProcessor& processor, juce::Array<juce::MemoryBlock>& states)
{
    processor.setMidiEnabled (true);
    processor.setMidiProgramChangeEnabled (true);
    processor.getMidiMapper().mapController (20, "dry");
    processor.getMidiMapper().mapController (21, "waveCrusherMorph");
    processor.getMidiMapper().mapController (22, "OutputFilterType");

    auto* presets = processor.getPresetManager();
    juce::Random random (4);
    juce::StringArray paths;

    // Each preset and state with a wavetable of its own, which the menu's picks switch away from.
    auto& loader = processor.getWaveCrusher().getLoader();
    const auto waves = ShardexProcessor::getWavesFolder (&presets->getRoots());
    juce::StringArray tables { waves.getChildFile ("saw.wav").getFullPathName() };

    for (auto* name : { "square.wav", "bank/bell.wav" })
    {
        shardex::test::writePcmWav (waves.getChildFile (name), Wavetable::tableSize);
        tables.add (waves.getChildFile (name).getFullPathName());
    }

    for (int n = 0; n < 4; ++n)
    {
        loader.loadWavetable (tables[n % tables.size()], nullptr);

        for (auto* p : processor.getParameters())
            if (random.nextInt (3) == 0)
                p->setValueNotifyingHost (random.nextFloat());

        const auto file = presets->getRoots().getUserPresetFile ("soak", "preset " + juce::String (n));
        presets->getFileOperations().savePreset (file);
        paths.add (file.getFullPathName());

        states.add ({});
        processor.getStateInformation (states.getReference (states.size() - 1));
    }

    return paths;
}
}

int main (int argc, char** argv)
{
    shardex::test::juceassertions::watch();
    const auto seconds = argc > 1 ? juce::jmax (1, std::atoi (argv[1])) : 30;

    auto fixture = std::make_unique<ProcessorFixture>();
    juce::Array<juce::MemoryBlock> states;
    const auto presetPaths = savePresets (*fixture->processor, states);

    auto interface = std::make_unique<InterfaceListener> (*fixture->processor);
    auto controls = std::make_unique<EditorControls> (*fixture->processor);
    auto* editor = dynamic_cast<ShardexEditor*> (fixture->processor->createEditorIfNeeded());

    // A modulated sequencer speed: the panel reads whether it was modulated while blocks run.
    fixture->processor->getModulationMatrix().addModulation ("LfoProcessor0",
                                                             fixture->processor->getStepSequencer (0).freeRate->paramID);

    if (editor == nullptr)
        return 1;

    Soak soak (*fixture, *controls, *editor, juce::Time::getMillisecondCounter() + (juce::uint32) seconds * 1000);
    std::thread audio ([&] { soak.audioThread(); });
    std::thread host ([&]
    {
        juce::Array<juce::MemoryBlock> ownStates (states);
        soak.hostThread (ownStates, presetPaths);
    });

    // The message thread pumps until both threads have stopped by themselves, then delivers
    // what they left queued.
    while (soak.running.load() > 0)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        controls->pollModulatorPanels();
    }

    host.join();
    audio.join();
    shardex::harness::pumpMessages();

    std::printf ("%ld blocks processed, %ld host actions, %ld actions on the message thread, %ld programs asked\n"
                 "interface listeners called %ld times on the message thread, %ld times elsewhere\n",
                 soak.blocks.load(), soak.hostActions.load(), soak.editorActions.load(), soak.programsAsked.load(),
                 interface->calls.load(), interface->callsOffTheMessageThread.load());
    const auto passed = soak.blocks.load() > 0 && soak.hostActions.load() > 0 && soak.editorActions.load() > 0
                     && interface->calls.load() > 0 && interface->callsOffTheMessageThread.load() == 0;
    soak.presetsTable.reset();
    soak.browserPage.reset();
    fixture->processor->editorBeingDeleted (editor);
    delete editor;
    controls.reset();
    interface.reset();
    fixture.reset();
    shardex::harness::stopEnvironment();
    return passed ? 0 : 1;
}
