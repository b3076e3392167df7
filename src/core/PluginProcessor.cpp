#include "core/PluginProcessor.h"
#include "core/ThreadRules.h"
#include "core/params/ParamsUtils.h"
#include "core/params/TreeParameter.h"
#include "core/params/TreeStateSync.h"
#include "core/platform/Platform.h"
#include "core/platform/Utf8Text.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetFolders.h"
#include "core/state/XmlChildren.h"

#include <cstring>

namespace corvel
{
PluginProcessor::PluginProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, &undoManager),
      constructionTime (juce::Time::currentTimeMillis())
{
    auto options = getSettingsFileOptions();
    settings = std::make_unique<PluginSettings> (*this, getSettingsFilePath (options), options);

    midiMapper = std::make_unique<ParamsMidiMapper> (*this, &paramSet);
    midiControl = std::make_unique<MidiControlDispatcher> (*this, paramSet, *midiMapper, *midiPrograms, instanceTick);
    instancePrefs = std::make_unique<PreferencesStateManager>();
    processorParams = std::make_unique<ProcessorParamsSet> (parameters, instanceTick, stateLock);
}

std::unique_ptr<juce::MessageManagerLock> PluginProcessor::lockMessageThreadFromElsewhere()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager != nullptr && ! messageManager->isThisTheMessageThread())
        return std::make_unique<juce::MessageManagerLock>();

    return nullptr;
}

void PluginProcessor::beginDestruction()
{
    for (auto* manager : { presetManager.get(), midiMapManager.get() })
        if (manager != nullptr)
            manager->stopChecking();

    if (destructionLock == nullptr)
        destructionLock = lockMessageThreadFromElsewhere();
}

PluginProcessor::~PluginProcessor()
{
    beginDestruction();

    listeners.detach();
    listeners.clear();
}

void PluginProcessor::initialisePresetLibrary()
{
    // The tree's state can only be created once every parameter exists.
    if (! parameters.state.isValid())
        parameters.state = juce::ValueTree (juce::Identifier (getStateRootTag()));

    constructionLock.reset();

    // Made here, not in the constructor: it lists every parameter, and the product creates
    // its parameters after the base constructor. Frozen flags travel in the plug-in state
    // only, so no preset manager knows this piece.
    frozenParams = std::make_unique<FrozenPresetStateManager> (*this, paramSet, *settings);
    processorParams->setFrozenSet (frozenParams.get());

    // System folders may not be writable: their creation may fail, the paths stay.
    const auto product = getName();
    const auto systemProduct = createFolderIfMissing (makerName, product);
    const auto userProduct = getUserProductFolder (makerName, product);
    const auto factoryRoot = createIfMissing (systemProduct.getChildFile ("presets"));
    const auto designersRoot = createIfMissing (systemProduct.getChildFile ("DesignersPresets"));
    const auto userRoot = getPresetsFolder (makerName, product);

    PresetStateManager& firstPiece = paramSet.size() > 0 ? static_cast<PresetStateManager&> (paramSet)
                                                          : static_cast<PresetStateManager&> (*processorParams);

    // Loads the default preset while "PARAMS" is its only piece: at start-up a default preset
    // sets parameter values only.
    presetManager = std::make_unique<PresetFileManager> (getStateAccess(), firstPiece, factoryRoot.getFullPathName(),
                                                         designersRoot.getFullPathName(), userRoot.getFullPathName(),
                                                         presetExtension, &settings->getFile());

    abStates = std::make_unique<ABStateSlots> (presetManager->getCurrentPreset());

    const auto midiFactoryRoot = createIfMissing (systemProduct.getChildFile ("midi"));
    const auto midiUserRoot = createIfMissing (userProduct.getChildFile ("midi"));

    if (midiMapper != nullptr)
        midiMapManager = std::make_unique<PresetFileManager> (getStateAccess(), *midiMapper,
                                                              midiFactoryRoot.getFullPathName(), juce::String(),
                                                              midiUserRoot.getFullPathName(), presetExtension,
                                                              &settings->getFile());

    hostPrograms = std::make_unique<HostPrograms> (presetManager->getRoots(), presetManager->getLists(),
                                                   presetManager->getCurrentPreset(), presetManager->getFileOperations(),
                                                   constructionTime);

    // A program change arrives as a number; the message thread found its file, which is read
    // again as any load reads it: the sound and the name are the file's as it is now.
    midiControl->setProgramLoader ([this] (int, const juce::String& path)
    {
        presetManager->getCurrentPreset().loadPresetFile (juce::File (path), nullptr, [this] (presetfile::Refusal why)
        {
            if (why == presetfile::Refusal::none)
                undoHistory.forgetAfterRestore();
        });
    });

    // A program the host chose replaces the sound as a restore does.
    hostPrograms->onProgramLoaded = [this] { undoHistory.forgetAfterRestore(); };

    // After the default preset, so parameters frozen by default take its values too.
    frozenParams->recallDefault();

    initParams();

    // Every piece is registered now: the lists are judged by all of them.
    presetManager->startChecking();
    fillMidiPrograms (presetManager->getRoots().user);

    if (midiMapManager != nullptr)
        midiMapManager->startChecking();

    // The sound an instance starts with is no undo step.
    undoHistory.forgetAfterRestore();
}

