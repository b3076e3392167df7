#pragma once

#include "core/PluginProcessor.h"
#include "modulation/ModulationMatrix.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qz
{
/**
    What the modulatable controls do with a modulator's drag: a drag whose description is the
    name of a source the matrix knows is accepted, the drag handle shows the copying cursor
    while it hovers over a control, and a drop connects the source to the parameter in an
    undo transaction of its own (the matrix begins none, and the last knob drag would
    otherwise be undone with it), under the processor's state lock, as the host may save the
    connections on its own thread meanwhile, and tells the host the project changed. Anything
    else is refused.

    Message thread only.
*/
class ModulationDropHandler
{
public:
    ModulationDropHandler (ModulationMatrix&, corvel::PluginProcessor&);

    bool isModulationSource (const juce::DragAndDropTarget::SourceDetails&) const;

    /** The copying cursor on the drag's source while over a control, the dragging hand after. */
    static void showSourceCursor (const juce::DragAndDropTarget::SourceDetails&, bool overControl);

    /** Connects the dropped source to the parameter (the matrix keeps one connection per pair)
        and, when that added a connection, moves "internalParam" once for the host. */
    void connect (const juce::DragAndDropTarget::SourceDetails&, const juce::String& parameterID);

private:
    ModulationMatrix& matrix;
    corvel::PluginProcessor& processor;
};
}
