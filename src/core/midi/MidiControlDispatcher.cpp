#include "core/midi/MidiControlDispatcher.h"
#include "core/params/ParamSet.h"
#include "core/params/TreeParameter.h"
#include "core/PluginProcessor.h"

#include <algorithm>

namespace corvel
{
bool MidiControlDispatcher::Table::storeValue (int controller, int value) const noexcept
{
    for (auto i = first[(size_t) controller]; i < first[(size_t) controller + 1]; ++i)
    {
        auto& target = targets[(size_t) i];
        target.pendingValue.store (value);

        if (! target.settableOnAudioThread)
            continue;

        auto* parameter = target.treeParameter;
        parameter->setValue ((float) value / 127.0f);
        const auto realValue = parameter->convertFrom0to1 (parameter->getValue());

        for (auto* listener : target.audioThreadListeners)
            listener->parameterChanged (target.paramID, realValue);
    }

    return first[(size_t) controller] < first[(size_t) controller + 1];
}

MidiControlDispatcher::MidiControlDispatcher (juce::AudioProcessor& p, ParamSet& framework,
                                              ParamsMidiMapper& m, MidiProgramsCache& list, InstanceTick& t)
    : processor (p), frameworkParams (framework), mapper (m), programs (list), tick (t),
      registration (t, [this] { return applyOnTick(); })
{
    publish (std::make_unique<Table> (0));
    mapper.addListener (static_cast<ParamsMidiMapper::Listener*> (this));
}

MidiControlDispatcher::~MidiControlDispatcher()
{
    registration.reset();
    mapper.removeListener (static_cast<ParamsMidiMapper::Listener*> (this));

    // Audio has stopped by now: nothing reads the tables any more.
    delete published.exchange (nullptr);
    const juce::ScopedLock sl (retiredLock);
    retired.clear();
}

//==============================================================================
const MidiControlDispatcher::Table* MidiControlDispatcher::acquireTable() noexcept
{
    // Announce the table before trusting it: a table replaced after the announcement is seen
    // as in use by the message thread and kept.
    auto* table = published.load();

    for (;;)
    {
        tableInUse.store (table);
        auto* again = published.load();

        if (again == table)
            return table;

        table = again;
    }
}

void MidiControlDispatcher::processMidi (const juce::MidiBuffer& midi, int channel, bool programChangeEnabled) noexcept
{
    const auto* table = acquireTable();
    const auto isLearning = learning.load();
    bool leftSomething = false;

    for (const auto event : midi)
    {
        if (event.numBytes < 2)
            continue;

        const auto status = event.data[0];
        const auto kind = status & 0xf0;

        if (kind == 0xb0 && event.numBytes >= 3)
        {
            if (channel != 0 && channel != (status & 0x0f) + 1)
                continue;

            const int controller = event.data[1] & 0x7f;
            const int value = event.data[2] & 0x7f;

            if (isLearning)
            {
                pendingLearn.store (controller * 128 + value);
                leftSomething = true;
            }

            leftSomething = table->storeValue (controller, value) || leftSomething;
        }
        else if (kind == 0xc0 && programChangeEnabled)
        {
            // Only the number crosses threads; the message thread finds the file.
            pendingProgram.store (event.data[1] & 0x7f);
            leftSomething = true;
        }
    }

    tableInUse.store (nullptr);

    if (leftSomething)
        registration.requestTickFromAudioThread();
}

//==============================================================================
void MidiControlDispatcher::applyPendingChanges()
{
    applyLearnedController();
    reclaimRetiredTables();

    if (auto* table = published.load())
        applyTargets (*table);

    applyProgramChange();
}

bool MidiControlDispatcher::applyOnTick()
{
    applyPendingChanges();

    const juce::ScopedLock sl (retiredLock);
    return ! retired.empty();
}

void MidiControlDispatcher::applyTargets (Table& table)
{
    for (auto& target : table.targets)
    {
        const auto value = target.pendingValue.exchange (-1);

        if (value < 0)
            continue;

        if (auto* p = target.treeParameter)
        {
            // A value set on the audio thread is the one to tell: a later change of it (the
            // host's, the editor's) has told everyone itself.
            p->beginChangeGesture();
            p->setValueNotifyingHost (target.settableOnAudioThread ? p->getValue() : (float) value / 127.0f);
            p->endChangeGesture();
        }
        else if (auto* fp = target.frameworkParameter)
        {
            fp->setValueFromController (value, Param::midiController);
        }
    }
}

void MidiControlDispatcher::applyLearnedController()
{
    const auto learned = pendingLearn.exchange (-1);

    if (learned < 0 || learnTarget.isEmpty())
        return;

    const auto controller = learned / 128;
    mapper.mapController (controller, learnTarget);

    // The control change that taught the controller also moves its new parameter.
    if (auto* table = published.load())
        table->storeValue (controller, learned % 128);
}

void MidiControlDispatcher::applyProgramChange()
{
    const auto program = pendingProgram.exchange (-1);

    if (program < 0 || programLoader == nullptr)
        return;

    juce::String path;
    const juce::XmlElement* document = nullptr;

    {
        const juce::ScopedLock sl (programs.lock);

        if (program < programs.paths.size())
        {
            path = programs.paths[program];
            document = programs.documentsByPath[path];
        }
    }

    if (document != nullptr)
        programLoader (program, path, *document);
}

void MidiControlDispatcher::setLearnTarget (const juce::String& paramID)
{
    learnTarget = paramID;
    pendingLearn.store (-1);
    learning.store (paramID.isNotEmpty());
}

//==============================================================================
std::unique_ptr<MidiControlDispatcher::Table> MidiControlDispatcher::buildTable() const
{
    struct Found { juce::RangedAudioParameter* tree; Param* framework; };
    std::vector<std::vector<Found>> byController (ParamsMidiMapper::numControllers);
    int count = 0;

    for (int c = 0; c < ParamsMidiMapper::numControllers; ++c)
    {
        for (auto& id : mapper.getParametersForController (c))
        {
            Found found { nullptr, nullptr };

            for (auto* candidate : processor.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (candidate); ranged != nullptr && ranged->getParameterID() == id)
                    found.tree = ranged;

            if (found.tree == nullptr)
                if (auto index = frameworkParams.indexOf (id); index >= 0)
                    found.framework = frameworkParams.getParam (index);

            // IDs that name no parameter are skipped.
            if (found.tree != nullptr || found.framework != nullptr)
            {
                byController[(size_t) c].push_back (found);
                ++count;
            }
        }
    }

    auto table = std::make_unique<Table> (count);
    int next = 0;

    for (size_t c = 0; c < byController.size(); ++c)
    {
        table->first[c] = next;

        for (auto& found : byController[c])
        {
            auto& target = table->targets[(size_t) next++];
            target.treeParameter = found.tree;
            target.frameworkParameter = found.framework;

            if (found.tree != nullptr)
            {
                target.settableOnAudioThread = dynamic_cast<TreeParameter*> (found.tree) != nullptr;
                target.paramID = found.tree->getParameterID();

                for (auto& [id, listener] : audioThreadListeners)
                    if (id == target.paramID)
                        target.audioThreadListeners.push_back (listener);
            }
        }
    }

    table->first[byController.size()] = next;
    return table;
}

void MidiControlDispatcher::addAudioThreadListener (juce::AudioProcessorValueTreeState& tree, const juce::String& paramID,
                                                    juce::AudioProcessorValueTreeState::Listener* listener)
{
    if (auto* owner = dynamic_cast<PluginProcessor*> (&tree.processor))
    {
        auto& dispatcher = owner->getMidiControl();
        dispatcher.audioThreadListeners.emplace_back (paramID, listener);
        dispatcher.rebuildTable();
    }
}

void MidiControlDispatcher::removeAudioThreadListener (juce::AudioProcessorValueTreeState& tree,
                                                       juce::AudioProcessorValueTreeState::Listener* listener)
{
    if (auto* owner = dynamic_cast<PluginProcessor*> (&tree.processor))
    {
        auto& dispatcher = owner->getMidiControl();
        auto& entries = dispatcher.audioThreadListeners;
        entries.erase (std::remove_if (entries.begin(), entries.end(), [listener] (auto& e) { return e.second == listener; }),
                       entries.end());
        dispatcher.rebuildTable();
    }
}

void MidiControlDispatcher::rebuildTable()
{
    publish (buildTable());
}

void MidiControlDispatcher::publish (std::unique_ptr<Table> table)
{
    auto* old = published.exchange (table.release());

    {
        const juce::ScopedLock sl (retiredLock);

        if (old != nullptr)
            retired.emplace_back (old);
    }

    if (tick.isMessageThread())
        reclaimRetiredTables();

    // A table the audio thread still reads is freed by a later tick.
    registration.requestTick();
}

void MidiControlDispatcher::reclaimRetiredTables()
{
    std::vector<std::unique_ptr<Table>> done;

    {
        const juce::ScopedLock sl (retiredLock);
        const auto* inUse = tableInUse.load();

        for (auto it = retired.begin(); it != retired.end();)
        {
            if (it->get() != inUse)
            {
                done.push_back (std::move (*it));
                it = retired.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }

    // Values the audio thread left in a replaced table still count.
    for (auto& table : done)
        applyTargets (*table);
}
}
