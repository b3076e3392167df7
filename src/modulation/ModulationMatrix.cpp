#include "modulation/ModulationMatrix.h"

#include "core/state/XmlAttributes.h"
#include "core/state/XmlChildren.h"
#include "core/ThreadRules.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <set>

#include <cmath>
#include <utility>

namespace qz
{
namespace
{
bool isEmptyRow (const juce::ValueTree& child)
{
    return child[ModulationIds::source].toString().isEmpty()
        && child[ModulationIds::destination].toString().isEmpty();
}

/** Replaces every property of a child by the given ones, in their order. */
void replaceProperties (juce::ValueTree& child, const juce::NamedValueSet& properties)
{
    for (int i = child.getNumProperties(); --i >= 0;)
    {
        const auto name = child.getPropertyName (i);

        if (! properties.contains (name))
            child.removeProperty (name, nullptr);
    }

    for (const auto& property : properties)
        child.setProperty (property.name, property.value, nullptr);
}

juce::NamedValueSet propertiesOf (const juce::ValueTree& child)
{
    juce::NamedValueSet properties;

    for (int i = 0; i < child.getNumProperties(); ++i)
        properties.set (child.getPropertyName (i), child[child.getPropertyName (i)]);

    return properties;
}

// A ValueTree holds no text: JUCE asserts on a text element and makes an invalid tree of it.
void removeTextElements (juce::XmlElement& element)
{
    element.deleteAllTextElements();

    for (auto* child : element.getChildIterator())
        removeTextElements (*child);
}

/** The attributes a connection has: the only ones a load reads. */
const std::array<juce::Identifier, 8>& connectionAttributes()
{
    static const std::array<juce::Identifier, 8> known { ModulationIds::slot, ModulationIds::source, ModulationIds::destination,
                                                         ModulationIds::depth, ModulationIds::panning, ModulationIds::bipolar,
                                                         ModulationIds::active, ModulationIds::uuid };
    return known;
}

/** A connection's element with only the attributes a connection has, read in one pass: a
    damaged one may hold any number of others. */
juce::XmlElement* copyConnection (const juce::XmlElement& child)
{
    const auto& known = connectionAttributes();
    auto* copy = new juce::XmlElement (child.getTagName());

    corvel::forEachAttribute (child, [copy, &known] (const juce::String& name, const juce::String& value)
    {
        // The first of each, as a lookup by name would find it.
        const auto isKnown = std::any_of (known.begin(), known.end(), [&] (const juce::Identifier& id) { return id.toString() == name; });

        if (isKnown && ! copy->hasAttribute (name))
            copy->setAttribute (name, value);
    });

    return copy;
}

/** The value of the element's first attribute of that name, read in one pass (see
    corvel::forEachAttribute); empty when it has none. */
juce::String firstAttribute (const juce::XmlElement& element, const char* name)
{
    juce::String found;
    bool seen = false;

    corvel::forEachAttribute (element, [&] (const juce::String& attribute, const juce::String& value)
    {
        if (! seen && attribute == name)
        {
            found = value;
            seen = true;
        }
    });

    return found;
}

/** A copy of a loaded list without the connections into a parameter that takes no modulation
    or does not exist (an unfinished row, with no parameter yet, stays), nor those that repeat
    the source and parameter of an earlier one, and of at most `cap` connections; what is left
    out is told in one line of the log. Copied element by element, so a huge list costs no more
    than one look at each connection and a copy of the part that is kept; attributes the list
    and its connections do not have are left out too. */
std::unique_ptr<juce::XmlElement> copyUsable (const juce::XmlElement& matrixElement,
                                              const std::map<std::string, ModulationDestination*>& destinations, int cap)
{
    auto copy = std::make_unique<juce::XmlElement> (matrixElement.getTagName());
    int count = 0, kept = 0, unmodulatable = 0, repeated = 0;
    std::set<std::pair<juce::String, juce::String>> pairs;

    for (const auto* child : matrixElement.getChildIterator())
    {
        if (child->isTextElement())
            continue;

        ++count;
        const auto destination = firstAttribute (*child, "destination");

        if (destination.isNotEmpty() && destinations.find (destination.toStdString()) == destinations.end())
            ++unmodulatable;
        else if (const auto source = firstAttribute (*child, "source");
                 source.isNotEmpty() && destination.isNotEmpty() && ! pairs.emplace (source, destination).second)
            ++repeated;
        else if (kept++ < cap)
            copy->addChildElement (copyConnection (*child));
    }

    if (unmodulatable > 0 || repeated > 0 || kept > cap)
        juce::Logger::writeToLog ("Modulations: a loaded list held " + juce::String (count) + " connections; "
                                  + juce::String (unmodulatable) + " into parameters that take no modulation or do not exist and "
                                  + juce::String (repeated) + " repeating the source and parameter of another were left out, and "
                                  + juce::String (juce::jmin (kept, cap)) + " of the rest kept (at most one per source and "
                                  "parameter pair)");

    return copy;
}

/** Depth and balance in a file must be finite and inside -1..1 before anything reads them. */
void sanitiseLoadedConnections (juce::XmlElement& matrixElement)
{
    removeTextElements (matrixElement);

    for (auto* connection : matrixElement.getChildIterator())
    {
        for (const auto* name : { "depth", "panning" })
        {
            if (! connection->hasAttribute (name))
                continue;

            const auto text = connection->getStringAttribute (name).trim();
            const auto value = text.getDoubleValue();
            const auto readable = text.containsOnly ("0123456789.-+eE") && std::isfinite (value);
            const auto clamped = readable ? juce::jlimit (-1.0, 1.0, value) : 0.0;

            if (! readable || clamped != value)
                connection->setAttribute (name, clamped);
        }
    }
}
}

//==============================================================================
/** Adds or removes one connection, found again by its "uuid" on undo and redo. */
class ModulationMatrix::ConnectionAction : public juce::UndoableAction
{
public:
    ConnectionAction (ModulationMatrix& m, bool adds, juce::NamedValueSet props, int childIndex)
        : matrix (m), isAdd (adds), properties (std::move (props)), index (childIndex),
          uuid (properties[ModulationIds::uuid].toString())
    {
    }

