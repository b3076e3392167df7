#include "panels/MacrosComponent.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/ColourIds.h"

MacrosComponent::MacrosComponent (ShardexProcessor& p)
    : processor (p),
      namesState (&p.getMacroNamesState())
{
    title.setText (TRANS ("M a c r o s"), juce::dontSendNotification);
    setOpaque (true);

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
    presetStateChanged (namesState);
}

MacrosComponent::~MacrosComponent()
{
    namesState->removeListener (this);

    for (int i = macros.size(); --i >= 0;)
        macros.remove (i);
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

    if (names == namesState->getValues())
        return;

    namesState->setValues (names);
    namesState->sendStateChanged();
    processor.notifyHostOfStateChange();
}

void MacrosComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (corvel::colourIds::panelBackground));
}

void MacrosComponent::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto t = (int) (0.18f * (float) h), m = (int) (0.08f * (float) h);
    const auto strip = juce::jmin (t, h);

    const auto x0 = juce::jmin (t / 2, w);
    title.setBounds (x0, 0, juce::jmin (w - x0, (int) (0.7f * (float) w)), strip);

    const auto areaLeft = m, areaTop = strip + m;
    const auto areaWidth = juce::jmax (0, w - 2 * m), areaHeight = juce::jmax (0, h - strip - 2 * m);
    const auto n = juce::jmax (1, macros.size());
    const auto cell = (int) ((float) areaWidth * (1.0f / (float) n));
    auto columnLeft = areaLeft, remaining = areaWidth;

    for (auto* one : macros)
    {
        const auto column = juce::jmin (cell, remaining);
        one->setBounds (columnLeft + (column - cell) / 2, areaTop + (areaHeight - cell) / 2, cell, cell);
        columnLeft += column;
        remaining -= column;
    }
}