void PluginProcessor::fillMidiPrograms (const juce::File& userPresetsFolder)
{
    // Once per process; read on the shared thread by the pieces' rules, with every piece
    // registered (a program's document is applied whole), a program judged by the first.
    midiPrograms->fill (createIfMissing (userPresetsFolder.getChildFile ("MIDI Programs")),
                        presetManager->getChecker().getRules());
}

ProcessorStateAccess PluginProcessor::getStateAccess()
{
    return { stateLock, parameters, undoManager, getStateRootTag(),
             [this] (const juce::File& file) { return createPresetRootElement (file); } };
}

std::unique_ptr<juce::XmlElement> PluginProcessor::createPresetRootElement (const juce::File&) const
{
    auto root = std::make_unique<juce::XmlElement> (getStateRootTag());
    root->setAttribute ("company", makerName);
    root->setAttribute ("version", getVersionString());
    return root;
}

juce::PropertiesFile::Options PluginProcessor::getSettingsFileOptions() const
{
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.folderName = getMakerAndProductFolder();
    options.filenameSuffix = "settings";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 10;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File PluginProcessor::getSettingsFilePath (const juce::PropertiesFile::Options& options) const
{
    return platform::getUserSettingsFolder (options.folderName)
        .getChildFile (options.applicationName + "." + options.filenameSuffix);
}

juce::String PluginProcessor::getMakerAndProductFolder() const
{
    return juce::String (JucePlugin_Manufacturer) + "/" + JucePlugin_Name;
}

const juce::String PluginProcessor::getName() const
{
    return JucePlugin_Name;
}

juce::String PluginProcessor::getStateRootTag() const
{
    return getName().removeCharacters (" _-:");
}

//==============================================================================
void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Debug builds: what may not run on the audio thread checks this mark.
    const threadrules::AudioThreadScope processing;
    juce::ScopedNoDenormals noDenormals;

    if (midiEnabled)
        processMidi (midi);

    processAudioBlock (buffer, midi);
}

void PluginProcessor::processMidi (juce::MidiBuffer& midi)
{
    midiControl->processMidi (midi, midiChannel.load(), programChangeEnabled.load());
}


//==============================================================================
juce::String PluginProcessor::getVersionText() const
{
    return getName() + " - " + getWrapperTypeDescription (wrapperType) + " \n\nversion " + getVersionString();
}

juce::String PluginProcessor::getCreditsText() const
{
    return "Quenby audio team";
}

//==============================================================================
void PluginProcessor::setMidiEnabled (bool enabled)
{
    if (midiEnabled.exchange (enabled) != enabled)
        listeners.call ([this, enabled] (Listener& l) { l.midiEnabledChanged (*this, enabled); });
}

void PluginProcessor::setMidiProgramChangeEnabled (bool enabled)
{
    if (programChangeEnabled.exchange (enabled) != enabled)
        listeners.call ([this, enabled] (Listener& l) { l.midiProgramChangeEnabledChanged (*this, enabled); });
}

