#pragma once

#include "controls/SectionPanel.h"
#include "core/state/PresetStateManager.h"
#include "panels/OneMacroComponent.h"

class ShardexProcessor;

namespace corvel
{
class StringArrayStateManager;
}

/**
    The macros' panel at the left of the top row: the title and one knob per macro, side by
    side. The knobs' captions are the macro names, which live in the processor's "macroNames"
    state piece: the panel shows them whenever the piece tells (a preset or host state loaded),
    and an edit of any caption stores the whole list of captions at once, under the piece's
    lock (a host may save on its own thread), tells the piece's listeners (the preset becomes
    dirty) and moves the hidden state-change parameter so the host marks its project changed.
    The same text again stores nothing.

    Message thread only.
*/
class MacrosComponent : public SectionPanel,
                        private corvel::PresetStateManager::Listener
{
public:
    explicit MacrosComponent (ShardexProcessor&);
    ~MacrosComponent() override;

    int getNumMacros() const noexcept { return macros.size(); }
    OneMacroComponent& getMacro (int index) const noexcept { return *macros[index]; }
    juce::Label& getTitle() noexcept { return title; }

    void retranslate() override;
    void resized() override;

private:
    void presetStateChanged (corvel::PresetStateManager*) override;
    void storeNames();

    ShardexProcessor& processor;
    corvel::StringArrayStateManager* namesState;
    juce::Label title;
    juce::OwnedArray<OneMacroComponent> macros;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacrosComponent)
};
