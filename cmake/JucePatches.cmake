# Small fixes of JUCE, applied at configure time to copies of the modules they live in
# (juce_audio_plugin_client, juce_gui_basics, juce_audio_processors, juce_events, juce_core:
# shardex_patched_juce_modules below) in the build folder; JUCE itself stays as installed.
# Each patch in cmake/juce-patches is a unified diff relative to the modules folder. Every target
# that compiles a patched module compiles it from the copy, so no program mixes the installed
# module's code with the patched one (the `layering.juce_copies` test checks the build's
# compile commands); a patch that no longer applies (another JUCE version) stops the
# configuration.
#
# linux-message-thread-waits.patch: on Linux the VST3 and LV2 wrappers run a message thread of
# their own, which looked for messages every millisecond (about 900 wake-ups a second per
# process while idle); it now sleeps in poll() on the run loop's event sources and a pipe of its
# own that stop() and changes of those sources write to. (JUCE's own blocking wait would hold
# the run loop's lock while asleep, stalling a VST3 host attaching its run loop, and could not
# be woken once the dispatch loop had been told to stop.) The VST3 wrapper's own include of the
# event loop's internal header moves into the patched header, which now needs it first.
#
# linux-vblank-timer-on-demand.patch: every Linux window ran a timer at the display's refresh
# rate (100 Hz where the display names none, as under Xvfb) for as long as it existed, only to
# hand out vblank callbacks nobody had asked for and paint regions that were rarely there. The
# timer now runs only while the window has vblank listeners or a region waits to be painted. It
# stops from its own callback, or after a paint asked for at once (performAnyPendingRepaintsNow),
# once none is left; a repaint of the window, or a VBlankAttachment joining it, starts it again
# (ComponentPeer::addVBlankListener is inline and not virtual, so listeners must come through a
# VBlankAttachment, as all of JUCE's own do). A shared-memory paint still in flight keeps no
# timer (the next dispatch collects its completion before it paints), and the back buffer JUCE
# drops 3 s after its last use goes on a timer of its own, started by a paint that finds it
# stopped: a window repainted a few times a second costs one wake-up per paint, not 100 a second.
# JUCE's own check of the running rate compared an interval with a frequency, restarting the
# timer on every move of the window; it compares intervals now.
#
# linux-dark-mode-on-demand.patch: the Desktop read the system's dark-mode setting when it was
# made, which without an XSETTINGS manager (Xvfb, many window managers) runs gsettings and waits
# up to 200 ms for it: every process paid that before its first window, though nothing here asks
# for the setting. It is read when first asked now.
#
# component-colour-ids-made-once.patch: every setColour, findColour and isColourSpecified of a
# component made the colour's property name anew, a search of JUCE's global string pool (about
# 2,000 instructions each); building the editor does that some 50,000 times, two fifths of its
# first opening. Each colour's name is made once and kept.

set(SHARDEX_PATCHED_JUCE_MODULES ${CMAKE_BINARY_DIR}/juce-patched)
set(shardex_patched_juce_modules juce_audio_plugin_client juce_gui_basics)
set(shardex_juce_patches
    ${CMAKE_SOURCE_DIR}/cmake/juce-patches/linux-message-thread-waits.patch
    ${CMAKE_SOURCE_DIR}/cmake/juce-patches/linux-vblank-timer-on-demand.patch
    ${CMAKE_SOURCE_DIR}/cmake/juce-patches/linux-dark-mode-on-demand.patch
    ${CMAKE_SOURCE_DIR}/cmake/juce-patches/component-colour-ids-made-once.patch)
