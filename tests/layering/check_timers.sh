#!/usr/bin/env bash
# Idle costs nothing: no control, panel, window or processor object owns a juce::Timer. Each
# registers with its instance's tick (corvel::InstanceTick), which runs only while something is
# pending. The tick's own driver (woken by the message loop, a juce::Timer where there is none),
# the process-wide settings file's delayed save and the Standalone application's one retry of a
# quit that first closed a modal window (as JUCE's own application does) are the named
# exceptions. Usage: check_timers.sh SRC_DIR
set -euo pipefail
src=$1

allowed='^((core/InstanceTick\.(h|cpp)|core/MessageLoopTickSource\.(h|cpp)|core/platform/SharedSettingsFile\.(h|cpp)):|standalone/StandaloneApp\.cpp:[0-9]+: *juce::Timer::callAfterDelay \()'

cd "$src"
found=$(grep -rnE 'juce::(Timer|MultiTimer|HighResolutionTimer|VBlankAttachment)\b|\bstartTimer(Hz)?[[:space:]]*\(' . \
            | sed 's|^\./||' | grep -vE "$allowed" || true)

if [ -n "$found" ]; then
    echo "Timers outside the instance tick (register a callback with corvel::InstanceTick instead):"
    echo "$found"
    exit 1
fi

# The exceptions must still be what they say, or this check guards nothing.
grep -q 'class InstanceTick::Driver final : public MessageLoopTickSource' core/InstanceTick.cpp \
    || { echo "core/InstanceTick.cpp no longer drives the tick with a MessageLoopTickSource of its own"; exit 1; }
grep -q 'class MessageLoopTickSource::FallbackTimer final : public juce::Timer' core/MessageLoopTickSource.cpp \
    || { echo "core/MessageLoopTickSource.cpp no longer falls back on a juce::Timer"; exit 1; }

echo "timers: only the instance tick, the settings file's delayed save and the Standalone's quit retry use a juce::Timer"
