#pragma once

#include "core/presets/ABStateSlots.h"
#include "core/state/FrozenPresetStateManager.h"
#include "core/presets/HostPrograms.h"
#include "core/InstanceTick.h"
#include "core/MessageThreadListenerList.h"
#include "core/midi/MidiControlDispatcher.h"
#include "core/presets/MidiProgramsCache.h"
#include "core/params/InternalParam.h"
#include "core/params/ParamSet.h"
#include "core/midi/ParamsMidiMapper.h"
#include "core/params/ParamsRandomizer.h"
#include "core/PluginSettings.h"
#include "core/state/PreferencesStateManager.h"
#include "core/state/XmlNamesRead.h"
#include "core/presets/PresetFileManager.h"
#include "core/presets/ProcessorStateAccess.h"
#include "core/params/ProcessorParamsSet.h"
#include "core/UndoHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvel
{
/**
    The framework's processor: owns the parameter tree and its undo manager, the settings,
    the MIDI flags and the editor size. The product derives from it and supplies the audio
    processing (processAudioBlock) and the editor (createEditor).
*/
class PluginProcessor : public juce::AudioProcessor,
                        public Param::Listener,
                        public MidiControlDispatcher::Owner
{
public:
    /** Told of the MIDI settings; called from the last registered listener to the first. */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void midiEnabledChanged (PluginProcessor&, bool enabled) = 0;
        virtual void midiProgramChangeEnabledChanged (PluginProcessor&, bool enabled) = 0;
        virtual void midiChannelChanged (PluginProcessor&, int channel) = 0;
    };

    PluginProcessor();
    ~PluginProcessor() override;

    /** Runs right after the product's constructor: gives the parameter tree's state its
        type, creates the frozen set, lays out the preset folders, builds the preset managers
        (which load the default preset), fills the process-wide "MIDI Programs" list once,
        recalls the default frozen set and calls initParams last. The plug-in entry point
        calls it, once. */
    void initialisePresetLibrary();

    /** The extension of preset and MIDI-map files. */
    static constexpr const char* presetExtension = ".qzpreset";

    //==============================================================================
    const juce::String getName() const override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlockBypassed;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return true; }

    // The host's programs are the preset files: user, then factory, then designer presets.
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}

    /** The whole instance for the host's project: editor size, MIDI settings, instance
        preferences, frozen set and both preset managers' pieces and current presets. */
    void getStateInformation (juce::MemoryBlock&) override;
    /** Restores what getStateInformation wrote, with processing suspended, on the calling
        thread; notices to the editor go to the message thread. Off the message thread it
        returns once the message thread has applied the steps handed to it (or after a bound
        when that thread does not answer). Rejected bytes change nothing. */
    void setStateInformation (const void*, int) override;
    /** The root a restore applies (see setStateInformation), or null for bytes it rejects. The
        attribute names and tags no reader of the state reads reach JUCE's parser as one
        placeholder (see XmlNamesRead), so they never join its process-wide pool of names. */
    std::unique_ptr<juce::XmlElement> parseState (const void* data, int sizeInBytes) const;

    HostPrograms* getHostPrograms() const noexcept { return hostPrograms.get(); }

    /** Held while the whole state is written or applied: a host may save or restore its
        project on its own thread while the editor loads a preset on the message thread. */
    juce::CriticalSection& getStateLock() noexcept { return stateLock; }

    /** What a preset manager of this processor's state uses of it: the state lock, the
        parameter tree, the undo manager, the state root tag and the preset root element. */
    ProcessorStateAccess getStateAccess();

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    int getNumParameters() override;
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;
    const juce::String getParameterName (int) override;
    float getParameter (int) override;
    const juce::String getParameterText (int) override;
    int getParameterNumSteps (int) override;
    float getParameterDefaultValue (int) override;
    juce::String getParameterLabel (int) const override;
    void setParameter (int, float) override;
    bool isParameterAutomatable (int) const override;
    bool isMetaParameter (int) const override;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    //==============================================================================
    virtual void initParams() {}
    virtual void processAudioBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;
    virtual void processMidi (juce::MidiBuffer& midi);
    virtual int getCopyrightYear() const = 0;
    virtual juce::String getVersionText() const;
    virtual juce::String getCreditsText() const;
    virtual juce::PropertiesFile::Options getSettingsFileOptions() const;
    /** A new root element of a preset file: the state root tag with "company" and "version".
        The file being written is passed for products that need it. */
    virtual std::unique_ptr<juce::XmlElement> createPresetRootElement (const juce::File& file) const;
    /** A framework parameter's value changed. */
    virtual void paramChanged (Param&) = 0;

    void paramValueChanged (Param& param, int, double, double) override { paramChanged (param); }
    void paramFrozenChanged (Param&, bool) override {}

    //==============================================================================
    static juce::String getVersionString() { return "1.1.4"; }

    /** The product name without " ", "_", "-" and ":": root tag of the state and of presets. */
    juce::String getStateRootTag() const;

    /** The maker and product folder name below the platform's data folders. */
    juce::String getMakerAndProductFolder() const;

    void setMidiEnabled (bool);
    void setMidiProgramChangeEnabled (bool);
    void setMidiChannel (int);
    bool isMidiEnabled() const noexcept { return midiEnabled.load(); }
    bool isMidiProgramChangeEnabled() const noexcept { return programChangeEnabled.load(); }
    int getMidiChannel() const noexcept { return midiChannel.load(); }

    /** The "MIDImapping" piece: controller numbers of parameters. */
    ParamsMidiMapper& getMidiMapper() noexcept { return *midiMapper; }
    /** Control changes, MIDI learn and program changes on their way to the message thread. */
    MidiControlDispatcher& getMidiControl() noexcept final { return *midiControl; }
    /** Null until the product creates it. */
    ParamsRandomizer* getRandomizer() const noexcept { return randomizer.get(); }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }
    using juce::AudioProcessor::addListener;
    using juce::AudioProcessor::removeListener;

    /** The instance's one message-thread tick: notices from other threads and everything the
        editor polls run on it. */
    InstanceTick& getTick() noexcept { return instanceTick; }

    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }
    /** Undo and redo as the user asks for them, and the history's end at a restore: what an
        undo, a redo or a restore changes never becomes a step of its own. */
    UndoHistory& getUndoHistory() noexcept { return undoHistory; }
    PluginSettings& getSettings() noexcept { return *settings; }
    ParamSet& getParamSet() noexcept { return paramSet; }
    ProcessorParamsSet& getProcessorParamsSet() noexcept { return *processorParams; }
    PreferencesStateManager& getInstancePrefs() noexcept { return *instancePrefs; }
    /** Null until initialisePresetLibrary has run. */
    FrozenPresetStateManager* getFrozenParams() const noexcept { return frozenParams.get(); }
    /** The preset library; null until initialisePresetLibrary has run. */
    PresetFileManager* getPresetManager() const noexcept { return presetManager.get(); }
    /** The MIDI-map presets; null until initialisePresetLibrary has run with a MIDI map. */
    PresetFileManager* getMidiMapManager() const noexcept { return midiMapManager.get(); }
    /** The A/B states of the preset library; null until initialisePresetLibrary has run. */
    ABStateSlots* getABStates() const noexcept { return abStates.get(); }
    MidiProgramsCache& getMidiPrograms() noexcept { return *midiPrograms; }
    juce::int64 getConstructionTime() const noexcept { return constructionTime; }

    int getEditorWidth() const noexcept { return editorWidth; }
    int getEditorHeight() const noexcept { return editorHeight; }
    void setEditorSize (int width, int height) noexcept { editorWidth = width; editorHeight = height; }

    static constexpr const char* internalParamId = corvel::internalParamId;

    /** Creates the hidden state-change parameter "internalParam". */
    juce::RangedAudioParameter* createAndAddInternalParam (int versionHint);
    juce::RangedAudioParameter* getInternalParam() const noexcept { return internalParam; }

    /** Moves the hidden parameter inside one gesture so the host marks the project as changed
        after an edit that is not a parameter change. The move itself is no edit: on the message
        thread the tree's state takes it unrecorded, so it never becomes an undo step. */
    void notifyHostOfStateChange();

    /** Samples from the start of the host's block to the piece of it being processed now,
        when the product cuts long host blocks into pieces: what reads the host's position
        moves it on by this much. Audio thread. */
    int getHostBlockOffset() const noexcept { return hostBlockOffset; }

    /** What the play head reported for the host's block being processed, when the product read
        it once for the whole block; null otherwise, and then readers ask the play head. Saves
        every synced source a call into the host's wrapper each piece. Audio thread. */
    const juce::Optional<juce::AudioPlayHead::PositionInfo>* getHostBlockPosition() const noexcept
    {
        return hostBlockPosition;
    }

