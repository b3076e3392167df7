#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

namespace corvel
{
/**
    The framework's own kind of parameter: a double value with a range, a step, flags,
    listeners and an undoable setter. Kept by a processor's ParamSet.

    Change sources: 0 host, 2 MIDI controller, 3 undo and redo, 4 loading a parameter set;
    1 and every value above 4 are undoable edits.
*/
class Param
{
public:
    enum ChangeSource { host = 0, edit = 1, midiController = 2, undoRedo = 3, presetLoad = 4 };

    struct Listener
    {
        virtual ~Listener() = default;
        virtual void paramValueChanged (Param&, int changeSource, double newValue, double newNormalisedValue) = 0;
        virtual void paramReserved (Param&) {}
        virtual void paramFrozenChanged (Param&, bool frozen) = 0;
    };

    /** Undoes a change; a run of changes of the same parameter in one transaction coalesces
        into one step back to the value before the first. */
    struct ModifyParamAction : juce::UndoableAction
    {
        ModifyParamAction (Param& p, double newV, double oldV) : param (p), newValue (newV), oldValue (oldV) {}
        bool perform() override;
        bool undo() override;
        juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

        Param& param;
        double newValue, oldValue;
    };

    Param (const juce::String& id, const juce::String& name, const juce::String& label,
           double rangeStart, double rangeEnd, double step, double defaultValue);
    virtual ~Param() = default;

    virtual void setValueFromController (int controllerValue, int changeSource);
    virtual double convertToNormalised (double value) const;
    virtual double convertFromNormalised (double normalised) const;
    virtual juce::String getValueText (int maximumLength) const;

    /** Clamps into the range, ignores changes of a quarter step or less, and records an undo
        step for undoable sources when an undo manager is given. Ignored while locked. */
    void setValue (int changeSource, juce::UndoManager* undoManager, double newValue);
    double getValue() const noexcept { return value.load(); }

    void setFrozen (bool shouldBeFrozen);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    bool automatable = true, savedInPresets = true, meta = false, locked = false, freezable = true, frozen = false;
    const juce::String id, name, label;
    double rangeStart, rangeEnd, step, defaultValue;

private:
    static bool isUndoable (int changeSource) noexcept { return changeSource == edit || changeSource > presetLoad; }

    std::atomic<double> value;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (Param)
};
}
