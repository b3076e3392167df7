#!/usr/bin/env bash
# The layers of src/ (see the README's Layout). Which folders a layer may include is enforced by
# the build (each library's include root, tested by layering.include_roots); this script keeps
# the rule readable and checks what the build cannot: the framework and the processing use no
# GUI module of JUCE. Their headers are parsed all the same, because juce_audio_processors
# includes juce_gui_basics and juce_gui_extra; what is checked is that no file of core, engine
# or modulation includes one itself or names one of their classes. One named exception: the
# wavetables' thumbnails are outlines (juce::Path, from juce_graphics) made on the loading
# thread. Usage: check_layering.sh SRC_DIR
set -euo pipefail
src=$1
cd "$src"
failures=0

report() {
    echo "$1"
    echo "$2"
    failures=1
}

include_of() {
    echo "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($1)/"
}

interface='lookandfeel|controls|editor|panels|modulation_ui|presets_ui|resources|plugin'
found=$(grep -rnE "$(include_of "$interface")" core engine modulation || true)
[ -z "$found" ] || report "Non-interface code includes interface headers:" "$found"

product='editor|panels|modulation_ui|presets_ui|plugin'
found=$(grep -rnE "$(include_of "$product")" lookandfeel controls || true)
[ -z "$found" ] || report "The interface kit includes headers of the product's interface:" "$found"

found=$(grep -rnE "$(include_of plugin)" editor panels modulation_ui presets_ui || true)
[ -z "$found" ] || report "The product's interface includes the plug-in above it:" "$found"

# Within the product's interface, the modulators' panels stand beside the effect panels: what
# they share (SectionPanel) lives in the kit.
found=$(grep -rnE "$(include_of panels)" modulation_ui || true)
[ -z "$found" ] || report "The modulators' panels include the effect panels:" "$found"

# The editor holds the panels and the windows of the product's interface: none of them includes
# it (the main panel takes the looks and the editor it fills as arguments; the texts of a preset's
# refusal live with the presets in core).
found=$(grep -rnE "$(include_of editor)" panels modulation_ui presets_ui || true)
[ -z "$found" ] || report "Panels or windows include the editor above them:" "$found"

# Within the processing, the engine builds on the modulation: what both use lies in modulation
# (the short vector passes) or in core.
found=$(grep -rnE "$(include_of engine)" modulation || true)
[ -z "$found" ] || report "The modulation includes the engine above it:" "$found"

# Within the core, the processor stands on the presets, the MIDI, the state pieces and the
# parameters: they take the lock, the tag or the constant they use, never the processor.
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]core/PluginProcessor\.h[">]' core/presets core/midi core/state core/params || true)
[ -z "$found" ] || report "The core's presets, MIDI, state or parameters include the processor above them:" "$found"

# An include climbs out of its folder only by naming the folder it reaches from src/: a path
# through "..", found beside the including file in src/ and so past the include roots, is refused.
found=$(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*/)?\.\./' . \
            | sed 's|^\./||' || true)
[ -z "$found" ] || report "Relative includes (write them from src/):" "$found"

thumbnails='^engine/(Wavetable\.h|WaveformOutline\.(h|cpp)):'
found=$(grep -rnE "$(include_of 'juce_graphics|juce_gui_basics|juce_gui_extra|juce_opengl')" core engine modulation \
            | grep -vE "${thumbnails}[0-9]+:#include <juce_graphics/juce_graphics\.h>$" || true)
[ -z "$found" ] || report "Core, engine or modulation include a GUI module of JUCE:" "$found"

gui_classes='Component|Graphics|Colours?|Font|Image|ImageCache|LookAndFeel[A-Za-z0-9_]*|Desktop|Displays|PopupMenu|Drawable[A-Za-z]*|Label|[A-Za-z]*Button|Slider|TextEditor|ComponentPeer|MouseEvent|KeyPress|AffineTransform|Path|Rectangle|Point|Line|Justification|AudioProcessorEditor|[A-Za-z]*Window|SystemClipboard|VBlankAttachment'
found=$(grep -rnE "juce::($gui_classes)\b" core engine modulation \
            | grep -vE "${thumbnails}[0-9]+:.*juce::Path\b" || true)
[ -z "$found" ] || report "Core, engine or modulation use a GUI class of JUCE:" "$found"

[ $failures -eq 0 ] && echo "layering: core, engine and modulation include no interface header and use no GUI module;" \
                            "the kit includes none of the product's interface, which includes no plug-in;" \
                            "the modulators' panels include no effect panel, and no panel or window the editor;" \
                            "the modulation includes no engine; the core's presets, MIDI, state and parameters" \
                            "include no processor; no include goes through .."
exit $failures
