#include "controls/ModulationDropHandler.h"
#include "controls/DragHandCursor.h"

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
    // The handle holds the hand too: this one is the same, made once.
    const juce::SharedResourcePointer<corvel::DragHandCursor> dragHand;

    if (auto* source = details.sourceComponent.get())
        source->setMouseCursor (overControl ? juce::MouseCursor (juce::MouseCursor::CopyingCursor) : dragHand->get());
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