    bool perform() override
    {
        const juce::ScopedLock sl (matrix.getEditLock());
        return isAdd ? insert() : remove();
    }

    bool undo() override
    {
        const juce::ScopedLock sl (matrix.getEditLock());
        return isAdd ? remove() : insert();
    }

private:
    bool insert()
    {
        auto& matrixTree = matrix.getTree();

        if (! matrixTree.isValid() || matrix.findConnectionByUuid (uuid).isValid())
            return true;

        juce::ValueTree child (ModulationIds::connection);
        replaceProperties (child, properties);
        matrixTree.addChild (child, index < 0 ? -1 : juce::jmin (index, matrixTree.getNumChildren()), nullptr);
        matrix.sendStateChanged();
        return true;
    }

    bool remove()
    {
        auto child = matrix.findConnectionByUuid (uuid);

        // After a load replaced the tree the connection may be gone: nothing to do, and the
        // rest of the history stays usable.
        if (! child.isValid())
            return true;

        properties = propertiesOf (child);
        index = matrix.getTree().indexOf (child);
        matrix.getTree().removeChild (child, nullptr);
        matrix.sendStateChanged();
        return true;
    }

    ModulationMatrix& matrix;
    const bool isAdd;
    juce::NamedValueSet properties;
    int index;
    const juce::String uuid;
};

/** Sets properties of one connection, found by its "uuid"; a void value removes one. */
class ModulationMatrix::PropertyAction : public juce::UndoableAction
{
public:
    PropertyAction (ModulationMatrix& m, juce::String connectionUuid, juce::NamedValueSet newProps, juce::NamedValueSet oldProps)
        : matrix (m), uuid (std::move (connectionUuid)), newProperties (std::move (newProps)), oldProperties (std::move (oldProps))
    {
    }

    bool perform() override
    {
        const juce::ScopedLock sl (matrix.getEditLock());
        return apply (newProperties, oldProperties);
    }

