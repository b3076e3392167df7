/*
 * Implements Param's setter, its linear normalised mapping, its value text and its undo action.
 * Every change, whether from the host, a controller, an edit or an undo, goes through setValue,
 * which clamps the value, stores it and tells the listeners. ModifyParamAction replays through
 * setValue with source undoRedo and no undo manager, so a replay never records another step.
 */
#include "core/params/Param.h"

namespace corvel
{
Param::Param (const juce::String& i, const juce::String& n, const juce::String& l,
              double start, double end, double s, double d)
    : id (i), name (n), label (l), rangeStart (start), rangeEnd (end), step (s), defaultValue (d), value (d)
{
}

void Param::setValue (int source, juce::UndoManager* undoManager, double x)
{
    if (locked)
        return;

    // Min and max make the clamp work whichever end of the range is larger.
    const auto lo = juce::jmin (rangeStart, rangeEnd), hi = juce::jmax (rangeStart, rangeEnd);
    const auto v = juce::jlimit (lo, hi, x);

    // Example: step 0.1, value 0.5, request 0.52: the difference 0.02 is at most 0.025, so nothing
    // changes. With step 0, only an equal value is ignored.
    if (std::abs (value.load() - v) <= 0.25 * step)
        return;

    if (isUndoable (source) && undoManager != nullptr)
    {
        const auto old = value.load();
        // The value is stored and the listeners are told once through the plain path first. When
        // perform() then sets the same value again, the quarter-step check ignores it.
        setValue (source, nullptr, x);
        undoManager->perform (new ModifyParamAction (*this, x, old));
        return;
    }

    value.exchange (v);
    const auto normalised = convertToNormalised (v);
    listeners.call ([&] (Listener& l) { l.paramValueChanged (*this, source, v, normalised); });
}

void Param::setFrozen (bool shouldBeFrozen)
{
    if (! freezable || frozen == shouldBeFrozen)
        return;

    frozen = shouldBeFrozen;
    listeners.call ([&] (Listener& l) { l.paramFrozenChanged (*this, shouldBeFrozen); });
}

double Param::convertToNormalised (double v) const
{
    const auto lo = juce::jmin (rangeStart, rangeEnd), hi = juce::jmax (rangeStart, rangeEnd);
    // Measured from the lower end. Example: a range from 20 to -20 maps 0 to 0.5. A range of zero
    // width gives 0.
    return hi > lo ? juce::jlimit (0.0, 1.0, (v - lo) / (hi - lo)) : 0.0;
}

double Param::convertFromNormalised (double n) const
{
    const auto lo = juce::jmin (rangeStart, rangeEnd), hi = juce::jmax (rangeStart, rangeEnd);
    return lo + juce::jlimit (0.0, 1.0, n) * (hi - lo);
}

juce::String Param::getValueText (int maximumLength) const
{
    return juce::String (getValue()).substring (0, juce::jmax (0, maximumLength));
}

void Param::setValueFromController (int controllerValue, int source)
{
    // Example: controller value 64 on a 0 to 100 range gives 64/127 × 100, about 50.39. Values
    // outside 0 to 127 are clamped first.
    setValue (source, nullptr, convertFromNormalised (juce::jlimit (0, 127, controllerValue) / 127.0));
}

bool Param::ModifyParamAction::perform()
{
    param.setValue (undoRedo, nullptr, newValue);
    return true;
}

bool Param::ModifyParamAction::undo()
{
    param.setValue (undoRedo, nullptr, oldValue);
    return true;
}

// The merged step keeps this step's old value and the later step's new value, so one undo goes
// back before the whole run.
juce::UndoableAction* Param::ModifyParamAction::createCoalescedAction (juce::UndoableAction* next)
{
    if (auto* other = dynamic_cast<ModifyParamAction*> (next))
        if (&other->param == &param)
            return new ModifyParamAction (param, other->newValue, oldValue);

    // A different parameter or action type gives nullptr, and the undo manager keeps the steps
    // apart.
    return nullptr;
}
}
