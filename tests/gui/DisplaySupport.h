#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace shardex::test
{
/** The whole X screen as drawn now, read with xwd (package x11-apps); a null image when xwd
    is missing or fails. Lets display checks sample what a real window put on screen. */
juce::Image captureScreen();

/** When SHARDEX_GUI_SCREENSHOTS names a folder, writes the screen (or the area of it) there
    as NAME.png for a person to look at. */
void saveScreenshot (const juce::String& name, juce::Rectangle<int> area = {});

/** Moves the real pointer with xdotool, as a user would, so that JUCE hears the motion from
    the X server; false when xdotool is missing or fails. */
bool moveMouse (juce::Point<int> screenPosition);

/** Runs the message loop until the condition holds or the time is up; true when it held. */
bool pumpUntil (std::function<bool()> condition, int timeoutMs = 3000);
}
