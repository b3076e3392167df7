# A warning in our own sources fails the build where SHARDEX_WERROR is on (CI turns it on, see
# scripts/test.sh). JUCE's module sources compile into targets of their own (the shared code
# "Shardex", the format wrappers, the hosting library) or beside ours in the Standalone: they
# never get the switch, so a warning inside JUCE, or from a newer compiler in JUCE, stays a warning.

option(SHARDEX_WERROR "Treat warnings in our own sources as errors (JUCE's sources aside)" OFF)

# For a target that compiles none of JUCE's sources.
function(shardex_warnings_are_errors target)
    if(SHARDEX_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# For sources of ours in a target that also compiles JUCE's (none of them may be batched: a
# source with options of its own is left out of its batch).
function(shardex_source_warnings_are_errors target)
    if(SHARDEX_WERROR)
        set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -Werror)
    endif()
endfunction()
