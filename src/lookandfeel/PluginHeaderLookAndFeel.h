#pragma once

#include "lookandfeel/CorvelLookAndFeel.h"

namespace corvel
{
/** The look of the editor's header and footer bars. For now it draws as the framework look
    does; the editor hands it its size, which the bars' menus follow. Message thread only. */
class PluginHeaderLookAndFeel : public CorvelLookAndFeel
{
public:
    PluginHeaderLookAndFeel() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginHeaderLookAndFeel)
};
}