void PluginProcessor::setMidiChannel (int channel)
{
    if (midiChannel.exchange (channel) != channel)
        listeners.call ([this, channel] (Listener& l) { l.midiChannelChanged (*this, channel); });
}

//==============================================================================
juce::RangedAudioParameter* PluginProcessor::createAndAddInternalParam (int versionHint)
{
    using Attributes = juce::AudioProcessorValueTreeStateParameterAttributes;

    auto attributes = Attributes()
                          .withLabel ({})
                          .withAutomatable (false)
                          .withStringFromValueFunction ([] (float value, int) { return juce::String (value); })
                          .withValueFromStringFunction (qz::ParamsUtils::readTypedNumber (
                              parameters, "internalParam", [] (const juce::String& text) { return text.getFloatValue(); }));

    internalParam = parameters.createAndAddParameter (std::make_unique<TreeParameter> (
        juce::ParameterID { internalParamId, versionHint }, "--", juce::NormalisableRange<float> (0.0f, 100.0f), 0.0f, attributes));
    return internalParam;
}

void PluginProcessor::notifyHostOfStateChange()
{
    if (internalParam == nullptr)
        return;

    internalParam->beginChangeGesture();
    auto value = internalParam->getValue() + 0.1f;

    if (value > 1.0f)
        value -= 1.0f;

    internalParam->setValueNotifyingHost (value);
    internalParam->endChangeGesture();

    if (treestatesync::mayWriteNow())
        treestatesync::takeLiveValue (parameters, internalParamId);
}

//==============================================================================
// The host's project state. It holds the parameter tree and the preset managers' blocks
// (their pieces and current presets) for now; the other pieces join it as they are built.
int PluginProcessor::getNumPrograms()
{
    return hostPrograms != nullptr ? hostPrograms->getNumPrograms() : 0;
}

int PluginProcessor::getCurrentProgram()
{
    return hostPrograms != nullptr ? hostPrograms->getCurrentProgram() : 0;
}

void PluginProcessor::setCurrentProgram (int index)
{
    if (hostPrograms != nullptr)
        hostPrograms->setCurrentProgram (index);
}

const juce::String PluginProcessor::getProgramName (int index)
{
    return hostPrograms != nullptr ? hostPrograms->getProgramName (index) : juce::String();
}

// JUCE's binary wrapper of a state's text (AudioProcessor::copyXmlToBinary's): this number,
// the text's length, the text and a NUL.
static constexpr int xmlStateMagicNumber = 0x21324356;

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement root (getStateRootTag());

    {
        const juce::ScopedLock sl (stateLock);
        root.setAttribute ("pluginEditorWidth", editorWidth.load());
        root.setAttribute ("pluginEditorHeight", editorHeight.load());
        root.setAttribute ("isMidiEnabled", isMidiEnabled() ? 1 : 0);
        root.setAttribute ("isMidiProgramChangeEnabled", isMidiProgramChangeEnabled() ? 1 : 0);
        root.setAttribute ("ccMidiChan", getMidiChannel());

        instancePrefs->appendStateTo (root);

        if (frozenParams != nullptr)
            frozenParams->appendStateTo (root);

        if (presetManager != nullptr)
            presetManager->getCurrentPreset().getStateXml (root);

        if (midiMapManager != nullptr)
            midiMapManager->getCurrentPreset().getStateXml (root);
    }

    // Written as JUCE writes it, characters beyond ASCII aside (see presetfile::textOf).
    const auto text = presetfile::textOf (root, juce::XmlElement::TextFormat().singleLine());
    juce::MemoryOutputStream out (destData, false);
    out.writeInt (xmlStateMagicNumber);
    out.writeInt ((int) text.getSize());
    out << text;
    out.writeByte (0);

    // A host keeps whatever it is given: what the restore would refuse is told at least.
    if (presetfile::checkReadableBytes (text) != presetfile::Refusal::none)
        juce::Logger::writeToLog ("The plug-in's state would not restore (" + juce::String ((juce::int64) text.getSize())
                                  + " bytes): it is too large, or a text in it too long for the parser to read quickly.");
}