protected:
    /** The product sets it before each piece of a host block and back to 0 after the last. */
    void setHostBlockOffset (int samples) noexcept { hostBlockOffset = samples; }
    /** The product sets it once it has read the play head for a host block, and back to null after. */
    void setHostBlockPosition (const juce::Optional<juce::AudioPlayHead::PositionInfo>* position) noexcept
    {
        hostBlockPosition = position;
    }

    /** The product's destructor calls it first, before any of its pieces goes:
        - the preset lists are taken back from their checks, which read on the process's shared
          thread: nothing of them reaches the lists afterwards, and no read is waited for;
        - the message thread is kept out of this processor's callbacks until its last member is
          gone, when it is destroyed on another thread (JUCE's LV2 wrapper deletes it on the
          host's thread while the plug-in's own message thread runs the tree's flush timer);
          nothing happens on the message thread.
        The base's destructor calls it too, for a product that does not. */
    void beginDestruction();

    /** A lock on the message thread when the caller is another thread with a message thread
        running, else null. */
    static std::unique_ptr<juce::MessageManagerLock> lockMessageThreadFromElsewhere();

    // Declared first, so released last: after every member below has been destroyed.
    std::unique_ptr<juce::MessageManagerLock> destructionLock;
    // Next, so it outlives every member that takes it.
    juce::CriticalSection stateLock;
    // Made before the tree and held until its state exists: a host may build the processor on
    // its own thread while the plug-in's message thread runs the tree's flush timer, which
    // walks the tree's parameter table as the product adds to it.
    std::unique_ptr<juce::MessageManagerLock> constructionLock = lockMessageThreadFromElsewhere();
    // Before every member that registers with it, so it outlives them all.
    InstanceTick instanceTick { InstanceTick::processorRestIntervalMs };
    // Declared before the tree: the tree is bound to it.
    juce::UndoManager undoManager { 30000, 30 };
    juce::AudioProcessorValueTreeState parameters;
    UndoHistory undoHistory { *this };
    ParamSet paramSet { instanceTick };
    std::unique_ptr<ProcessorParamsSet> processorParams;
    std::unique_ptr<PluginSettings> settings;
    std::unique_ptr<FrozenPresetStateManager> frozenParams;
    std::unique_ptr<PreferencesStateManager> instancePrefs;
    std::unique_ptr<ParamsMidiMapper> midiMapper;
    std::unique_ptr<ParamsRandomizer> randomizer;
    juce::RangedAudioParameter* internalParam = nullptr;
    juce::SharedResourcePointer<MidiProgramsCache> midiPrograms;
    MessageThreadListenerList<Listener> listeners;
    // After the MIDI Programs list and the map, which it reads.
    std::unique_ptr<MidiControlDispatcher> midiControl;
    // Declared after every piece: the managers go first and unregister from live pieces.
    std::unique_ptr<PresetFileManager> presetManager;
    std::unique_ptr<PresetFileManager> midiMapManager;
    std::unique_ptr<ABStateSlots> abStates;
    std::unique_ptr<HostPrograms> hostPrograms;

