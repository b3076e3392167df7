#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** A message with two buttons; the look-and-feel lays them out. */
class ConfirmDialogComponent : public juce::Component
{
public:
    struct CorvelLookAndFeelMethods
    {
        virtual ~CorvelLookAndFeelMethods() = default;
        virtual void layoutConfirmDialog (ConfirmDialogComponent&, juce::Label& message, juce::TextButton& first,
                                          juce::TextButton& second) = 0;
    };
};
}
