# kplc_test(NAME SOURCES... [LIBS libs...] [PROPERTIES name value...] [PROCESSORS filter]): a GoogleTest
# program registered with CTest, its tests given the properties. In the i386 build it runs through the
# 32-bit launcher (CMAKE_CROSSCOMPILING_EMULATOR). Each starts the keeper that ends what it started once
# it has ended (platform/tests/testkeeper.h). PROCESSORS is the GoogleTest filter of the cases that hold
# the machine's processor lock (platform/tests/processorlock.h, linked): CTest runs them one at a time
# (RESOURCE_LOCK processors), so that they wait for the lock only while another suite holds it.
include(GoogleTest)
# Listing a program's tests takes longer than GoogleTest's default 5 s on a busy machine, the more so
# under qemu-i386 or the sanitizers; a slow listing is not a failure. Every listing gets 2 minutes.
macro(gtest_discover_tests)
  _gtest_discover_tests(${ARGV} DISCOVERY_TIMEOUT 120)
endmacro()
function(kplc_test name)
  cmake_parse_arguments(T "" "PROCESSORS" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  set(libs ${T_LIBS})
  if(T_PROCESSORS)
    list(APPEND libs processorlock)
  endif()
  kplc_test_program(${name} SOURCES ${T_SOURCES} ${T_UNPARSED_ARGUMENTS} LIBS ${libs})
  set(prefix "")
  if(KPLC_I386)
    set(prefix "i386.")
  endif()
  if(NOT T_PROCESSORS)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${prefix}" PROPERTIES ${T_PROPERTIES})
    return()
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${prefix}" TEST_FILTER "-${T_PROCESSORS}"
    PROPERTIES ${T_PROPERTIES})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${prefix}" TEST_FILTER "${T_PROCESSORS}"
    PROPERTIES ${T_PROPERTIES} RESOURCE_LOCK processors)
endfunction()

# kplc_test_program(NAME SOURCES... [LIBS libs...]): the program of kplc_test, not registered with CTest.
function(kplc_test_program name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(${name} PRIVATE ${T_LIBS} keeperenvironment GTest::gtest_main)
endfunction()

# kplc_plain_qemu_test(NAME TARGET FILTER [PROPERTIES name value...]): the GoogleTest program's cases that
# FILTER selects once more, with the i386 programs that they start (through the launcher, forced to
# qemu-i386) run by the qemu-i386 of platform/tests/plainqemu, first in PATH, which drops the variable
# KPLC_UNDER_QEMU: as binfmt_misc or a person typing "qemu-i386 ./app" starts them. The run-time then
# has to find out by itself that it is emulated. The test fails when FILTER selects no case.
function(kplc_plain_qemu_test name target filter)
  cmake_parse_arguments(T "" "" "PROPERTIES" ${ARGN})
  add_test(NAME ${name} COMMAND ${target} --gtest_filter=${filter})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT KPLC_QEMU=1
    ENVIRONMENT_MODIFICATION "PATH=path_list_prepend:${CMAKE_SOURCE_DIR}/platform/tests/plainqemu;KPLC_UNDER_QEMU=unset:"
    FAIL_REGULAR_EXPRESSION "\\] 0 tests from"
    LABELS plainqemu
    TIMEOUT 300
    ${T_PROPERTIES})
endfunction()

# kplc_paths(TARGET NAME path...): defines each NAME as the path for the target's sources, joined at run
# time (platform/treepaths.h) where the path lies in the build or source tree, so that the compiled
# objects stay the same in any clone. A path may be a generator expression that names a file of the
# build tree, such as $<TARGET_FILE:x>. Each NAME stands where a const char* may.
function(kplc_paths target)
  set(definitions)
  while(ARGN)
    list(POP_FRONT ARGN name path)
    if(path MATCHES "^\\$<")
      list(APPEND definitions "${name}=BuildPath(\"$<PATH:RELATIVE_PATH,${path},${CMAKE_BINARY_DIR}>\")")
      continue()
    endif()
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${path} NORMALIZE in_build)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${path} NORMALIZE in_source)
    if(in_build)
      file(RELATIVE_PATH relative ${CMAKE_BINARY_DIR} ${path})
      list(APPEND definitions "${name}=BuildPath(\"${relative}\")")
    elseif(in_source)
      file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
      list(APPEND definitions "${name}=SourcePath(\"${relative}\")")
    else()
      list(APPEND definitions "${name}=\"${path}\"")
    endif()
  endwhile()
  target_compile_definitions(${target} PRIVATE ${definitions})
  target_compile_options(${target} PRIVATE "SHELL:-include platform/treepaths.h")
  target_link_libraries(${target} PRIVATE treepaths)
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

# kplc_compile_together(TARGET [BY_FOLDER]): the target's C++ sources are compiled in a few files that
# include them, so the headers they share are read once: one file for all of them, or with BY_FOLDER one
# per source folder of at most 16 sources (an edit then recompiles its neighbours only). Names local to
# one source must differ from its neighbours', and no source may need the system headers unread (one
# that defines _FILE_OFFSET_BITS first). The includes are relative to the build folder, so the compiler
# cache still hits when the tree is cloned into another folder.
function(kplc_compile_together target)
  cmake_parse_arguments(C "BY_FOLDER" "" "" ${ARGN})
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(groups)
  foreach(source ${sources})
    if(NOT source MATCHES "\\.cpp$" OR source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${path} generated)
    if(generated)
      continue()
    endif()
    set(group all)
    if(C_BY_FOLDER)
      cmake_path(GET path PARENT_PATH folder)
      string(MAKE_C_IDENTIFIER "${folder}" group)
    endif()
    if(NOT group IN_LIST groups)
      list(APPEND groups ${group})
      set(parts_${group})
    endif()
    list(APPEND parts_${group} ${path})
  endforeach()
  set(number 0)
  foreach(group ${groups})
    set(parts ${parts_${group}})
    list(LENGTH parts count)
    if(count LESS 2)
      continue()
    endif()
    while(parts)
      list(SUBLIST parts 0 16 batch)
      list(LENGTH parts count)
      if(count GREATER 16)
        list(SUBLIST parts 16 -1 parts)
      else()
        set(parts)
      endif()
      set(text "// Generated: sources of ${target} compiled together.\n")
      foreach(path ${batch})
        file(RELATIVE_PATH relative ${binary_dir} ${path})
        string(APPEND text "#include \"${relative}\"\n")
      endforeach()
      math(EXPR number "${number} + 1")
      set(together ${binary_dir}/${target}_together${number}.cpp)
      file(CONFIGURE OUTPUT ${together} CONTENT "${text}")
      set_source_files_properties(${batch} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
      target_sources(${target} PRIVATE ${together})
    endwhile()
  endforeach()
endfunction()

# kplc_unoptimised_tests(DIR): the programs and libraries of every tests folder below DIR are compiled
# without optimisation and as one file each. They build several times faster, and the code they test
# comes optimised from its own libraries.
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
        kplc_compile_together(${target})
      endif()
    endforeach()
  endif()
endfunction()