std::unique_ptr<juce::XmlElement> PluginProcessor::parseState (const void* data, int sizeInBytes) const
{
    // JUCE's binary wrapper: magic number, length, then the text. A state is capped like a
    // preset file: ours are a few tens of kilobytes.
    if (data == nullptr || sizeInBytes <= 8 || (juce::int64) sizeInBytes - 8 > presetfile::maxFileBytes)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != (juce::uint32) xmlStateMagicNumber)
        return {};

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (storedLength <= 0)
        return {};

    // The text ends at its terminating zero. Broken UTF-8 is refused: a juce::String holding it
    // makes every later reader run past the end of the text.
    const auto* text = bytes + 8;
    const auto length = (int) ::strnlen (text, (size_t) juce::jmin (sizeInBytes - 8, storedLength));

    const auto checked = utf8::toString (text, (size_t) length);

    if (! checked.has_value())
        return {};

    const auto names = stateNamesRead();
    auto root = presetfile::parseText (*checked, nullptr, &names);

    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (getStateRootTag()))
        return {};

    return root;
}

XmlNamesRead PluginProcessor::stateNamesRead() const
{
    XmlNamesRead names;
    names.addTag (getStateRootTag());
    // What applyState reads on the root itself.
    names.add ({ "pluginEditorWidth", "pluginEditorHeight", "isMidiEnabled", "isMidiProgramChangeEnabled", "ccMidiChan" });

    for (auto* piece : std::initializer_list<const PresetStateManager*> { instancePrefs.get(), frozenParams.get() })
    {
        if (piece != nullptr)
        {
            names.addTag (piece->getId());
            piece->addNamesRead (names);
        }
    }

    for (auto* manager : { presetManager.get(), midiMapManager.get() })
        if (manager != nullptr)
            manager->getChecker().addNamesRead (names);

    return names;
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto root = parseState (data, sizeInBytes);

    if (root == nullptr)
        return;

    // The presets the state names are read first: no file is read under the state lock.
    const auto lastPresets = findLastPresets (*root);
    std::optional<CurrentPreset::PreparedRestore> presets, midiMaps;

    if (presetManager != nullptr)
        presets = presetManager->getCurrentPreset().prepareRestore (*root, lastPresets.presets);

    if (midiMapManager != nullptr)
        midiMaps = midiMapManager->getCurrentPreset().prepareRestore (*root, lastPresets.midiMaps);

    // Applied at once on the host's thread, with no block running meanwhile; the pieces
    // and managers hand their notices to the message thread themselves.
    {
        const juce::ScopedLock sl (stateLock);
        ++restoresInProgress;
        suspendProcessing (true);
        applyState (*root, std::move (presets), std::move (midiMaps));
        // Before the wait below: off the message thread it is one of the steps waited for.
        undoHistory.forgetAfterRestore();
    }

    // Outside the state lock: what the restore queued on the message thread takes it.
    waitForDeferredRestoreSteps();

    const juce::ScopedLock sl (stateLock);

    if (--restoresInProgress == 0)
        suspendProcessing (false);
}

void PluginProcessor::waitForDeferredRestoreSteps()
{
    // Pieces restored off the message thread finish there (the modulation connections). On
    // Linux JUCE's LV2 and VST3 wrappers run a message thread of their own, so every host
    // restores off it, and a block right after the restore would still run the previous
    // connections. The message thread takes its queue in order: once a message posted now
    // has run, so has every step the restore handed it. Bounded, for a host whose message
    // thread waits on this one; the steps then still apply, only later.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || messageManager->isThisTheMessageThread()
        || messageManager->currentThreadHasLockedMessageManager())
        return;

    auto done = std::make_shared<juce::WaitableEvent>();

    if (juce::MessageManager::callAsync ([done] { done->signal(); }))
        done->wait (deferredRestoreTimeoutMs);
}

