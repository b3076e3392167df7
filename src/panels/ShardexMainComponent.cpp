/*
 * Assembles the central panel. The constructor creates the top-row panels and wraps the three
 * process-block panels in draggable items placed in the rack. It then links the rack to the stored
 * process order and adds the hidden import offer and the modulation area last, so they stack above
 * the earlier children. lookAndFeelChanged reapplies the module colours through each panel's
 * component tree. resized splits the area into an optional modulation strip at the bottom, a top
 * row of four panels and the rack. Mouse presses on every descendant are passed to the modulation
 * menu.
 */
#include "panels/ShardexMainComponent.h"
#include "controls/SplintPresetConverterComponent.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ShardexLookAndFeel.h"
#include "modulation_ui/ModulationsComponent.h"
#include "modulation_ui/ModulatorFrames.h"
#include "panels/BitCrusherComponent.h"
#include "panels/FilterComp.h"
#include "panels/MacrosComponent.h"
#include "panels/ModuleColours.h"
#include "panels/RingModComponent.h"
#include "panels/WaveCrusherComponent.h"

namespace
{
std::unique_ptr<FilterComp> makeFilterPanel (ShardexProcessor& p, FiltersProcessor& filter, const char* name, FilterComp::Place place)
{
    auto panel = std::make_unique<FilterComp> (p, filter, place);
    panel->setName (name);
    return panel;
}
}

ShardexMainComponent::ShardexMainComponent (ShardexProcessor& p, juce::Component& editor, const ShardexLookAndFeel& look,
                                            juce::LookAndFeel& windowsLook)
    : processor (p),
      productLook (look),
      rack (&p.getUndoManager(), 1, 3),
      outputPanel (p)
{
    macrosPanel = std::make_unique<MacrosComponent> (processor);
    macrosPanel->setName ("macrosComponent");
    addAndMakeVisible (*macrosPanel);

    importPrompt = std::make_unique<corvel::SplintPresetConverterComponent> (processor, processor.getPresetManager()->getLists());

    inputFilterPanel = makeFilterPanel (processor, processor.getInputFilter(), "inputFilter", FilterComp::Place::input);
    addAndMakeVisible (*inputFilterPanel);
    outputFilterPanel = makeFilterPanel (processor, processor.getOutputFilter(), "outputFilter", FilterComp::Place::output);
    addAndMakeVisible (*outputFilterPanel);

    // getRackItem looks items up by getName(), so these IDs must be what each item reports as its
    // name.
    bitCrusherItem = addToRack ("bitCrusher", new BitCrusherComponent (processor));
    waveCrusherItem = addToRack ("waveCrusher", new WaveCrusherComponent (processor));
    ringModItem = addToRack ("ringMod", new RingModComponent (processor));

    addAndMakeVisible (outputPanel);
    outputPanel.setName ("outputComponent");

    // These placements give only the starting order. The link below is created after them so it
    // can rearrange all three items.
    rack.addItem (bitCrusherItem, 0, 0);
    rack.addItem (waveCrusherItem, 0, 1);
    rack.addItem (ringModItem, 0, 2);
    addAndMakeVisible (rack);

    // The stored order of the process blocks, now and after every change of it.
    processOrderLink = std::make_unique<ProcessOrderLink> (processor, rack);

    setOpaque (true);

    // Over every panel but the modulation area, which comes after it.
    addChildComponent (*importPrompt);
    importPrompt->offerImport (windowsLook);

    modulationsPanel = std::make_unique<qz::ModulationsComponent> (processor, processor.getModulationMatrix());
    addAndMakeVisible (*modulationsPanel);
    // The destination groups are set again after every change of look.
    modulationsPanel->setDestinationGroups (moduleColours::makeDestinationGroups());
    qz::addModulatorFrames (processor, modulationsPanel->getGallery());

    modulationMenu = std::make_unique<ModulationMenu> (processor, *this, editor);

    // retranslate needs the three rack items, and all of them exist by this point.
    retranslate();

    // A click anywhere in the panel reaches mouseDown.
    addMouseListener (this, true);
}

ShardexMainComponent::~ShardexMainComponent()
{
    // Removes the listener that the constructor added for all descendants before the members are
    // destroyed.
    removeMouseListener (this);
}

corvel::DraggableComponent* ShardexMainComponent::addToRack (const juce::String& itemID, juce::Component* panel)
{
    // The item becomes a child of this panel here, and the constructor then places it in the rack.
    auto* item = new corvel::DraggableComponent (itemID, panel);
    addAndMakeVisible (item);
    return item;
}

void ShardexMainComponent::retranslate()
{
    for (auto* item : { bitCrusherItem, waveCrusherItem, ringModItem })
        item->setTooltip (TRANS ("**Drag** to reorder the FX modules"));
}

corvel::DraggableComponent* ShardexMainComponent::getRackItem (const juce::String& itemID) const
{
    // Any ID other than the three item names gives null.
    for (auto* item : { bitCrusherItem, waveCrusherItem, ringModItem })
        if (item->getName() == itemID)
            return item;

    return nullptr;
}

BitCrusherComponent& ShardexMainComponent::getBitCrusherPanel() const
{
    return *dynamic_cast<BitCrusherComponent*> (bitCrusherItem->getContent());
}

WaveCrusherComponent& ShardexMainComponent::getWaveCrusherPanel() const
{
    return *dynamic_cast<WaveCrusherComponent*> (waveCrusherItem->getContent());
}