    bool undo() override
    {
        const juce::ScopedLock sl (matrix.getEditLock());
        return apply (oldProperties, newProperties);
    }

    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override
    {
        // A drag of one control is many changes of one property: one undo step.
        auto* other = dynamic_cast<PropertyAction*> (next);

        if (other == nullptr || other->uuid != uuid || newProperties.size() != 1 || other->newProperties.size() != 1
            || ! other->newProperties.contains (newProperties.getName (0)))
            return nullptr;

        return new PropertyAction (matrix, uuid, other->newProperties, oldProperties);
    }

private:
    bool apply (const juce::NamedValueSet& values, const juce::NamedValueSet& others)
    {
        auto child = matrix.findConnectionByUuid (uuid);

        if (! child.isValid())
            return true;

        // Names only in the other set were absent here: remove them.
        for (const auto& p : others)
            if (! values.contains (p.name))
                child.removeProperty (p.name, nullptr);

        for (const auto& p : values)
        {
            if (p.value.isVoid())
                child.removeProperty (p.name, nullptr);
            else
                child.setProperty (p.name, p.value, nullptr);
        }

        return true;
    }

    ModulationMatrix& matrix;
    const juce::String uuid;
    juce::NamedValueSet newProperties, oldProperties;
};

//==============================================================================
ModulationMatrix::ModulationMatrix (juce::ValueTree& matrixTree, juce::UndoManager* um)
    : corvel::PresetStateManager ("Modulations", "Modulations"),
      arbor::ValueTreeObjectList<Modulation, juce::DummyCriticalSection> (matrixTree),
      undoManager (um),
      tree (&matrixTree)
{
    rebuildObjects();
}

ModulationMatrix::~ModulationMatrix()
{
    shuttingDown = true;
    collection.reset();
    cancelPendingUpdate();
    deleteAllObjects();

    // Processing has stopped for good: every list still out is ours to free.
    connectionLists.clear();
}

//==============================================================================
void ModulationMatrix::addSource (ModulationSource* source)
{
    jassert (source != nullptr);
    sources[source->name.toStdString()] = source;
    sourceNames.add (source->name);
    sourceDisplayNames.add (source->displayName);

    sourceList.clear();

    for (auto& entry : sources)
        sourceList.push_back (entry.second);

    modulatedSources.reserve (sourceList.size());
    plainSources.reserve (sourceList.size());
    skippedSources.reserve (sourceList.size());
    inputSources.reserve (sourceList.size());
    unreadSources.reserve (sourceList.size());

    for (auto* destination : destinationList)
        noteWhetherSourceReads (*source, *destination);
}

void ModulationMatrix::addDestination (ExtendedParamWithIDModulatable* parameter)
{
    jassert (parameter != nullptr);
    auto* destination = static_cast<ModulationDestination*> (parameter);
    destinations[destination->paramID.toStdString()] = destination;
    destinationIDs.add (destination->paramID);
    destinationNames.add (destination->destinationName);

    destinationList.clear();

    for (auto& entry : destinations)
        destinationList.push_back (entry.second);

    writtenDestinations.reserve (destinationList.size());
    previouslyWritten.reserve (destinationList.size());

    for (auto* source : sourceList)
        noteWhetherSourceReads (*source, *destination);
}

void ModulationMatrix::noteWhetherSourceReads (ModulationSource& source, ModulationDestination& destination)
{
    auto& buffer = destination.modulationBuffer;

    if (! buffer.hasBeenCleared())
    {
        // Already written: the question cannot be asked; taken as read, which only costs time.
        destination.readBySources = true;
        return;
    }

    const auto before = source.hasModulatedParameters();
    buffer.setNotClear();
    const auto after = source.hasModulatedParameters();
    buffer.clear();

    // A source that says so with nothing written cannot tell: every destination is taken as read.
    if (before || after)
        destination.readBySources = true;
}

ModulationSource* ModulationMatrix::getSourceByName (const char* utf8Name) const
{
    if (utf8Name == nullptr)
        return nullptr;

    const auto found = sources.find (utf8Name);
    return found != sources.end() ? found->second : nullptr;
}

ModulationDestination* ModulationMatrix::getDestinationByID (const juce::String& parameterID) const
{
    const auto found = destinations.find (parameterID.toStdString());
    return found != destinations.end() ? found->second : nullptr;
}

bool ModulationMatrix::findModulation (const juce::ValueTree& matrixTree, const juce::String& sourceName,
                                       const juce::String& parameterID)
{
    for (const auto& child : matrixTree)
        if (child[ModulationIds::source].toString() == sourceName
            && child[ModulationIds::destination].toString() == parameterID)
            return true;

    return false;
}

juce::ValueTree ModulationMatrix::findConnectionByUuid (const juce::String& uuid) const
{
    if (uuid.isEmpty())
        return {};

    for (const auto& child : *tree)
        if (child[ModulationIds::uuid].toString() == uuid)
            return child;

    return {};
}

void ModulationMatrix::perform (juce::UndoableAction* action, juce::UndoManager* undo)
{
    if (undo != nullptr)
    {
        undo->perform (action);
    }
    else
    {
        std::unique_ptr<juce::UndoableAction> owned (action);
        owned->perform();
    }
}

void ModulationMatrix::addModulation (const juce::String& sourceName, const juce::String& parameterID)
{
    jassert (corvel::threadrules::isMessageThread());

    const juce::ScopedLock sl (getEditLock());

    if (! tree->isValid() || findModulation (*tree, sourceName, parameterID))
        return;

    juce::NamedValueSet properties;
    properties.set (ModulationIds::source, sourceName);
    properties.set (ModulationIds::destination, parameterID);
    properties.set (ModulationIds::depth, 1.0);
    properties.set (ModulationIds::panning, 0.0);

    if (tree->getNumChildren() > 0)
    {
        auto last = tree->getChild (tree->getNumChildren() - 1);

        if (isEmptyRow (last))
        {
            // The row keeps its identity, so undo and redo can find it; everything else is
            // replaced, and "active" and "bipolar" read their defaults again.
            ensureUuid (last);
            properties.set (ModulationIds::uuid, last[ModulationIds::uuid]);
            perform (new PropertyAction (*this, last[ModulationIds::uuid].toString(), properties, propertiesOf (last)),
                     undoManager);
            return;
        }
    }

    properties.set (ModulationIds::uuid, juce::Uuid().toString());
    perform (new ConnectionAction (*this, true, properties, -1), undoManager);
}

juce::ValueTree ModulationMatrix::addEmptyConnection()
{
    jassert (corvel::threadrules::isMessageThread());

    const juce::ScopedLock sl (getEditLock());
    juce::NamedValueSet properties;
    const auto uuid = juce::Uuid().toString();
    properties.set (ModulationIds::uuid, uuid);
    perform (new ConnectionAction (*this, true, properties, -1), undoManager);
    return findConnectionByUuid (uuid);
}

void ModulationMatrix::setConnectionProperty (const juce::ValueTree& connection, const juce::Identifier& property,
                                              const juce::var& value, juce::UndoManager* undo)
{
    jassert (corvel::threadrules::isMessageThread());

    const juce::ScopedLock sl (getEditLock());

    if (! connection.isValid() || connection.getParent() != *tree || property == ModulationIds::uuid)
        return;

    auto child = connection;
    ensureUuid (child);

    juce::NamedValueSet newValue, oldValue;
    newValue.set (property, value);
    oldValue.set (property, child.hasProperty (property) ? child[property] : juce::var());
    perform (new PropertyAction (*this, child[ModulationIds::uuid].toString(), newValue, oldValue), undo);
}

void ModulationMatrix::removeConnection (const juce::ValueTree& connection)
{
    jassert (corvel::threadrules::isMessageThread());

    const juce::ScopedLock sl (getEditLock());

    if (! connection.isValid() || connection.getParent() != *tree)
        return;

    auto child = connection;
    ensureUuid (child);
    perform (new ConnectionAction (*this, false, propertiesOf (child), tree->indexOf (child)), undoManager);
}

void ModulationMatrix::ensureUuid (juce::ValueTree& child)
{
    if (! child.hasProperty (ModulationIds::uuid) || child[ModulationIds::uuid].toString().isEmpty())
        child.setProperty (ModulationIds::uuid, juce::Uuid().toString(), nullptr);
}

//==============================================================================
void ModulationMatrix::saveState (juce::XmlElement& element)
{
    const juce::ScopedLock treeLock (getEditLock());

    {
        // A state still waiting for the message thread is the current one.
        const juce::ScopedLock sl (pendingLock);

        if (pendingState != nullptr)
        {
            element.addChildElement (new juce::XmlElement (*pendingState));
            return;
        }
    }

    if (tree->isValid())
        element.addChildElement (tree->createXml().release());
}

void ModulationMatrix::addNamesRead (corvel::XmlNamesRead& names) const
{
    names.addTag (ModulationIds::matrix.toString());
    names.addTag (ModulationIds::connection.toString());

    for (auto& name : connectionAttributes())
        names.add (name.toString());
}

void ModulationMatrix::loadState (const juce::XmlElement& element)
{
    const auto* matrixElement = corvel::firstChildTagged (element, tree->getType().toString());

    if (matrixElement == nullptr)
        return;

    auto copy = copyUsable (*matrixElement, destinations, (int) (sources.size() * destinations.size()));
    sanitiseLoadedConnections (*copy);

    {
        const juce::ScopedLock sl (pendingLock);
        pendingState = std::move (copy);
    }

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        cancelPendingUpdate();
        handleAsyncUpdate();
    }
    else
    {
        triggerAsyncUpdate();
    }
}

