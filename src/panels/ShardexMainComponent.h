#pragma once

#include "controls/DraggableComponentsSlot.h"
#include "controls/Retranslatable.h"
#include "panels/ModulationMenu.h"
#include "panels/ProcessOrderLink.h"
#include "panels/ShardexOutputComponent.h"

#include <memory>

class BitCrusherComponent;
class FilterComp;
class MacrosComponent;
class RingModComponent;
class ShardexLookAndFeel;
class ShardexProcessor;
class WaveCrusherComponent;

namespace corvel
{
class SplintPresetConverterComponent;
}

namespace qz
{
class ModulationsComponent;
}

/**
    The central panel between the editor's header and footer bars: along the top the macros,
    the input and output filters and the output stage; below them the rack of the three
    process blocks (bit-crusher, wave-crusher, frequency processor), which the user orders by
    dragging; along the bottom, while the editor shows it, the modulation area. Over the
    panels, when there is something to import, the offer to import the user's Splint presets.

    It gives each module's panel and everything in it its module colour (moduleColours) as
    colour ids colourIds::accent and colourIds::iconPathOn, again after every change of look
    (the editor's theme switch), hands the modulation area the destination groups, and
    listens to the mouse over all its descendants: a right-click on a modulatable control
    opens its modulation menu. The rack follows the processor's process order, which its
    drags write (ProcessOrderLink).

    Message thread only.
*/
class ShardexMainComponent : public juce::Component,
                             public corvel::Retranslatable
{
public:
    /** The editor it fills (the modulation menu opens inside it), the editor's product look
        (the module colours, the frozen accent) and the look of its windows (the import offer). */
    ShardexMainComponent (ShardexProcessor&, juce::Component& editor, const ShardexLookAndFeel& productLook,
                          juce::LookAndFeel& windowsLook);
    ~ShardexMainComponent() override;

    /** Whether the editor shows the modulation area, which the panel lays out along its bottom:
        the editor tells it before it lays the panel out again. */
    void setShowingModulations (bool show) noexcept { showingModulations = show; }

    /** The rack of the process blocks, in the panel's coordinates. */
    juce::Rectangle<int> getRackBounds() const noexcept { return rack.getBounds(); }

    corvel::DraggableComponentsSlot& getRack() noexcept { return rack; }
    /** The rack item of "bitCrusher", "waveCrusher" or "ringMod", or null. */
    corvel::DraggableComponent* getRackItem (const juce::String& itemID) const;
    BitCrusherComponent& getBitCrusherPanel() const;
    WaveCrusherComponent& getWaveCrusherPanel() const;
    RingModComponent& getRingModPanel() const;
    FilterComp& getInputFilterPanel() const noexcept { return *inputFilterPanel; }
    FilterComp& getOutputFilterPanel() const noexcept { return *outputFilterPanel; }
    MacrosComponent& getMacrosPanel() const noexcept { return *macrosPanel; }
    ShardexOutputComponent& getOutputPanel() noexcept { return outputPanel; }
    corvel::SplintPresetConverterComponent& getImportPrompt() const noexcept { return *importPrompt; }
    qz::ModulationsComponent& getModulationsPanel() const noexcept { return *modulationsPanel; }

    /** Keeps the rack and the processor's process order in step. */
    ProcessOrderLink& getProcessOrderLink() const noexcept { return *processOrderLink; }
    /** The right-click menu of the modulatable controls, which mouseDown opens. */
    ModulationMenu& getModulationMenu() const noexcept { return *modulationMenu; }

    /** Sets the colour on the component and on every component below it. */
    static void setColourOnComponentTree (juce::Component&, int colourId, juce::Colour);

    void retranslate() override;
    void mouseDown (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    corvel::DraggableComponent* addToRack (const juce::String& itemID, juce::Component* panel);
    void applyModuleColours();

    ShardexProcessor& processor;
    const ShardexLookAndFeel& productLook;
    bool showingModulations = false;
    corvel::DraggableComponentsSlot rack;
    corvel::DraggableComponent *bitCrusherItem = nullptr, *waveCrusherItem = nullptr, *ringModItem = nullptr;
    std::unique_ptr<FilterComp> inputFilterPanel, outputFilterPanel;
    std::unique_ptr<MacrosComponent> macrosPanel;
    ShardexOutputComponent outputPanel;
    std::unique_ptr<corvel::SplintPresetConverterComponent> importPrompt;
    std::unique_ptr<qz::ModulationsComponent> modulationsPanel;
    std::unique_ptr<ProcessOrderLink> processOrderLink;
    std::unique_ptr<ModulationMenu> modulationMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShardexMainComponent)
};
