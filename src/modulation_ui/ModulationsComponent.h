#pragma once

#include "controls/Retranslatable.h"
#include "modulation_ui/ConnectionColumns.h"
#include "modulation_ui/DestinationGroups.h"
#include "modulation_ui/ModulatorsDynamicTabs.h"
#include "modulation_ui/ModulatorsGallery.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
class PluginProcessor;
}

namespace qz
{
class ModulationMatrix;

/**
    The modulation area along the bottom of the main panel: the matrix's connections as two
    scrollable columns of rows, left and right (ConnectionColumns), and between them the
    modulators' gallery with the modulator tabs at its left edge. The destination groups and colours of the rows' menus come from the
    main panel.
    Message thread only.
*/
class ModulationsComponent : public juce::Component,
                             public corvel::Retranslatable
{
public:
    ModulationsComponent (corvel::PluginProcessor&, ModulationMatrix&);
    ~ModulationsComponent() override;

    /** How the destination menus group and colour the parameters; copied into every row. */
    void setDestinationGroups (const DestinationGroups&);
    const DestinationGroups& getDestinationGroups() const noexcept { return connections.getDestinationGroups(); }

    /** Where the main panel hands the modulator frames. */
    ModulatorsGallery& getGallery() noexcept { return gallery; }
    ModulatorsDynamicTabs& getModulatorTabs() noexcept { return tabs; }

    /** The rows of the connections and the creation row. */
    ConnectionColumns& getConnections() noexcept { return connections; }

    void retranslate() override { connections.retranslate(); }
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    ConnectionColumns connections;
    ModulatorsGallery gallery;
    ModulatorsDynamicTabs tabs { gallery };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationsComponent)
};
}
