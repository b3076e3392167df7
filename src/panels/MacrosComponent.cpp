/*
 * Lays out one OneMacroComponent per macro source side by side under a title. It also keeps their
 * name labels in step with the processor's macro names state: label edits go into the state, and
 * state changes go back into the labels.
 */
#include "panels/MacrosComponent.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/ColourIds.h"

namespace
{
struct MacrosLayout
{
    static constexpr float titleStripPerHeight = 0.18f;  // t
    static constexpr float marginPerHeight = 0.08f;      // m
    static constexpr float titleWidthPerWidth = 0.7f;
};
}

MacrosComponent::MacrosComponent (ShardexProcessor& p)
    : SectionPanel (p, p.getModulationMatrix(), { corvel::colourIds::panelBackground, false }),
      processor (p),
      namesState (&p.getMacroNamesState())
{
    retranslate();

    // Only sources that are macro processors get a panel, in the order getAllSources lists them,
    // and that order is the index order of the names.
    for (auto* source : processor.getAllSources())
        if (auto* macro = dynamic_cast<qz::MacroProcessor*> (source))
        {
            auto* one = macros.add (std::make_unique<OneMacroComponent> (processor, processor.getModulationMatrix(), *macro));
            one->onNameChange = [this] { storeNames(); };
            addAndMakeVisible (*one);
        }

    title.setBorderSize ({ 0, 0, 0, 0 });
    addAndMakeVisible (title);

    namesState->addListener (this);
    // Read once, after listening starts, so the labels begin with the stored names.
    presetStateChanged (namesState);
}

MacrosComponent::~MacrosComponent()
{
    namesState->removeListener (this);

    // Runs after the listener is removed, so a state change can no longer reach the labels being
    // removed.
    for (int i = macros.size(); --i >= 0;)
        macros.remove (i);
}

void MacrosComponent::retranslate()
{
    title.setText (TRANS ("M a c r o s"), juce::dontSendNotification);
}

void MacrosComponent::presetStateChanged (corvel::PresetStateManager*)
{
    const auto names = namesState->getValues();

    for (int i = 0; i < macros.size(); ++i)
        macros[i]->getNameLabel().setText (names[i], juce::dontSendNotification);
}

void MacrosComponent::storeNames()
{
    juce::StringArray names;

    for (auto* one : macros)
        names.add (one->getNameLabel().getText());

    // An edit that leaves every name as stored returns here, so neither the state's listeners nor
    // the host hear of it.
    if (names == namesState->getValues())
        return;

    namesState->setValues (names);
    namesState->sendStateChanged();
    processor.notifyHostOfStateChange();
}

void MacrosComponent::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto titleStrip = (int) (MacrosLayout::titleStripPerHeight * (float) h);
    const auto margin = (int) (MacrosLayout::marginPerHeight * (float) h);
    const auto strip = juce::jmin (titleStrip, h);

    const auto titleLeft = juce::jmin (titleStrip / 2, w);
    title.setBounds (titleLeft, 0, juce::jmin (w - titleLeft, (int) (MacrosLayout::titleWidthPerWidth * (float) w)), strip);

    const auto areaLeft = margin, areaTop = strip + margin;
    const auto areaWidth = juce::jmax (0, w - 2 * margin), areaHeight = juce::jmax (0, h - strip - 2 * margin);
    // At least 1, so no macros means no division by zero. For 400 by 100 with four macros: strip
    // 18, margin 8, area 384 by 66, and cells 96 square.
    const auto count = juce::jmax (1, macros.size());
    const auto cell = (int) ((float) areaWidth * (1.0f / (float) count));
    auto columnLeft = areaLeft, remaining = areaWidth;

    for (auto* one : macros)
    {
        const auto column = juce::jmin (cell, remaining);
        // Each square cell is centred in its column and in the area's height: a 96 cell in the
        // 66-high area starts at 26 - 15 = 11, above the margin.
        one->setBounds (columnLeft + (column - cell) / 2, areaTop + (areaHeight - cell) / 2, cell, cell);
        columnLeft += column;
        remaining -= column;
    }
}
