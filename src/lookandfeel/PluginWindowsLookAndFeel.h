#pragma once

#include "lookandfeel/CorvelFlatLookAndFeel.h"

namespace corvel
{
/**
    The look of the framework's auxiliary windows (preset browser, save and bank dialogs,
    parameter freezer, confirm dialogs), of their frames and title bars and of the
    release-notes panel. Against the dark flat look it draws light, conventional controls:
    filled rounded buttons with white text, tick boxes with a gradient body and an accent fill,
    rounded text editors (a double focus ring on high-resolution displays), combo boxes with
    an accent arrow button, light lists and trees and rounded window frames whose title bar
    follows the window's active state. Everything else is the flat look's.

    Message thread only.
*/
class PluginWindowsLookAndFeel : public CorvelFlatLookAndFeel
{
public:
    PluginWindowsLookAndFeel();
    ~PluginWindowsLookAndFeel() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool enabled,
                      bool highlighted, bool down) override;
    void drawDrawableButton (juce::Graphics&, juce::DrawableButton&, bool highlighted, bool down) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawResizableFrame (juce::Graphics&, int w, int h, const juce::BorderSize<int>&) override;
    void fillResizableWindowBackground (juce::Graphics&, int w, int h, const juce::BorderSize<int>&,
                                        juce::ResizableWindow&) override;
    void drawResizableWindowBorder (juce::Graphics&, int w, int h, const juce::BorderSize<int>&,
                                    juce::ResizableWindow&) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;

    /** The title bar as drawDocumentWindowTitleBar draws it for a window in that active state:
        for pictures of a window that is not on the desktop, which is never active. */
    void drawTitleBarAs (bool active, juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                         int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginWindowsLookAndFeel)
};
}