# text-editor-desktop-listener-while-focused.patch: every text editor registered a mouse
# listener with the desktop for as long as it existed, and while any is registered the desktop
# asks the window system where the pointer is ten times a second (fifty after a move), whether
# or not the pointer is over a window of ours: an editor holding a text field anywhere, shown
# or not, kept the X server and itself awake. The listener only records whether the last click
# was in the editor, which only matters while it has the keyboard focus (isTextInputActive): it
# is now registered from focusGained to focusLost. (The header stays as installed: the source
# takes the listener off the desktop again as the constructor ends.)
list(APPEND shardex_juce_patches ${CMAKE_SOURCE_DIR}/cmake/juce-patches/text-editor-desktop-listener-while-focused.patch)
# desktop-pointer-read-only-while-followed.patch: the desktop asked the window system where the
# pointer is (on Linux a round trip to the X server, waited for) at every mouse event any
# component received and at every global mouse listener added or removed, also with no
# listener to follow the pointer for: every viewport and text field took one or more going,
# about 80 waits an opening of the editor under X. The position is now read only for a timer
# that follows the pointer for a listener: at once when it already runs, else at its first tick
# (each text field registers a listener and takes it off again as it is made, the one wait that
# was left an opening for each).
list(APPEND shardex_juce_patches ${CMAKE_SOURCE_DIR}/cmake/juce-patches/desktop-pointer-read-only-while-followed.patch)
# linux-window-colormap-freed.patch: every window JUCE made (the editor's, each menu, tooltip
# and call-out) got a colormap of its own that was never freed: in a host that keeps the
# plug-in loaded, every opening left one in the X server and a 48-byte record in Xlib's list
# for as long as the process lives. It is freed with its window now.
list(APPEND shardex_juce_patches ${CMAKE_SOURCE_DIR}/cmake/juce-patches/linux-window-colormap-freed.patch)
# cached-component-image-filled-through-its-clip.patch: a component buffered to an image drew
# its image whole onto the window's back buffer at every paint that reached it, and the renderer
# first cut that image to an edge table as large as the image (allocated, cleared and clipped to
# the paint's regions line by line) however small the regions: the modulation area, buffered
# and as large as the gallery, paid that at every tick that repainted a few of its 8-pixel LEDs
# (a fifth of such a tick, and a fresh mapping of memory each time). At one image pixel to a
# component pixel and full opacity, a paint of part of the component now fills its bounds with
# the image as a fill type does, through the clip's own rectangles: the same pixels, copied as
# before. A paint of the whole component (an opening) keeps the plain copy, since a fill reads
# its image as a tile, at a division per pixel.
list(APPEND shardex_juce_patches ${CMAKE_SOURCE_DIR}/cmake/juce-patches/cached-component-image-filled-through-its-clip.patch)
# timer-thread-sleeps-until-due.patch and approximate-millisecond-counter-read-fresh.patch:
# JUCE's timer thread woke at least every 100 ms, whatever its timers' intervals and with none
# at all, only to keep the last reading of the millisecond counter (which
# Time::getApproximateMillisecondCounter returns) at most 100 ms old: ten wake-ups a second of
# every idle process. It now sleeps until its first timer is due, and counts the time slept off
# the waiting timers before it adds or restarts one (it counted it at its next wake-up, which
# would have fired a timer added after a long sleep at once); the approximate counter reads the
# monotonic clock itself (no system call on Linux), as fresh as JUCE promises and fresher.
# audio-processor-value-tree-state-resting-flushes.patch: every AudioProcessorValueTreeState ran
# a timer that flushes its parameters into its tree, slowing from 20 ms to 500 ms in 20 ms
# steps while nothing changes (six seconds after every change), each at its own phase: many
# idle instances in one process woke the timer thread several times a second each. A state
# whose flushes found nothing for about 200 ms now flushes on one 500 ms timer shared by every
# state in the process, and goes back to its own quick timer as soon as a flush finds a
# change. Only when a flush runs changes, never what it writes, and a flush at any moment
# between two messages records no undo step of its own (UndoWriteOut's tests hold that).
list(APPEND shardex_patched_juce_modules juce_audio_processors)
list(APPEND shardex_juce_patches ${CMAKE_SOURCE_DIR}/cmake/juce-patches/audio-processor-value-tree-state-resting-flushes.patch)
list(APPEND shardex_patched_juce_modules juce_events juce_core)
list(APPEND shardex_juce_patches ${CMAKE_SOURCE_DIR}/cmake/juce-patches/timer-thread-sleeps-until-due.patch
                                 ${CMAKE_SOURCE_DIR}/cmake/juce-patches/approximate-millisecond-counter-read-fresh.patch)
# lv2-changed-parameters-walked-when-flagged.patch: the LV2 wrapper walked every parameter's
# change flags at every run (an atomic exchange for each word and a test for each parameter,
# about 2,300 instructions a call for our 205 parameters, an eighth of a 16-frame block), though
# nearly every run finds none set. A flag of its own, set after any parameter's and taken down
# before the walk, skips it when nothing changed; a change during a walk sets it for the next run.
list(APPEND shardex_juce_patches ${CMAKE_SOURCE_DIR}/cmake/juce-patches/lv2-changed-parameters-walked-when-flagged.patch)
# vst3-program-names-written-without-a-utf16-copy.patch: the VST3 wrapper answered a host's
# question for a program's name by making a UTF-16 copy of the name on the heap (which also
# copied the shared name first) and copying that into the host's 128 units: about 760
# instructions a name, 15 M for a host that asks the 20,000 names of a large library. It writes
# the same units straight from the name's UTF-8 now.
list(APPEND shardex_juce_patches ${CMAKE_SOURCE_DIR}/cmake/juce-patches/vst3-program-names-written-without-a-utf16-copy.patch)
# xml-single-line-writer-after-text.patch: the XML writer on one line (TextFormat().singleLine(),
# which juce::PropertiesFile and juce::PropertySet use for every XML value) wrote an element that
# follows a text node at indentation level 0, so its children, or its attributes past the wrap
# length, wrote the format's null line ending: strlen (nullptr), a crash of any process that
# reads a settings file holding such a value (<X>text<Y><Z/></Y></X>). On one line every level
# now stays on it; the indented format is unchanged.
list(APPEND shardex_juce_patches ${CMAKE_SOURCE_DIR}/cmake/juce-patches/xml-single-line-writer-after-text.patch)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${shardex_juce_patches})

