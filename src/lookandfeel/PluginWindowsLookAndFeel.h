#pragma once

#include "lookandfeel/CorvelLookAndFeel.h"

namespace corvel
{
/** The look of the framework's auxiliary windows and of the release-notes panel. For now it
    draws as the framework look does. Message thread only. */
class PluginWindowsLookAndFeel : public CorvelLookAndFeel
{
public:
    PluginWindowsLookAndFeel() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginWindowsLookAndFeel)
};
}