PluginProcessor::LastPresets PluginProcessor::findLastPresets (const juce::XmlElement& root) const
{
    // Each manager takes its own "lastPreset": the presets manager's stands before the
    // MIDI-map element, the MIDI-map manager's after it.
    const auto* midiMapElement = midiMapper != nullptr ? firstChildTagged (root, midiMapper->getId()) : nullptr;

    LastPresets found;
    auto afterMidiMap = false;

    for (auto* child : root.getChildIterator())
    {
        if (child == midiMapElement)
            afterMidiMap = true;
        else if (child->getTagName().equalsIgnoreCase ("lastPreset"))
        {
            if (! afterMidiMap && found.presets == nullptr)
                found.presets = child;
            else if (afterMidiMap && found.midiMaps == nullptr)
                found.midiMaps = child;
        }
    }

    return found;
}

void PluginProcessor::applyState (juce::XmlElement& root, std::optional<CurrentPreset::PreparedRestore> presets,
                                  std::optional<CurrentPreset::PreparedRestore> midiMaps)
{
    editorWidth = root.getIntAttribute ("pluginEditorWidth", -1);
    editorHeight = root.getIntAttribute ("pluginEditorHeight", -1);
    setMidiEnabled (root.getIntAttribute ("isMidiEnabled", 0) != 0);
    setMidiProgramChangeEnabled (root.getIntAttribute ("isMidiProgramChangeEnabled", 0) != 0);
    setMidiChannel (juce::jlimit (0, 16, root.getIntAttribute ("ccMidiChan", 0)));

    // Every value in the state applies, frozen or not; the state's own frozen set comes last.
    if (frozenParams != nullptr)
        frozenParams->clearAll();

    if (presetManager != nullptr && presets.has_value())
        presetManager->getCurrentPreset().restoreState (root, std::move (*presets));

    if (midiMapManager != nullptr && midiMaps.has_value())
        midiMapManager->getCurrentPreset().restoreState (root, std::move (*midiMaps));

    instancePrefs->restoreStateFrom (root);

    if (frozenParams != nullptr)
        frozenParams->restoreStateFrom (root);

    if (hostPrograms != nullptr)
        hostPrograms->refresh();
}

//==============================================================================
juce::RangedAudioParameter* PluginProcessor::getTreeParameter (int index) const
{
    auto& list = getParameters();
    return juce::isPositiveAndBelow (index, list.size()) ? dynamic_cast<juce::RangedAudioParameter*> (list[index]) : nullptr;
}

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
int PluginProcessor::getNumParameters() { return getParameters().size(); }

const juce::String PluginProcessor::getParameterName (int index)
{
    auto* p = getTreeParameter (index);
    return p != nullptr ? p->getName (512) : juce::String();
}

float PluginProcessor::getParameter (int index)
{
    auto* p = getTreeParameter (index);
    return p != nullptr ? p->getValue() : 0.0f;
}

const juce::String PluginProcessor::getParameterText (int index)
{
    auto* p = getTreeParameter (index);
    return p != nullptr ? p->getCurrentValueAsText() : juce::String();
}

int PluginProcessor::getParameterNumSteps (int index)
{
    auto* p = getTreeParameter (index);
    return p != nullptr ? p->getNumSteps() : juce::AudioProcessor::getDefaultNumParameterSteps();
}

float PluginProcessor::getParameterDefaultValue (int index)
{
    auto* p = getTreeParameter (index);
    return p != nullptr ? p->getDefaultValue() : 0.0f;
}

juce::String PluginProcessor::getParameterLabel (int index) const
{
    auto* p = getTreeParameter (index);
    return p != nullptr ? p->getLabel() : juce::String();
}

void PluginProcessor::setParameter (int index, float value)
{
    if (auto* p = getTreeParameter (index))
        p->setValue (value);
}

bool PluginProcessor::isParameterAutomatable (int index) const
{
    auto* p = getTreeParameter (index);
    return p != nullptr && p->isAutomatable();
}

bool PluginProcessor::isMetaParameter (int index) const
{
    auto* p = getTreeParameter (index);
    return p != nullptr && p->isMetaParameter();
}
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}
