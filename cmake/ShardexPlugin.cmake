# The plug-in: the layers of our own code (cmake/ShardexLayers.cmake) over a static library of
# shared code (target "Shardex": JUCE's modules, compiled once, and nothing of ours). The VST3,
# LV2 and Standalone wrappers link the top layer; the tests link the layer they test, the
# benchmarks and the console tool the top layer.

set(SHARDEX_LV2_URI "urn:quenby:shardex")

juce_add_plugin(Shardex
    PRODUCT_NAME "Shardex"
    COMPANY_NAME "Quenby"
    COMPANY_EMAIL "mailto:support@quenby.invalid"
    COMPANY_WEBSITE "https://quenby.invalid"
    BUNDLE_ID "com.quenby.shardex"
    PLUGIN_MANUFACTURER_CODE Qnby
    PLUGIN_CODE QzSd
    AU_EXPORT_PREFIX qzSdAU
    FORMATS AU VST3 LV2 Standalone
    LV2URI "${SHARDEX_LV2_URI}"
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    NEEDS_CURL TRUE
    VST3_CATEGORIES Fx Distortion
    DESCRIPTION "Bit-crusher, frequency shifter and wave-crusher")

# Built into the program in two targets, so a layer links only what it uses: the translations
# (the core's interface language) and the looks' fonts, icon paths and folder images
# (lookandfeel; scripts/make-icons.py writes the icons). The core and the DSP layer, and their
# tests, then compile none of the fonts and icons.
file(GLOB SHARDEX_TRANSLATIONS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/resources/translations/*.txt)
file(GLOB SHARDEX_LOOK_RESOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/resources/fonts/*.ttf
    ${CMAKE_SOURCE_DIR}/src/resources/icons/*.path
    ${CMAKE_SOURCE_DIR}/src/resources/icons/*.png)

# shardex_add_binary_data(TARGET file...): the files as JUCE's binary data, in the namespace and
# header named after the target (TARGET.h).
function(shardex_add_binary_data target)
    juce_add_binary_data(${target} HEADER_NAME ${target}.h NAMESPACE ${target} SOURCES ${ARGN})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
    # JUCE makes the generated sources depend only on its list of the files' names, so an edited
    # file was never encoded again: they depend on the files themselves too. The generator
    # leaves a source whose text is unchanged as it was, older than what it depends on, which
    # would run it again at every build; touching them all afterwards settles that (ccache
    # still finds the unchanged ones).
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${target}/JuceLibraryCode)
    set(outputs ${dir}/${target}.h)
    list(LENGTH ARGN count)
    foreach(index RANGE 1 ${count})
        list(APPEND outputs ${dir}/BinaryData${index}.cpp)
    endforeach()
    add_custom_command(OUTPUT ${dir}/BinaryData1.cpp APPEND
        COMMAND ${CMAKE_COMMAND} -E touch_nocreate ${outputs}
        DEPENDS ${ARGN})
endfunction()

shardex_add_binary_data(ShardexTexts ${SHARDEX_TRANSLATIONS})
shardex_add_binary_data(ShardexLookResources ${SHARDEX_LOOK_RESOURCES})

target_compile_definitions(Shardex PUBLIC
    # Debian's JUCE falls back to the product name unless the URI is defined here too.
    JucePlugin_LV2URI="${SHARDEX_LV2_URI}"
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    DONT_SET_USING_JUCE_NAMESPACE=1)

target_compile_options(Shardex PRIVATE -Wno-dangling-pointer)

include(${CMAKE_SOURCE_DIR}/cmake/ShardexLayers.cmake)
shardex_add_layer(shardex_core FOLDERS core)
shardex_add_layer(shardex_dsp FOLDERS engine modulation USES shardex_core)
shardex_add_layer(shardex_kit FOLDERS lookandfeel controls USES shardex_dsp)
shardex_add_layer(shardex_ui FOLDERS editor panels modulation_ui presets_ui USES shardex_kit)
shardex_add_layer(shardex_plugin FOLDERS plugin USES shardex_ui)
# The translations (core) and the looks' fonts and icons (lookandfeel).
target_link_libraries(shardex_core PRIVATE ShardexTexts)
target_link_libraries(shardex_kit PRIVATE ShardexLookResources)

target_link_libraries(Shardex
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_devices
        juce::juce_dsp
        juce::juce_gui_extra
        PkgConfig::SHARDEX_CODECS
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

include(${CMAKE_SOURCE_DIR}/cmake/JucePatches.cmake)

# The LV2 build step loads the plug-in and constructs the processor on the build machine.
# Point every folder it may touch into the build tree, so building writes nothing in $HOME.
set(SHARDEX_BUILD_SANDBOX ${CMAKE_BINARY_DIR}/lv2-helper-home)
set_property(TARGET Shardex_LV2 PROPERTY RULE_LAUNCH_CUSTOM
    "${CMAKE_COMMAND} -E env HOME=${SHARDEX_BUILD_SANDBOX} XDG_CONFIG_HOME=${SHARDEX_BUILD_SANDBOX}/config XDG_DATA_HOME=${SHARDEX_BUILD_SANDBOX}/data SHARDEX_SYSTEM_DATA_DIR=${SHARDEX_BUILD_SANDBOX}/system")

# The wrappers compile with definitions of their own (their format's JucePlugin_Build_*), so
# they take only the layers' code from the plug-in, none of its usage requirements (a link
# interface's LINK_ONLY keeps them back).
add_library(shardex_plugin_code INTERFACE)
target_link_libraries(shardex_plugin_code INTERFACE $<LINK_ONLY:shardex_plugin>)
get_target_property(SHARDEX_WRAPPERS Shardex JUCE_ACTIVE_PLUGIN_TARGETS)
foreach(wrapper IN LISTS SHARDEX_WRAPPERS)
    target_link_libraries(${wrapper} PRIVATE shardex_plugin_code)
endforeach()

# Runs after JUCE's own LV2 step, which writes the TTL files.
add_custom_command(TARGET Shardex_LV2 POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DBUNDLE=$<TARGET_FILE_DIR:Shardex_LV2> -DURI=${SHARDEX_LV2_URI}
            -P ${CMAKE_SOURCE_DIR}/cmake/FixLv2Ttl.cmake
    VERBATIM)

# The Standalone runs an application of ours (src/standalone, in no layer: only the Standalone
# compiles it), JUCE's own save that it checks JUCE's window-settings file before JUCE parses it.
target_sources(Shardex_Standalone PRIVATE ${CMAKE_SOURCE_DIR}/src/standalone/StandaloneApp.cpp)
shardex_source_warnings_are_errors(Shardex_Standalone ${CMAKE_SOURCE_DIR}/src/standalone/StandaloneApp.cpp)
target_compile_definitions(Shardex_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
get_target_property(SHARDEX_PLUGIN_INCLUDE_ROOT shardex_plugin SHARDEX_INCLUDE_ROOT)
target_include_directories(Shardex_Standalone PRIVATE ${SHARDEX_PLUGIN_INCLUDE_ROOT})

# Lets another target (benchmarks, tools, the sanitizer stages' programs) use the whole plug-in
# with the same JUCE configuration, without compiling any of it again.
function(shardex_use_shared_code target)
    shardex_use_layer(${target} shardex_plugin)
endfunction()
