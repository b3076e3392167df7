#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// What the interface asks of the operating system and its desktop: whether the host is the
// active application, the displays, the launcher of addresses and folders, the clipboard.
// The core part of this layer (core/platform) uses juce_core only; this part needs JUCE's
// GUI classes. Each question has a setter so tests can give the answer. Message thread only.
namespace corvel::platform
{
/** True while the host application counts as the active one. On Linux always true: JUCE's
    answer follows the X focus of a JUCE window, which an editor embedded in a host's window
    rarely gets, so floating windows would hide and moves would never be looked at. */
bool isHostActive();

/** Makes isHostActive answer this (nullopt: the platform's answer again). */
void setHostActiveForTests (std::optional<bool> active);

using Display = juce::Displays::Display;

/** The displays JUCE knows (none without an X server), or those a test set. */
juce::Array<Display> getDisplays();

/** Makes getDisplays answer these (nullopt: JUCE's displays again): a second monitor, a
    display scale of 2, or no display at all. */
void setDisplaysForTests (std::optional<juce::Array<Display>> displays);

/** The display that shows most of an area of the screen (a later display wins a tie), or the
    one whose centre is nearest to the area's centre when none shows any of it; nullopt when
    there is no display. */
std::optional<Display> findDisplay (juce::Rectangle<int> screenArea);

/** Opens an http or https address in the user's browser. Any other address (a file, a
    script handler) is refused and nothing is started. */
bool openUrl (const juce::URL& address);

/** Shows a folder in the user's file manager; false for anything but an existing folder. */
bool openFolder (const juce::File& folder);

/** Starts a program with these arguments (the program first) without a shell; true when it
    started. */
using Launcher = std::function<bool (const juce::StringArray& arguments)>;

/** Replaces the launcher that openUrl and openFolder use (an empty one: the real one again). */
void setLauncherForTests (Launcher launcher);

void copyTextToClipboard (const juce::String& text);
juce::String getTextFromClipboard();
}
