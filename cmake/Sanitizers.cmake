# Compiler flags of the sanitizer builds. Included before the plug-in target exists, so the
# shared code and every JUCE module compiled into it are instrumented alike.

if(SHARDEX_FUZZ AND SHARDEX_TSAN)
    message(FATAL_ERROR "SHARDEX_FUZZ and SHARDEX_TSAN need build folders of their own")
endif()

if((SHARDEX_FUZZ OR SHARDEX_TSAN) AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # The shared code's GCC-only warning switch.
    add_compile_options(-Wno-unknown-warning-option)
endif()

if(SHARDEX_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "SHARDEX_FUZZ needs clang (CC=clang CXX=clang++)")
    endif()
    # Coverage for the fuzzer everywhere; libFuzzer's own main is linked into the targets only.
    add_compile_options(-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address)
    # JUCE's leak counters are static objects: one first made while fuzzing is destroyed
    # before the target deletes its objects at exit, and would report them. LeakSanitizer
    # finds what is really lost, after each input and at exit.
    add_compile_definitions(JUCE_CHECK_MEMORY_LEAKS=0)
endif()

if(SHARDEX_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
