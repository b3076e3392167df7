#include "controls/ModulationDropHandler.h"

namespace qz
{
ModulationDropHandler::ModulationDropHandler (ModulationMatrix& m, juce::UndoManager& undo)
    : matrix (m), undoManager (undo)
{
}

bool ModulationDropHandler::isModulationSource (const juce::DragAndDropTarget::SourceDetails& details) const
{
    return matrix.getSourceByName (details.description.toString().toRawUTF8()) != nullptr;
}

void ModulationDropHandler::showSourceCursor (const juce::DragAndDropTarget::SourceDetails& details, bool overControl)
{
    if (auto* source = details.sourceComponent.get())
        source->setMouseCursor (overControl ? juce::MouseCursor::CopyingCursor : juce::MouseCursor::DraggingHandCursor);
}

void ModulationDropHandler::connect (const juce::DragAndDropTarget::SourceDetails& details, const juce::String& parameterID)
{
    if (! isModulationSource (details))
        return;

    undoManager.beginNewTransaction();
    matrix.addModulation (details.description.toString(), parameterID);
}
}
