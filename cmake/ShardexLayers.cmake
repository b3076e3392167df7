# The layers of src/ as static libraries, each one's link line naming the layers it may use:
#
#   shardex_core    core                                           JUCE
#   shardex_dsp     engine, modulation                             core
#   shardex_kit     lookandfeel, controls                          dsp, core
#   shardex_ui      editor, panels, modulation_ui, presets_ui      kit, dsp, core
#   shardex_plugin  plugin                                         everything below
#
# Our includes are written from src/ ("core/presets/PresetFile.h"), so the folder a library
# compiles against decides what it can include: each gets an include root of its own in the
# build folder, holding links to its own folders and to those of the layers it uses, and
# nothing else. An include of a higher layer is then a missing file, a build error.
#
# JUCE is at the bottom: its module sources are compiled once, in the plug-in's shared code
# (target Shardex, which carries the JucePlugin_* definitions they need and holds nothing of
# ours), and every layer links it through shardex_juce, which passes on the shared code's
# include folders and definitions, so every file sees JUCE as it was compiled. A program that
# links a layer gets that layer, the layers below and JUCE, nothing above.

set(SHARDEX_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# JUCE's headers as the shared code compiles them, without its compiled code (the layering
# probes compile against them without waiting for JUCE).
add_library(shardex_juce_headers INTERFACE)
target_include_directories(shardex_juce_headers INTERFACE $<TARGET_PROPERTY:Shardex,INCLUDE_DIRECTORIES>)
target_compile_definitions(shardex_juce_headers INTERFACE $<TARGET_PROPERTY:Shardex,COMPILE_DEFINITIONS>)

# JUCE as the layers use it: its headers and its compiled code.
add_library(shardex_juce INTERFACE)
target_link_libraries(shardex_juce INTERFACE shardex_juce_headers Shardex)

# shardex_add_layer(NAME FOLDERS folder... [USES layer...])
function(shardex_add_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;USES")

    set(visible ${arg_FOLDERS})
    foreach(used IN LISTS arg_USES)
        get_target_property(used_folders ${used} SHARDEX_LAYER_FOLDERS)
        list(APPEND visible ${used_folders})
    endforeach()
    list(REMOVE_DUPLICATES visible)

    # Made again in place at each configuration (a build may be reading it): links that are no
    # longer wanted go, the others are written over.
    set(root ${SHARDEX_INCLUDE_ROOTS}/${name})
    file(MAKE_DIRECTORY ${root})
    file(GLOB present RELATIVE ${root} ${root}/*)
    foreach(entry IN LISTS present)
        if(NOT entry IN_LIST visible)
            file(REMOVE_RECURSE ${root}/${entry})
        endif()
    endforeach()
    foreach(folder IN LISTS visible)
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()

    set(sources "")
    foreach(folder IN LISTS arg_FOLDERS)
        file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS
            ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.h)
        list(APPEND sources ${folder_sources})
    endforeach()

    add_library(${name} STATIC ${sources})
    set_target_properties(${name} PROPERTIES
        SHARDEX_LAYER_OWN_FOLDERS "${arg_FOLDERS}"
        SHARDEX_LAYER_FOLDERS "${visible}"
        SHARDEX_INCLUDE_ROOT ${root}
        # As JUCE builds the shared code: the formats are shared libraries.
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        # A static library needs none of the libraries it names to be built first: all of
        # them compile side by side, as the single target did (the programs still wait).
        OPTIMIZE_DEPENDENCIES ON)
    target_include_directories(${name} PRIVATE ${root})
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-dangling-pointer)
    shardex_warnings_are_errors(${name})
    target_link_libraries(${name}
        PUBLIC ${arg_USES} shardex_juce
        PRIVATE juce::juce_recommended_config_flags juce::juce_recommended_warning_flags)
    shardex_batch_sources(${name})
endfunction()

# shardex_add_layer_probe(LAYER PROBE source...): an object library compiled as LAYER's own
# files are, left out of the normal build; the layering test builds it on demand.
function(shardex_add_layer_probe layer probe)
    add_library(${probe} OBJECT EXCLUDE_FROM_ALL ${ARGN})
    get_target_property(root ${layer} SHARDEX_INCLUDE_ROOT)
    target_include_directories(${probe} PRIVATE ${root})
    target_link_libraries(${probe} PRIVATE shardex_juce_headers)
endfunction()

# shardex_use_layer(TARGET LAYER): a test, benchmark or tool uses LAYER and the layers below it
# (and JUCE as the plug-in compiles it), and includes from their folders only.
function(shardex_use_layer target layer)
    target_link_libraries(${target} PRIVATE ${layer})
    get_target_property(root ${layer} SHARDEX_INCLUDE_ROOT)
    target_include_directories(${target} PRIVATE ${root})
    target_compile_options(${target} PRIVATE -Wno-dangling-pointer)
    shardex_warnings_are_errors(${target})
endfunction()
