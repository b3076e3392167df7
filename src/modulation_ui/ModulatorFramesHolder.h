#pragma once

#include "modulation_ui/FramedModulationComponent.h"

#include <memory>

namespace qz
{
/**
    Keeps the modulator frames in the middle of the modulation area and shows one of them at
    a time over its whole area, the first at the start. A frame the user minimized comes
    back with a click on the empty area. It stands where the modulators' gallery with its
    thumbnails will be.

    Message thread only.
*/
class ModulatorFramesHolder : public juce::Component
{
public:
    ModulatorFramesHolder() = default;
    ~ModulatorFramesHolder() override;

    /** Keeps the frame; the first one added is shown. */
    void addModulator (std::unique_ptr<FramedModulationComponent> frame);

    /** Shows the frame of that index and hides the others. */
    void showModulator (int index);

    int getNumModulators() const noexcept { return frames.size(); }
    FramedModulationComponent* getModulator (int index) const noexcept { return frames[index]; }
    /** The frame shown, or null while the user has minimized it. */
    FramedModulationComponent* getShownModulator() const noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void resized() override;

private:
    juce::OwnedArray<FramedModulationComponent> frames;
    int lastShown = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulatorFramesHolder)
};
}