RingModComponent& ShardexMainComponent::getRingModPanel() const
{
    return *dynamic_cast<RingModComponent*> (ringModItem->getContent());
}

//==============================================================================
void ShardexMainComponent::setColourOnComponentTree (juce::Component& component, int colourId, juce::Colour colour)
{
    // Works depth-first: first the component, then each child's whole subtree, so every descendant
    // at any depth gets the colour.
    component.setColour (colourId, colour);

    for (auto* child : component.getChildren())
        setColourOnComponentTree (*child, colourId, colour);
}

//==============================================================================
void ShardexMainComponent::mouseDown (const juce::MouseEvent& e)
{
    // Every press anywhere in the panel, including on descendants, goes to the menu, and showFor
    // decides whether anything opens.
    modulationMenu->showFor (e);
}

void ShardexMainComponent::lookAndFeelChanged()
{
    // The module colours are applied first, then the destination groups and the frozen accent,
    // each taken from the new look.
    applyModuleColours();
    modulationsPanel->setDestinationGroups (moduleColours::makeDestinationGroups());

    // The accent of frozen controls follows the theme everywhere in the panel.
    setColourOnComponentTree (*this, corvel::colourIds::frozenAccent,
                              productLook.findColour (corvel::colourIds::frozenAccent));
}

void ShardexMainComponent::applyModuleColours()
{
    using moduleColours::Module;
    // For the rack blocks, the whole draggable item is coloured, not only the panel inside it.
    // Each entry receives both colour ids below.
    const std::pair<juce::Component*, Module> modules[] = {
        { bitCrusherItem, Module::bitCrusher },       { waveCrusherItem, Module::waveCrusher },
        { ringModItem, Module::freqProcessor },       { &outputPanel, Module::outputPanel },
        { inputFilterPanel.get(), Module::inputFilter }, { outputFilterPanel.get(), Module::outputFilter },
    };

    for (auto& [component, module] : modules)
    {
        const auto colour = moduleColours::getColour (module, productLook);

        for (auto id : { corvel::colourIds::accent, corvel::colourIds::iconPathOn })
            setColourOnComponentTree (*component, id, colour);
    }
}

void ShardexMainComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (corvel::colourIds::panelBackground));
}

void ShardexMainComponent::paintOverChildren (juce::Graphics& g)
{
    // A hairline along the top of the modulation area, drawn only when the region being
    // painted meets it (the gallery's LEDs repaint below it several times a second).
    if (! modulationsPanel->isVisible())
        return;

    const auto area = modulationsPanel->getBounds();
    // jmin(1, height) gives a one-pixel line, or an empty one when the area has no height.
    const juce::Rectangle<int> hairline (area.getX(), area.getY(), area.getWidth(), juce::jmin (1, area.getHeight()));

    if (! g.clipRegionIntersects (hairline))
        return;

    // Half contrast against the background keeps the line visible in both light and dark themes.
    g.setColour (findColour (corvel::colourIds::panelBackground).contrasting (0.5f));
    g.fillRect (hairline);
}

void ShardexMainComponent::resized()
{
    int w = getWidth(), h = getHeight();
    importPrompt->setBounds (corvel::SplintPresetConverterComponent::getBoundsInMainArea (getLocalBounds()));

    // The visibility follows the flag on every layout, so hiding the area needs only a new layout.
    modulationsPanel->setVisible (showingModulations);
    const int margin = juce::roundToInt (0.01f * (float) w);

    if (showingModulations)
    {
        // Example with w 1000 and h 600 while showing modulations: margin is 10 and share is 198.
        // The modulation area then starts at y 402, and h drops to 402.
        const int share = juce::jmin (juce::roundToInt (0.33f * (float) h), h);
        modulationsPanel->setBounds (0, h - share, w, share);
        h -= share;
    }

    // Inside the margin: the top row of panels (a little lower than the margin), the rack below.
    const int innerWidth = juce::jmax (0, w - 2 * margin), innerHeight = juce::jmax (0, h - 2 * margin);
    // Continuing the example: innerWidth is 980, innerHeight is 382, topRowHeight is 152, drop is
    // 5 and column is 245.
    const int topRowHeight = juce::jmin ((int) (0.4f * (float) innerHeight), innerHeight);
    const int drop = juce::jmin (margin / 2, topRowHeight);
    const int column = (int) (0.25f * (float) innerWidth);
    int x = margin, left = innerWidth;

    for (juce::Component* panel : { (juce::Component*) macrosPanel.get(), (juce::Component*) inputFilterPanel.get(),
                                    (juce::Component*) outputFilterPanel.get() })
    {
        // Each width is clamped to what is left, so the row never runs past the inner width. Here
        // the three panels take 245 each from x 10, sit at y 15 and are 147 tall, leaving 245 for
        // the output panel.
        const int width = juce::jmin (column, left);
        panel->setBounds (x, margin + drop, width, topRowHeight - drop);
        x += width;
        left -= width;
    }

    // The output panel takes what the other three leave.
    outputPanel.setBounds (x, margin + drop, left, topRowHeight - drop);
    // In the example, the rack starts at y 162 and is 980 wide and 230 tall.
    rack.setBounds (margin, margin + topRowHeight, innerWidth, innerHeight - topRowHeight);
}