# Made again only when the patches or JUCE's copy changed, so a reconfiguration rebuilds nothing.
set(shardex_patch_stamp "${JUCE_MODULES_DIR};${JUCE_VERSION};${shardex_patched_juce_modules}")
foreach(patch_file IN LISTS shardex_juce_patches)
    file(SHA256 ${patch_file} patch_hash)
    string(APPEND shardex_patch_stamp ";${patch_hash}")
endforeach()

set(shardex_patch_stamp_file ${SHARDEX_PATCHED_JUCE_MODULES}/stamp.txt)
set(shardex_previous_stamp "")
if(EXISTS ${shardex_patch_stamp_file})
    file(READ ${shardex_patch_stamp_file} shardex_previous_stamp)
endif()

if(NOT shardex_previous_stamp STREQUAL shardex_patch_stamp)
    file(REMOVE_RECURSE ${SHARDEX_PATCHED_JUCE_MODULES})
    foreach(module IN LISTS shardex_patched_juce_modules)
        file(COPY ${JUCE_MODULES_DIR}/${module} DESTINATION ${SHARDEX_PATCHED_JUCE_MODULES})
    endforeach()
    find_program(SHARDEX_PATCH_PROGRAM patch REQUIRED)

    foreach(patch_file IN LISTS shardex_juce_patches)
        execute_process(COMMAND ${SHARDEX_PATCH_PROGRAM} --batch --forward -p1 -i ${patch_file}
                        WORKING_DIRECTORY ${SHARDEX_PATCHED_JUCE_MODULES}
                        RESULT_VARIABLE patch_result
                        OUTPUT_VARIABLE patch_output ERROR_VARIABLE patch_output)

        if(NOT patch_result EQUAL 0)
            file(REMOVE_RECURSE ${SHARDEX_PATCHED_JUCE_MODULES})
            message(FATAL_ERROR "JUCE patch ${patch_file} does not apply to ${JUCE_MODULES_DIR}:\n${patch_output}")
        endif()
    endforeach()

    file(WRITE ${shardex_patch_stamp_file} "${shardex_patch_stamp}")
endif()

# The patches change only files compiled inside their modules' own translation units; the
# modules' headers must stay as installed, since every other translation unit (ours, the other
# modules') includes them from the installed folder. Were a patch to change one, those would
# see other definitions than the module was compiled with: stop here instead.
set(shardex_juce_modules_from_copy juce_gui_basics juce_audio_processors juce_events juce_core)
foreach(module IN LISTS shardex_juce_modules_from_copy)
    file(GLOB_RECURSE shardex_module_headers RELATIVE ${JUCE_MODULES_DIR}/${module} ${JUCE_MODULES_DIR}/${module}/*.h)
    foreach(header IN LISTS shardex_module_headers)
        file(SHA256 ${JUCE_MODULES_DIR}/${module}/${header} installed_hash)
        file(SHA256 ${SHARDEX_PATCHED_JUCE_MODULES}/${module}/${header} patched_hash)
        if(NOT installed_hash STREQUAL patched_hash)
            message(FATAL_ERROR "A JUCE patch changes ${module}/${header}: every target would have to "
                                "find the patched copy's headers first, not only the wrappers")
        endif()
    endforeach()

    # Every target that links the module (the shared code, the host programs of the tests)
    # compiles it from the copy.
    get_target_property(module_sources ${module} INTERFACE_SOURCES)
    list(TRANSFORM module_sources REPLACE "^${JUCE_MODULES_DIR}/" "${SHARDEX_PATCHED_JUCE_MODULES}/")
    set_target_properties(${module} PROPERTIES INTERFACE_SOURCES "${module_sources}")
endforeach()

foreach(format VST3 LV2)
    get_target_property(wrapper_sources juce_audio_plugin_client_${format} INTERFACE_SOURCES)
    list(TRANSFORM wrapper_sources REPLACE "^${JUCE_MODULES_DIR}/" "${SHARDEX_PATCHED_JUCE_MODULES}/")
    set_target_properties(juce_audio_plugin_client_${format} PROPERTIES INTERFACE_SOURCES "${wrapper_sources}")
    # Headers the wrappers include by module path come from the copy too.
    target_include_directories(Shardex_${format} BEFORE PRIVATE ${SHARDEX_PATCHED_JUCE_MODULES})
endforeach()
