#include "controls/ModulationDropHandler.h"

namespace qz
{
ModulationDropHandler::ModulationDropHandler (ModulationMatrix& m, corvel::PluginProcessor& p)
    : matrix (m), processor (p)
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

    const juce::ScopedLock sl (processor.getStateLock());
    processor.getUndoManager().beginNewTransaction();
    matrix.addModulation (details.description.toString(), parameterID);
}
}