void ModulationMatrix::handleAsyncUpdate()
{
    const juce::ScopedLock treeLock (getEditLock());
    juce::ValueTree loaded;
    const juce::XmlElement* applied = nullptr;

    {
        const juce::ScopedLock sl (pendingLock);

        if (pendingState == nullptr)
            return;

        loaded = juce::ValueTree::fromXml (*pendingState);
        applied = pendingState.get();
    }

    if (loaded.isValid())
    {
        {
            const juce::ScopedValueSetter<bool> loading (applyingLoadedState, true);
            tree->copyPropertiesAndChildrenFrom (loaded, nullptr);
        }

        loadListeners.call ([] (LoadListener& l) { l.loadedListApplied(); });
    }

    // The audio thread kept the old list while the load put the new one in place: one list
    // per load, not one per connection removed or added.
    publishConnectionList();

    // Keep a newer state that arrived meanwhile for the next update.
    const juce::ScopedLock sl (pendingLock);

    if (pendingState.get() == applied)
        pendingState.reset();
}

//==============================================================================
bool ModulationMatrix::isSuitableType (const juce::ValueTree& child) const
{
    return child.isValid() && child.hasType (ModulationIds::connection);
}

Modulation* ModulationMatrix::createNewObject (const juce::ValueTree& child)
{
    Modulation::Ptr connection = new Modulation (child, *this);

    auto childHandle = child;
    ensureUuid (childHandle);

    connection->state.addListener (connection.get());
    connection->refresh();

    {
        const juce::ScopedLock sl (connections.getLock());
        connection->prepare (blockSize, sampleRate);
        connections.add (connection);
    }

    if (! applyingLoadedState)  // a load publishes its whole list once, when it is in place
        publishConnectionList();

    return connection.get();
}

