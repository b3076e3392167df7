include(GoogleTest)

# shardex_add_labelled_google_tests(PROGRAM LABEL...): registers the GoogleTest program's tests,
# which gtest_discover_tests lists when the program is built, with every LABEL. A list does not
# pass through gtest_discover_tests's PROPERTIES: the labels join once CTest has read the
# discovered tests (the list they leave in PROGRAM_TESTS). While the program is not built there
# is no such list, and `ctest -L LABEL` would find no test and pass: one entry under the same
# labels then fails and says which program to build.
function(shardex_add_labelled_google_tests program)
    gtest_discover_tests(${program} DISCOVERY_TIMEOUT 60)
    set(labels "${ARGN}")
    set(message "${program} is not built: cmake --build ${CMAKE_BINARY_DIR} --target ${program}")
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${program}_labels.cmake)
    file(WRITE ${file} "if(DEFINED ${program}_TESTS)\n"
                       "    set_tests_properties(\${${program}_TESTS} PROPERTIES LABELS \"${labels}\")\n"
                       "else()\n"
                       "    add_test(${program}.not_built sh -c [=[echo \"$0\" >&2; exit 1]=] \"${message}\")\n"
                       "    set_tests_properties(${program}.not_built PROPERTIES LABELS \"${labels}\")\n"
                       "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()
