/*
 * Runs MIDI control across two threads. processMidi reads the table it acquires on the audio
 * thread and leaves three kinds of values: controller values in table slots, packed learn events,
 * and program numbers. When a table slot was filled, it asks for one tick per block. On the
 * message thread, applyPendingChanges maps a learned controller, frees retired tables, drains the
 * slots of the table still in use and of the newest, and then loads a program. Each mapping
 * change, and each engine listener added or removed, builds a new table from the mapper and the
 * processor's parameters and publishes it.
 */
#include "core/midi/MidiControlDispatcher.h"
#include "core/params/ParamSet.h"
#include "core/params/TreeParameter.h"
#include "core/ThreadRules.h"

#include <algorithm>

namespace corvel
{
// Walks targets[first[controller]] up to targets[first[controller + 1]], so controller must be
// below ParamsMidiMapper::numControllers. Every target gets the raw 0-127 value posted. Only
// TreeParameter targets are also set now, as value / 127; for example, 64 gives about 0.504.
// Returns whether the range held any target, which decides whether processMidi asks for a tick.
bool MidiControlDispatcher::Table::storeValue (int controller, int value) const noexcept
{
    for (auto i = first[(size_t) controller]; i < first[(size_t) controller + 1]; ++i)
    {
        auto& target = targets[(size_t) i];
        target.pendingValue.post (value);

        if (! target.settableOnAudioThread)
            continue;

        auto* parameter = target.treeParameter;
        parameter->setValue ((float) value / 127.0f);
        // Read back through getValue rather than taken from value, so the listeners hear the value
        // as the parameter stored it, converted to its own range.
        const auto realValue = parameter->convertFrom0to1 (parameter->getValue());

        for (auto* listener : target.audioThreadListeners)
            listener->parameterChanged (target.paramID, realValue);
    }

    return first[(size_t) controller] < first[(size_t) controller + 1];
}

MidiControlDispatcher::MidiControlDispatcher (juce::AudioProcessor& p, ParamSet& framework,
                                              ParamsMidiMapper& m, MidiProgramsCache& list, InstanceTick& t)
    : processor (p), frameworkParams (framework), mapper (m), programs (list), tick (t),
      registration (t, [this]
                    {
                        applyPendingChanges();
                        return false;
                    })
{
    // An empty table, with every first entry 0, is published before any mapping change, so
    // processMidi has a table to acquire from its first block.
    publish (std::make_unique<Table> (0));
    mapper.addListener (static_cast<ParamsMidiMapper::Listener*> (this));
}

MidiControlDispatcher::~MidiControlDispatcher()
{
    // The registration that drives applyPendingChanges is reset before the mapper listener is
    // removed and the tables it reads are cleared.
    registration.reset();
    mapper.removeListener (static_cast<ParamsMidiMapper::Listener*> (this));

    // Audio has stopped by now: nothing reads the tables any more.
    tables.clear();
}

//==============================================================================

void MidiControlDispatcher::processMidi (const juce::MidiBuffer& midi, int channel, bool programChangeEnabled) noexcept
{
    // The table acquired here is the one the message thread finds through getInUse until the next
    // block acquires another.
    const auto* table = tables.acquire();
    // Read once per block: a learn target set during a block takes effect from the next one.
    const auto isLearning = learning.load();
    bool leftSomething = false;

    for (const auto event : midi)
    {
        // Shorter events carry no controller or program number.
        if (event.numBytes < 2)
            continue;

        const auto status = event.data[0];
        const auto kind = status & 0xf0;

        // A control change has status 0xB0 to 0xBF and three bytes. Channels are 1-based, so
        // status 0xB3 is channel 4 and passes only when channel is 0 or 4. Program changes below
        // are taken whatever their channel.
        if (kind == 0xb0 && event.numBytes >= 3)
        {
            if (channel != 0 && channel != (status & 0x0f) + 1)
                continue;

            const int controller = event.data[1] & 0x7f;
            const int value = event.data[2] & 0x7f;

            // Both numbers are packed into one int: controller 7 with value 100 posts 996, which
            // applyLearnedController splits with / 128 and % 128.
            if (isLearning)
                pendingLearn.post (controller * 128 + value);

            // storeValue comes before the ||, so every event is stored even after an earlier one
            // already left something.
            leftSomething = table->storeValue (controller, value) || leftSomething;
        }
        else if (kind == 0xc0 && programChangeEnabled)
        {
            // Only the number crosses threads; the message thread finds the file.
            pendingProgram.post (event.data[1] & 0x7f);
        }
    }

    // One tick request per block, however many events matched.
    if (leftSomething)
        registration.requestTickFromAudioThread();
}

//==============================================================================
void MidiControlDispatcher::applyPendingChanges()
{
    jassert (threadrules::isMessageThread());

    // The learned controller comes first. mapController rebuilds and publishes the table, and its
    // teaching value is stored in the new table's slot, which applyTargets below drains in this
    // same call.
    applyLearnedController();
    tables.freeRetired();

    // The audio thread may still hold a table older than the newest, until its next block.
    auto* newest = tables.getPublished();

    // When the audio thread holds the newest table, that table is applied once, below.
    if (auto* inUse = tables.getInUse(); inUse != nullptr && inUse != newest)
        applyTargets (*inUse);

    if (newest != nullptr)
        applyTargets (*newest);

    applyProgramChange();
}

// Targets with nothing posted are skipped. A tree parameter is set inside one host gesture. A
// framework parameter is given the raw 0-127 value through setValueFromController.
void MidiControlDispatcher::applyTargets (Table& table)
{
    for (auto& target : table.targets)
    {
        const auto pending = target.pendingValue.take();

        if (! pending)
            continue;

        const auto value = *pending;

        if (auto* p = target.treeParameter)
        {
            // A value set on the audio thread is the one to tell: a later change of it (the
            // host's, the editor's) has told everyone itself.
            p->beginChangeGesture();
            // Otherwise the raw value is scaled here: 127 gives 1.0 and 0 gives 0.0.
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
    const auto learned = pendingLearn.take();

    // A learn target cleared after the audio thread posted drops the posted value.
    if (! learned || learnTarget.isEmpty())
        return;

    // For example, 996 gives controller 7 and value 100.
    const auto controller = *learned / 128;
    mapper.mapController (controller, learnTarget);

    // The control change that taught the controller also moves its new parameter.
    if (auto* table = tables.getPublished())
        table->storeValue (controller, *learned % 128);
}

void MidiControlDispatcher::applyProgramChange()
{
    const auto taken = pendingProgram.take();

    // Without a loader the number is still taken, so it is dropped rather than kept for later.
    if (! taken || programLoader == nullptr)
        return;

    const auto program = *taken;

    // Held while it is used: the list never changes once read.
    const auto list = programs.getPrograms();

    // When no list is read yet, or the number is at or past the list's end, nothing is loaded.
    // Program 0 is the first path.
    if (list == nullptr || program >= list->paths.size())
        return;

    programLoader (program, list->paths[program]);
}

void MidiControlDispatcher::setLearnTarget (const juce::String& paramID)
{
    jassert (threadrules::isMessageThread());

    learnTarget = paramID;
    // A controller posted for the previous target is discarded before learning switches. An empty
    // ID turns learning off for processMidi.
    pendingLearn.discard();
    learning.store (paramID.isNotEmpty());
}

//==============================================================================
std::unique_ptr<MidiControlDispatcher::Table> MidiControlDispatcher::buildTable() const
{
    // Two passes. The first gathers, per controller, every mapped ID that names a parameter and
    // counts them. The second lays the targets out contiguously, with first[c] as each
    // controller's start and the final entry as the total. For example, two targets on controller
    // 0 and one on controller 1 give first 0, 2, 3, 3 and so on.
    struct Found { juce::RangedAudioParameter* tree; Param* framework; };
    std::vector<std::vector<Found>> byController (ParamsMidiMapper::numControllers);
    int count = 0;

    for (int c = 0; c < ParamsMidiMapper::numControllers; ++c)
    {
        for (auto& id : mapper.getParametersForController (c))
        {
            Found found { nullptr, nullptr };

            // A tree parameter is preferred over a framework parameter with the same ID; among
            // tree parameters, the last one matching is kept.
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
                // Only a TreeParameter is set on the audio thread; any other tree parameter waits
                // for its slot to be applied on the message thread.
                target.settableOnAudioThread = dynamic_cast<TreeParameter*> (found.tree) != nullptr;
                target.paramID = found.tree->getParameterID();

                // The listeners are copied into the table, so the audio thread reads only the
                // table and never the vector the message thread edits.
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
    // The dispatcher is reached through the tree's processor, and the table is rebuilt at once, so
    // the next published table calls the listener.
    if (auto* owner = dynamic_cast<Owner*> (&tree.processor))
    {
        auto& dispatcher = owner->getMidiControl();
        dispatcher.audioThreadListeners.emplace_back (paramID, listener);
        dispatcher.rebuildTable();
    }
}

void MidiControlDispatcher::removeAudioThreadListener (juce::AudioProcessorValueTreeState& tree,
                                                       juce::AudioProcessorValueTreeState::Listener* listener)
{
    if (auto* owner = dynamic_cast<Owner*> (&tree.processor))
    {
        auto& dispatcher = owner->getMidiControl();
        auto& entries = dispatcher.audioThreadListeners;
        // Every entry holding that listener goes, whatever its parameter ID.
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
    // A table published before and never taken is retired at once; one the audio thread
    // holds, when it takes this one (it wakes the tick then).
    tables.publish (std::move (table));

    if (tick.isMessageThread())
        tables.freeRetired();

    // Off the message thread (while the processor is built), what was retired waits for a tick.
    registration.requestTick();
}
}