void ModulationMatrix::deleteObject (Modulation* connection)
{
    Modulation::Ptr keep (connection);

    {
        const juce::ScopedLock sl (connections.getLock());
        connections.removeObject (connection);
    }

    if (! applyingLoadedState)
        publishConnectionList();

    keep = nullptr;  // the last reference, if the audio thread holds none: freed here
}

void ModulationMatrix::objectOrderChanged() {}

void ModulationMatrix::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    if (! applyingLoadedState)
        sendStateChanged();
}

juce::ReferenceCountedArray<Modulation> ModulationMatrix::getConnections() const
{
    const juce::ScopedLock sl (connections.getLock());
    juce::ReferenceCountedArray<Modulation> copy;

    for (auto* connection : connections)
        copy.add (connection);

    return copy;
}

//==============================================================================
void ModulationMatrix::publishConnectionList()
{
    if (shuttingDown)
        return;

    collectRetiredLists();
    auto list = std::make_unique<ConnectionList>();

    {
        const juce::ScopedLock sl (connections.getLock());

        for (auto* connection : connections)
            list->items.push_back (connection);
    }

    list->deferred.reserve (list->items.size());

    // A list the audio thread never took is retired by the publish, and freed here at once.
    connectionLists.publish (std::move (list));
    collectRetiredLists();
}

void ModulationMatrix::setTick (corvel::InstanceTick& tick)
{
    collection = corvel::InstanceTick::Registration (tick, [this]
    {
        collectRetiredLists();
        return false;
    });
}

