/*
 * Owns the modulator frames and sizes each one to the holder's whole area. showModulator leaves
 * only one frame visible and records its index in lastShown. When no frame is visible, a left
 * click on the holder's empty area shows the last one again.
 */
#include "modulation_ui/ModulatorFramesHolder.h"

namespace qz
{
ModulatorFramesHolder::~ModulatorFramesHolder()
{
    // Deletes the frames from last to first, each through the array's own removal.
    for (int i = frames.size(); --i >= 0;)
        frames.remove (i);
}

void ModulatorFramesHolder::addModulator (std::unique_ptr<FramedModulationComponent> frame)
{
    if (frame == nullptr)
        return;

    // addChildComponent leaves each new frame hidden, so only the first frame added gets shown,
    // through the check below.
    auto& added = *frames.add (std::move (frame));
    added.setBounds (getLocalBounds());
    addChildComponent (added);

    if (frames.size() == 1)
        showModulator (0);
}

void ModulatorFramesHolder::showModulator (int index)
{
    // An index out of range is ignored, and visibility and lastShown stay as they were.
    if (! juce::isPositiveAndBelow (index, frames.size()))
        return;

    for (int i = 0; i < frames.size(); ++i)
        if (i != index)
            frames[i]->setVisible (false);

    frames[index]->setVisible (true);
    lastShown = index;
}

FramedModulationComponent* ModulatorFramesHolder::getShownModulator() const noexcept
{
    // Returns the first visible frame. This is null once every frame has been hidden from outside,
    // which is the case mouseDown restores.
    for (auto* frame : frames)
        if (frame->isVisible())
            return frame;

    return nullptr;
}

void ModulatorFramesHolder::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown() && getShownModulator() == nullptr)
        showModulator (lastShown);
}

void ModulatorFramesHolder::resized()
{
    for (auto* frame : frames)
        frame->setBounds (getLocalBounds());
}
}
