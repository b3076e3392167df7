#pragma once

#include "lookandfeel/CorvelFlatLookAndFeel.h"

namespace corvel
{
/** The look of the editor's header and footer bars: the flat look with dark popup menus whose
    font grows with the editor's height, which the editor hands it on every resize. The
    product's menu and accent colours replace the dark menu colours once it sets them.
    Message thread only. */
class PluginHeaderLookAndFeel : public CorvelFlatLookAndFeel
{
public:
    PluginHeaderLookAndFeel();
    ~PluginHeaderLookAndFeel() override;

    /** Montserrat at a thirtieth of the editor's height, never below 11. */
    juce::Font getPopupMenuFont() override;

    /** Popup-menu font height per pixel of editor height. */
    const float menuFontScale;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginHeaderLookAndFeel)
};
}