void ModulationMatrix::collectRetiredLists()
{
    jassert (corvel::threadrules::isMessageThread());
    connectionLists.freeRetired();
}

//==============================================================================
void ModulationMatrix::prepareToPlay (int newBlockSize, double newSampleRate)
{
    jassert (! corvel::threadrules::isAudioThread());

    int largest = 0;

    for (const auto& entry : destinations)
        largest = juce::jmax (largest, entry.second->maxLatency);

    {
        const juce::ScopedLock sl (connections.getLock());
        sampleRate = (float) newSampleRate;
        blockSize = juce::jmax (0, newBlockSize);
        largestLatency = largest;
    }

    for (auto* source : sourceList)
    {
        source->output.setSize (2, blockSize, false, true, true);
        source->prepare (blockSize, sampleRate);
        source->reset();
    }

    for (auto* destination : destinationList)
    {
        auto& buffer = destination->modulationBuffer;
        buffer.setSize (2, blockSize, false, true, true);
        buffer.clear();
        destination->setModulatedInLastBlock (false);
        destination->clearPending = false;
    }

    writtenDestinations.clear();
    previouslyWritten.clear();
    writtenForSources = false;
    rewrittenDestinations = 0;
    connectionsMustBeWalked = true;
    sourcesSortKept = false;

    // Under the list lock, so the message thread can neither add a connection with the old
    // size nor drop one meanwhile; no reference is taken here, so a connection's last release
    // (which ends its tree listener) stays on the message thread.
    const juce::ScopedLock sl (connections.getLock());
    const juce::SpinLock::ScopedLockType noBlockRunning (connectionLock);

    for (auto* connection : connections)
        connection->prepare (blockSize, sampleRate);
}

bool ModulationMatrix::processBlock (juce::AudioBuffer<float>& audio, int numInputChannels,
                                     juce::MidiBuffer& midi, int numSamples) noexcept
{
    const auto processed = runBlock (audio, numInputChannels, midi, numSamples);

    if (rewrittenDestinations == previouslyWritten.size())
        previouslyWritten.clear();
    else
        clearFlagsOfUnwrittenDestinations();

    rewrittenDestinations = 0;
    return processed;
}

void ModulationMatrix::clearFlagsOfUnwrittenDestinations() noexcept
{
    for (auto* destination : previouslyWritten)
    {
        // No connection wrote it this block: the clear left to the first write is made now.
        if (destination->clearPending)
        {
            destination->clearPending = false;
            destination->modulationBuffer.clear();
        }

        if (destination->modulationBuffer.hasBeenCleared())
            destination->setModulatedInLastBlock (false);
    }

    previouslyWritten.clear();
}

