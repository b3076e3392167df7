/*
 * Turns a popup click on a modulatable control into a menu of modulation sources and applies the
 * chosen source to the modulation matrix. findDestination works out the parameter ID from the
 * pressed component, and showFor builds the menu with createMenu and opens it asynchronously. The
 * chosen item comes back to applyChoice together with that ID. Item ids are positions in the
 * source lists copied at construction, plus one. createMenu and applyChoice both read the matrix's
 * tree through findConnection and isActive, so the ticks and the toggle agree on which connections
 * count as live.
 */
#include "panels/ModulationMenu.h"
#include "controls/ModulatableSliderControl.h"
#include "controls/PluginMultiSliderControl.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/PopupMenuClick.h"

const juce::StringArray& ModulationMenu::getGroupNames()
{
    static const juce::StringArray names { "MACRO", "LFO", "SEQ", "ENV" };
    return names;
}

ModulationMenu::ModulationMenu (ShardexProcessor& p, juce::Component& o, juce::Component& parentComponent)
    : processor (p),
      owner (o),
      parent (parentComponent),
      sourceNames (p.getModulationMatrix().getSourceNames()),
      sourceDisplayNames (p.getModulationMatrix().getSourceDisplayNames())
{
}

juce::String ModulationMenu::findDestination (const juce::MouseEvent& e) const
{
    auto* clicked = e.originalComponent;

    // A switched-off module greys its controls out (disables them or a parent of theirs).
    if (! corvel::isPopupMenuClick (e) || e.mods.isAltDown() || clicked == nullptr || ! clicked->isEnabled())
        return {};

    // A press on the knob itself or on one of its children leads to the same knob: the cast finds
    // it directly, or else the walk up the parents does.
    auto* knob = dynamic_cast<qz::ModulatableSliderControl*> (clicked);

    if (knob == nullptr)
        knob = clicked->findParentComponentOfClass<qz::ModulatableSliderControl>();

    if (knob != nullptr)
        return knob->getDestination().paramID;

    // The bars take no mouse input: the row is what was clicked, on the bar under the mouse.
    if (auto* bars = dynamic_cast<qz::PluginMultiSliderControl*> (clicked); bars != nullptr && bars->getName() == harmonicsSlidersName)
        if (const auto index = bars->getHoveredIndex(); juce::isPositiveAndBelow (index, FreqProcessor::numHarmonics))
            return processor.getFreqProcessor().getParameters().harmonics[(size_t) index].get().paramID;

    return {};
}

void ModulationMenu::showFor (const juce::MouseEvent& e)
{
    const auto parameterID = findDestination (e);

    // An empty ID means the press asks for no menu, for example a plain left click or a click on a
    // greyed-out control.
    if (parameterID.isEmpty())
        return;

    auto menu = createMenu (parameterID);
    menu.setLookAndFeel (&owner.getLookAndFeel());
    // The callback is a plain function, so it gets the menu pointer and its own copy of the ID
    // through Target; forComponent hands it a null component once the owner is deleted.
    menu.showMenuAsync (getOptions(), juce::ModalCallbackFunction::forComponent (
                                          +[] (int result, juce::Component* stillThere, Target target)
                                          {
                                              // The menu belongs to its owner: both or neither are there.
                                              if (stillThere != nullptr)
                                                  target.menu->applyChoice (result, target.parameterID);
                                          },
                                          &owner, Target { this, parameterID }));
}

juce::PopupMenu ModulationMenu::createMenu (const juce::String& parameterID) const
{
    const auto& groups = getGroupNames();
    std::vector<juce::PopupMenu> groupMenus ((size_t) groups.size());
    std::vector<bool> groupTicked ((size_t) groups.size(), false);

    // Each source lands in the first group whose word its display name starts with, ignoring case;
    // a source matching no word gets no item. Ids start at 1 because 0 is what a dismissed menu
    // returns.
    for (int i = 0; i < sourceNames.size(); ++i)
    {
        const auto& displayName = sourceDisplayNames[i];

        for (int g = 0; g < groups.size(); ++g)
        {
            if (! displayName.startsWithIgnoreCase (groups[g]))
                continue;

            const auto connection = findConnection (sourceNames[i], parameterID);
            const auto ticked = connection.isValid() && isActive (connection);
            groupMenus[(size_t) g].addItem (i + 1, displayName, true, ticked);
            // A group's submenu is ticked as soon as any one of its sources is.
            groupTicked[(size_t) g] = groupTicked[(size_t) g] || ticked;
            break;
        }
    }

    juce::PopupMenu menu;
    menu.addSectionHeader (TRANS ("Modulations"));

    for (int g = 0; g < groups.size(); ++g)
    {
        auto& groupMenu = groupMenus[(size_t) g];
        const auto hasItems = groupMenu.getNumItems() > 0;
        // A group without sources still shows, but disabled.
        menu.addSubMenu (groups[g], std::move (groupMenu), hasItems, nullptr, groupTicked[(size_t) g]);
    }

    return menu;
}

juce::PopupMenu::Options ModulationMenu::getOptions() const
{
    // For an owner 600 pixels high, items are 24 high and the menu at least 48 wide.
    const auto itemHeight = juce::roundToInt (0.04f * (float) owner.getHeight());
    return juce::PopupMenu::Options().withParentComponent (&parent).withStandardItemHeight (itemHeight).withMinimumWidth (2 * itemHeight);
}

void ModulationMenu::applyChoice (int itemId, const juce::String& parameterID)
{
    // StringArray gives an empty string for an index out of range, so a dismissed menu (id 0)
    // yields an empty name and returns below.
    const auto sourceName = sourceNames[itemId - 1];

    if (itemId < 1 || sourceName.isEmpty() || parameterID.isEmpty())
        return;

    auto& matrix = processor.getModulationMatrix();
    auto& undoManager = processor.getUndoManager();
    // A fresh transaction keeps this toggle a separate step in the undo history.
    undoManager.beginNewTransaction();

    // An existing connection flips its active flag; a missing one is added.
    if (auto connection = findConnection (sourceName, parameterID); connection.isValid())
        matrix.setConnectionProperty (connection, qz::ModulationIds::active, ! isActive (connection), &undoManager);
    else
        matrix.addModulation (sourceName, parameterID);

    // Only a change the host hears about is sure to be saved with the project.
    if (findConnection (sourceName, parameterID).isValid())
        processor.notifyHostOfStateChange();
}

juce::ValueTree ModulationMenu::findConnection (const juce::String& sourceName, const juce::String& parameterID) const
{
    const auto& tree = processor.getModulationMatrix().getTree();

    // The matrix's own lookup rules out a missing pair first; the scan then returns the first
    // matching connection child.
    if (! qz::ModulationMatrix::findModulation (tree, sourceName, parameterID))
        return {};

    for (const auto& child : tree)
        if (child.hasType (qz::ModulationIds::connection) && child[qz::ModulationIds::source].toString() == sourceName
            && child[qz::ModulationIds::destination].toString() == parameterID)
            return child;

    return {};
}

bool ModulationMenu::isActive (const juce::ValueTree& connection)
{
    // A connection without the property counts as active.
    return (bool) connection.getProperty (qz::ModulationIds::active, true);
}
