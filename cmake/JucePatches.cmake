# Small fixes of JUCE's plug-in wrappers, applied at configure time to a copy of the one module
# they live in (juce_audio_plugin_client) in the build folder; JUCE itself stays as installed.
# Each patch in cmake/juce-patches is a unified diff relative to the modules folder. The
# wrappers of the listed formats compile from the patched copy; a patch that no longer applies
# (another JUCE version) stops the configuration.
#
# linux-message-thread-waits.patch: on Linux the VST3 and LV2 wrappers run a message thread of
# their own, which looked for messages every millisecond (about 900 wake-ups a second per
# process while idle); it now sleeps in poll() on the run loop's event sources and a pipe of its
# own that stop() and changes of those sources write to. (JUCE's own blocking wait would hold
# the run loop's lock while asleep, stalling a VST3 host attaching its run loop, and could not
# be woken once the dispatch loop had been told to stop.) The VST3 wrapper's own include of the
# event loop's internal header moves into the patched header, which now needs it first.

set(SHARDEX_PATCHED_JUCE_MODULES ${CMAKE_BINARY_DIR}/juce-patched)
set(shardex_juce_patches ${CMAKE_SOURCE_DIR}/cmake/juce-patches/linux-message-thread-waits.patch)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${shardex_juce_patches})

# Made again only when the patches or JUCE's copy changed, so a reconfiguration rebuilds nothing.
set(shardex_patch_stamp "${JUCE_MODULES_DIR};${JUCE_VERSION}")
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
    file(COPY ${JUCE_MODULES_DIR}/juce_audio_plugin_client DESTINATION ${SHARDEX_PATCHED_JUCE_MODULES})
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

foreach(format VST3 LV2)
    get_target_property(wrapper_sources juce_audio_plugin_client_${format} INTERFACE_SOURCES)
    list(TRANSFORM wrapper_sources REPLACE "^${JUCE_MODULES_DIR}/" "${SHARDEX_PATCHED_JUCE_MODULES}/")
    set_target_properties(juce_audio_plugin_client_${format} PROPERTIES INTERFACE_SOURCES "${wrapper_sources}")
    # Headers the wrappers include by module path come from the copy too.
    target_include_directories(Shardex_${format} BEFORE PRIVATE ${SHARDEX_PATCHED_JUCE_MODULES})
endforeach()
