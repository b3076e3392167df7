/*
 * Listens to the tree for each bound parameter and stores each reported value in its own atomic
 * slot. A report on the message thread taken at construction is shown at once; any other thread
 * only raises a pending notice, which the editor's tick clears through showPendingValues. Edits go
 * back by beginNewTransaction, a change gesture with setNewUnnormalisedValue, then
 * endChangeGesture, in that order.
 */
#include "controls/AttachedParamsControlBase.h"
#include "controls/EditorTick.h"
#include "core/params/TreeStateSync.h"
#include "core/ThreadRules.h"

namespace corvel
{
namespace
{
    juce::Thread::ThreadID messageThreadID()
    {
        // Without a message manager, the building thread is taken as the message thread.
        if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
            return messageManager->getCurrentMessageThread();

        return juce::Thread::getCurrentThreadId();
    }

    juce::StringArray idsOf (const juce::Array<juce::RangedAudioParameter*>& parameters)
    {
        juce::StringArray ids;

        for (auto* parameter : parameters)
        {
            jassert (parameter != nullptr);
            // A null entry keeps an empty ID so that paramIDs indices still match those of
            // parameters and lastValues.
            ids.add (parameter != nullptr ? parameter->getParameterID() : juce::String());
        }

        return ids;
    }
}

// Allocates one atomic per bound parameter, indexed as paramIDs, and registers a callback with the
// processor's editor tick that shows pending values.
AttachedParamsControlBase::AttachedParamsControlBase (juce::AudioProcessorValueTreeState& tree,
                                                      const juce::Array<juce::RangedAudioParameter*>& bound)
    : state (tree), parameters (bound), paramIDs (idsOf (bound)), messageThread (messageThreadID()),
      lastValues (new std::atomic<float>[(size_t) bound.size()]),
      tickRegistration (editortick::of (tree.processor), [this]
                        {
                            showPendingValues();
                            return false;
                        })
{
    // Linux plug-in wrappers build the editor on the host's thread, holding the message
    // manager's lock while JUCE's own message thread runs.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    for (int i = 0; i < paramIDs.size(); ++i)
        lastValues[(size_t) i].store (0.0f);

    // Listening starts last, once every slot is zeroed, because a report may arrive from another
    // thread as soon as a listener is added.
    for (auto& id : paramIDs)
        state.addParameterListener (id, this);
}

AttachedParamsControlBase::~AttachedParamsControlBase()
{
    // The tree's listener list is locked while it calls: once removed, no thread calls again.
    for (auto& id : paramIDs)
        state.removeParameterListener (id, this);
}

void AttachedParamsControlBase::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto index = paramIDs.indexOf (parameterID);

    if (index < 0)
        return;

    // Stored before either path, so the tick or a later getLastValue reads the newest value.
    lastValues[(size_t) index].store (newValue);

    if (juce::Thread::getCurrentThreadId() == messageThread)
    {
        setValue (parameterID, newValue);
        return;
    }

    // Off the message thread nothing touches the control; the tick later shows every slot's latest
    // value.
    valuesPending.post();
}

void AttachedParamsControlBase::showPendingValues()
{
    jassert (threadrules::isMessageThread());

    // With no notice raised since the last take, nothing is shown; otherwise every non-null
    // parameter is shown, not just the changed ones.
    if (! valuesPending.take())
        return;

    for (int i = 0; i < paramIDs.size(); ++i)
        if (getParameter (i) != nullptr)
            setValue (paramIDs[i], getLastValue (i));
}

void AttachedParamsControlBase::sendInitialUpdate()
{
    // Goes through parameterChanged, so each value is stored and, on the message thread, shown at
    // once.
    for (auto& id : paramIDs)
        if (auto* raw = state.getRawParameterValue (id))
            parameterChanged (id, raw->load());
}

float AttachedParamsControlBase::getLastValue (int index) const noexcept
{
    return lastValues[(size_t) index].load();
}

void AttachedParamsControlBase::beginNewTransaction()
{
    if (state.undoManager != nullptr)
        state.undoManager->beginNewTransaction();
}

void AttachedParamsControlBase::setNewUnnormalisedValue (juce::RangedAudioParameter& parameter, float newValue)
{
    const auto normalised = parameter.convertTo0to1 (newValue);

    // Skips notifying the host when the normalised value is unchanged, as for a drag that ends
    // where it began.
    if (parameter.getValue() != normalised)
        parameter.setValueNotifyingHost (normalised);
}

void AttachedParamsControlBase::endChangeGesture (juce::RangedAudioParameter& parameter)
{
    parameter.endChangeGesture();
    // With it, what the edit moved (a sync switch writes its rates back): undone together.
    treestatesync::writeLiveValues (state);
}

juce::NormalisableRange<double> AttachedParamsControlBase::makeSliderRange (const juce::NormalisableRange<float>& parameterRange)
{
    // The slider may change its own start and end; the conversions follow them.
    auto withBounds = [parameterRange] (double start, double end)
    {
        auto r = parameterRange;
        r.start = (float) start;
        r.end = (float) end;
        return r;
    };

    juce::NormalisableRange<double> range {
        (double) parameterRange.start, (double) parameterRange.end,
        [withBounds] (double start, double end, double proportion) { return (double) withBounds (start, end).convertFrom0to1 ((float) proportion); },
        [withBounds] (double start, double end, double value) { return (double) withBounds (start, end).convertTo0to1 ((float) value); },
        [withBounds] (double start, double end, double value) { return (double) withBounds (start, end).snapToLegalValue ((float) value); }
    };
    // Copied as well, so anything reading interval or skew from the slider range sees the
    // parameter's values.
    range.interval = parameterRange.interval;
    range.skew = parameterRange.skew;
    range.symmetricSkew = parameterRange.symmetricSkew;
    return range;
}
}
