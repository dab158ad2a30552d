# kplc_test(NAME SOURCES... [LIBS libs...]): a GoogleTest program registered with CTest. In the i386
# build it runs through the 32-bit launcher (CMAKE_CROSSCOMPILING_EMULATOR).
include(GoogleTest)
function(kplc_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  set(prefix "")
  if(KPLC_I386)
    set(prefix "i386.")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${prefix}")
endfunction()
