#pragma once

#include "controls/AnimatedFilledPathButton.h"
#include "controls/ModulatableSliderControl.h"
#include "controls/PluginToggleControl.h"
#include "lookandfeel/LookRole.h"
#include "modulation/EnvProcessor.h"
#include "modulation_ui/ModulationSourceComponent.h"

#include <memory>

class ShardexProcessor;

namespace qz
{
/**
    The envelope follower's panel: attack and release knobs, the gain slider in the right
    column and, behind the gear in the bottom-left corner, an overlay with the processor's
    "Legacy Mode" switch. While the overlay is open the panel's other children are disabled;
    its close button shuts it. Hiding the panel, or the frame around it, enables them again
    but leaves the overlay open.

    Message thread only.
*/
class EnvControlsComponent : public ModulationSourceComponent,
                             private juce::ComponentListener,
                             public corvel::LookRole
{
public:
    corvel::LookRole::Kind getLookRole() const noexcept override { return corvel::LookRole::envelopePanel; }

    /** The overlay with the legacy switch. */
    class SettingsComponent : public juce::Component
    {
    public:
        explicit SettingsComponent (ShardexProcessor&);

        PluginToggleControl& getLegacyToggle() noexcept { return *legacyToggle; }
        corvel::AnimatedFilledPathButton& getCloseButton() noexcept { return *closeButton; }

        void paint (juce::Graphics&) override;
        void resized() override;

    private:
        std::unique_ptr<PluginToggleControl> legacyToggle;
        std::unique_ptr<corvel::AnimatedFilledPathButton> closeButton;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsComponent)
    };

    EnvControlsComponent (ShardexProcessor&, ModulationMatrix&, EnvProcessor&);
    ~EnvControlsComponent() override;

    ModulatableSliderControl& getAttackKnob() noexcept { return *attackKnob; }
    ModulatableSliderControl& getReleaseKnob() noexcept { return *releaseKnob; }
    corvel::AnimatedFilledPathButton& getSettingsButton() noexcept { return *settingsButton; }
    SettingsComponent& getSettings() noexcept { return settings; }

    void retranslate() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void resized() override;

private:
    void componentVisibilityChanged (juce::Component&) override;
    void enableAllChildren();

    std::unique_ptr<corvel::AnimatedFilledPathButton> settingsButton;
    SettingsComponent settings;
    ModulatableSliderControl* attackKnob = nullptr;
    ModulatableSliderControl* releaseKnob = nullptr;
    // The frame around the panel: minimizing it counts as hiding the panel.
    juce::Component::SafePointer<juce::Component> watchedParent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvControlsComponent)
};
}
