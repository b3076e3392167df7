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

    const auto sourceName = details.description.toString();
    bool added = false;

    {
        const juce::ScopedLock sl (processor.getStateLock());
        processor.getUndoManager().beginNewTransaction();
        const auto wasConnected = ModulationMatrix::findModulation (matrix.getTree(), sourceName, parameterID);
        matrix.addModulation (sourceName, parameterID);
        added = ! wasConnected && ModulationMatrix::findModulation (matrix.getTree(), sourceName, parameterID);
    }

    // A new connection is a change of the project the host must see, or it may not save it.
    if (added)
        processor.notifyHostOfStateChange();
}
}