private:
    void fillMidiPrograms (const juce::File& userPresetsFolder);
    /** The names a restore reads: the root's own, the instance preferences', the frozen set's
        and both preset managers' (their pieces, and which preset the state had). */
    XmlNamesRead stateNamesRead() const;
    /** The "lastPreset" element of each manager in a saved state (null for none). */
    struct LastPresets
    {
        const juce::XmlElement* presets = nullptr;
        const juce::XmlElement* midiMaps = nullptr;
    };

    LastPresets findLastPresets (const juce::XmlElement& root) const;
    /** Under the state lock, with what each manager's prepareRestore read of the state's presets. */
    void applyState (juce::XmlElement& root, std::optional<CurrentPreset::PreparedRestore> presets,
                     std::optional<CurrentPreset::PreparedRestore> midiMaps);
    /** Off the message thread: lets it finish what the restore handed it, up to a bound. */
    void waitForDeferredRestoreSteps();
    static constexpr int deferredRestoreTimeoutMs = 500;
    juce::File getSettingsFilePath (const juce::PropertiesFile::Options&) const;
    juce::RangedAudioParameter* getTreeParameter (int index) const;

    std::atomic<int> editorWidth { -1 }, editorHeight { -1 };
    int hostBlockOffset = 0;  // audio thread's
    const juce::Optional<juce::AudioPlayHead::PositionInfo>* hostBlockPosition = nullptr;  // audio thread's
    // Under stateLock: processing resumes when the last of overlapping restores has ended.
    int restoresInProgress = 0;
    // Read by the audio thread.
    std::atomic<int> midiChannel { 0 };
    std::atomic<bool> midiEnabled { false };
    std::atomic<bool> programChangeEnabled { false };
    const juce::int64 constructionTime;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};

/** Creates a plug-in instance the way the plug-in entry point does: construction, then the
    framework's set-up. */
template <typename ProcessorType>
std::unique_ptr<ProcessorType> createPluginInstance()
{
    auto p = std::make_unique<ProcessorType>();
    p->initialisePresetLibrary();
    return p;
}
}
