#pragma once

#include "lookandfeel/AnimatedComponent.h"

#include <memory>

namespace corvel
{
/** One row of a ButtonsListBox: an animated toggle button filling the row. Clicking it
    selects or deselects its row in the enclosing box. Message thread only. */
class ButtonListBoxComponent : public juce::Component,
                               private juce::Button::Listener
{
public:
    using RowButton = AnimatedComponent<juce::ToggleButton>;

    explicit ButtonListBoxComponent (const juce::String& name);
    ~ButtonListBoxComponent() override;

    RowButton& getButton() noexcept { return *button; }
    void setRow (int newRow) noexcept { row = newRow; }
    int getRow() const noexcept { return row; }

    void resized() override;

private:
    void buttonClicked (juce::Button*) override;
    void buttonStateChanged (juce::Button*) override {}

    std::unique_ptr<RowButton> button;
    int row = -1;
};
}
