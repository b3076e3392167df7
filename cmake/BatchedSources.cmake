# Batched (unity) compilation of our own sources: a target's .cpp files from the source tree are
# compiled a few at a time in one translation unit, so the JUCE and standard headers they all
# include are parsed once per batch, not once per file. JUCE's module sources, the patched JUCE
# copies and generated files live elsewhere or in the build tree: they get no group and are
# compiled one by one as before (JUCE's module files refuse to be batched).

option(SHARDEX_BATCHED_SOURCES "Compile our own sources in batches (unity build)" ON)
set(SHARDEX_BATCH_SIZE 8 CACHE STRING "Source files of ours per batch")

function(shardex_batch_sources target)
    if(NOT SHARDEX_BATCHED_SOURCES)
        return()
    endif()
    if(NOT SHARDEX_BATCH_SIZE MATCHES "^[1-9][0-9]*$")
        message(FATAL_ERROR "SHARDEX_BATCH_SIZE must be a whole number of files above 0, not '${SHARDEX_BATCH_SIZE}'")
    endif()

    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(ours "")
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
        string(FIND "${path}" "${CMAKE_SOURCE_DIR}/" in_sources)
        string(FIND "${path}" "${CMAKE_BINARY_DIR}/" in_build)
        if(NOT in_sources EQUAL 0 OR in_build EQUAL 0)
            continue()
        endif()
        # X11's headers define macros (None, Bool, Status...) that break every file after
        # them in a batch: a file that includes them is compiled alone.
        file(READ ${path} text)
        if(text MATCHES "#include <X11/|JUCE_GUI_BASICS_INCLUDE_XHEADERS")
            continue()
        endif()
        list(APPEND ours ${path})
    endforeach()

    set(index 0)
    foreach(path IN LISTS ours)
        math(EXPR batch "${index} / ${SHARDEX_BATCH_SIZE}")
        set_source_files_properties(${path} TARGET_DIRECTORY ${target}
            PROPERTIES UNITY_GROUP ${target}_batch${batch})
        math(EXPR index "${index} + 1")
    endforeach()

    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # GCC takes the files of a batch for headers, and warns of every test whose fixture lies in
    # an anonymous namespace as it would in a header; within one source file that is intended.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