// Forced inline: it runs once or twice a block, where at 16 samples a call and its set-up
// cost a share of the work.
forcedinline bool ModulationMatrix::runBlock (juce::AudioBuffer<float>& audio, int numInputChannels,
                                              juce::MidiBuffer& midi, int numSamples) noexcept
{
    if (numSamples <= 0)
        return true;

    const juce::dsp::AudioBlock<float> input (audio.getArrayOfWritePointers(),
                                              (size_t) juce::jlimit (0, audio.getNumChannels(), numInputChannels),
                                              (size_t) juce::jmin (numSamples, audio.getNumSamples()));

    auto* list = connectionLists.acquire();

    // Only prepareToPlay holds this lock, and never while the host is processing; should it
    // ever, the connections sit this block out.
    const juce::SpinLock::ScopedTryLockType connectionsFree (connectionLock);
    auto* const connectionsToRun = connectionsFree.isLocked() ? list : nullptr;

    // A source that no connection reads and no interface shows skips the block. Each
    // connection reads its source and destination once for the block, and marks the source it
    // reads (readByConnection); processBlock works on what it read. The reading is kept, marks
    // and all, while nothing it depends on changed: the same list, no edit published since (the
    // count is read before the connections, so an edit during the walk is seen next block), and
    // no depth ramp under way or newly aimed.
    const auto edits = connectionEdits.load (std::memory_order_acquire);

    const auto walkAgain = list != walkedList || edits != walkedEdits || connectionsMustBeWalked || ! connectionWalkKept;

    if (walkAgain)
    {
        for (auto* source : sourceList)
            source->readByConnection = false;

        auto depthsSettled = true;

        if (list != nullptr)
        {
            for (auto& connection : list->items)
            {
                if (auto* source = connection->beginBlock())
                    source->readByConnection = true;

                depthsSettled = depthsSettled && connection->isDepthSettled();
            }
        }

        walkedList = list;
        walkedEdits = edits;
        connectionsMustBeWalked = ! depthsSettled;
    }

    // A source runs sample by sample when a connection wrote into one of its own parameters in
    // the last block; with no parameter a source reads written, no source can be.
    const auto sourcesMayBeModulated = writtenForSources;

    // The sources' lists of the last block are kept while what sorted them stays: the same
    // reading of the connections, no source that may be modulated, and each source needed or
    // not as it was (an interface may have begun or stopped showing it). With the reading
    // kept, a source a connection reads stays needed: only the others can change.
    auto sortAgain = walkAgain || sourcesMayBeModulated || ! sourcesSortKept;

    for (auto* source : unreadSources)
    {
        if (sortAgain)
            break;

        sortAgain = source->isShown() != source->neededWhenSorted;
    }

    if (sortAgain)
    {
        modulatedSources.clear();
        plainSources.clear();
        skippedSources.clear();
        inputSources.clear();
        unreadSources.clear();

        for (auto* source : sourceList)
        {
            const auto needed = source->readByConnection || source->isShown();
            source->neededWhenSorted = needed;

            if (! source->readByConnection)
                unreadSources.add (source);

            if (! needed)
            {
                skippedSources.add (source);
                continue;
            }

            if (source->needsAudioInput || source->needsMidiInput)
                inputSources.add (source);

            (sourcesMayBeModulated && source->hasModulatedParameters() ? modulatedSources : plainSources).add (source);
        }

        sourcesSortKept = ! sourcesMayBeModulated && connectionWalkKept;
    }

    for (auto* source : inputSources)
        source->setInput (input, midi);

    // Only connections write destinations, and each first write is listed: clearing those
    // clears them all. A parameter no source reads is read only after the block, so its clear is
    // left to its first write, which replaces the buffer; one that no connection writes is
    // cleared when the block is done (clearFlagsOfUnwrittenDestinations).
    // Their "modulated" flags stay up until the block is done, so a reader on another
    // thread never sees a destination that stays modulated flicker off.
    for (auto* destination : writtenDestinations)
    {
        if (destination->readBySources)
            destination->modulationBuffer.clear();
        else
            destination->clearPending = true;
    }

    writtenDestinations.swap (previouslyWritten);
    writtenDestinations.clear();
    writtenForSources = false;

    // Sources, destinations and connections hold blockSize samples: a longer range is
    // refused whole, leaving every destination unmodulated rather than overrunning.
    if (numSamples > blockSize)
        return false;

    for (auto* source : skippedSources)
        source->skipBlock (numSamples);

    // The sources render first and their output filters then run side by side. None of them
    // has a parameter a connection wrote in the last block (those were sorted as modulated),
    // and what was written then was cleared above: theirs hold no modulation now.
    for (auto* source : plainSources)
        source->processBlockDeferred (numSamples, true);

    ModulationSource::finishDeferred (plainSources.data(), plainSources.size(), numSamples);

    if (modulatedSources.empty())
    {
        if (connectionsToRun != nullptr)
            for (auto& connection : connectionsToRun->items)
                noteWritten (connection->processBlock (numSamples));

        return true;
    }

    if (connectionsToRun == nullptr)
    {
        for (int s = 0; s < numSamples; ++s)
            for (auto* source : modulatedSources)
                source->processBlock (s, 1);

        return true;
    }

    auto& deferred = connectionsToRun->deferred;
    deferred.clear();

    for (auto& connection : connectionsToRun->items)
    {
        if (auto* source = connection->getBlockSource(); source != nullptr && source->hasModulatedParameters())
            deferred.push_back (connection.get());
        else
            noteWritten (connection->processBlock (numSamples));
    }

    for (int s = 0; s < numSamples; ++s)
    {
        for (auto* source : modulatedSources)
            source->processBlock (s, 1);

        for (auto* connection : deferred)
            noteWritten (connection->process (s, 1));
    }

    return true;
}
}
