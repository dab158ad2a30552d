# kplc_test(NAME SOURCES... [LIBS libs...] [PROPERTIES name value...]): a GoogleTest program registered
# with CTest, its tests given the properties. In the i386 build it runs through the 32-bit launcher
# (CMAKE_CROSSCOMPILING_EMULATOR).
include(GoogleTest)
function(kplc_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  set(prefix "")
  if(KPLC_I386)
    set(prefix "i386.")
  endif()
  if(T_PROPERTIES)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${prefix}" PROPERTIES ${T_PROPERTIES})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${prefix}")
  endif()
endfunction()

# kplc_add_subfolders(): adds every sub-folder of the current folder that has a CMakeLists.txt, so that
# areas of a subsystem come and go without editing their parent.
function(kplc_add_subfolders)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(entry ${entries})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${entry}/CMakeLists.txt)
      add_subdirectory(${entry})
    endif()
  endforeach()
endfunction()

# kplc_has_subfolders(VAR): VAR is TRUE when some sub-folder has a CMakeLists.txt.
function(kplc_has_subfolders var)
  file(GLOB lists ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  if(lists)
    set(${var} TRUE PARENT_SCOPE)
  else()
    set(${var} FALSE PARENT_SCOPE)
  endif()
endfunction()

# kplc_unoptimised_tests(DIR): the programs and libraries of every tests folder below DIR are compiled
# without optimisation. They build several times faster, and the code they test comes optimised from
# its own libraries.
function(kplc_unoptimised_tests dir)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    kplc_unoptimised_tests(${sub})
  endforeach()
  if(dir MATCHES "/tests(/|$)")
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE" OR type STREQUAL "STATIC_LIBRARY")
        target_compile_options(${target} PRIVATE -O0)
      endif()
    endforeach()
  endif()
endfunction()
