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

# kplc_precompiled_headers(DIR): the libraries built on Qt Widgets and the test programs below DIR take
# the Qt, standard and GoogleTest headers most of their files include from a precompiled header instead
# of parsing them once per file. A precompiled header serves only compiles with its own code options
# and macros, so there is one for each kind: optimised libraries on Qt Widgets, and unoptimised test
# programs with and without Qt Widgets (Qt has its users compiled -fPIC, the others are -fPIE). Each is
# built once by a target of its own and reused by the others. QtTest stays out: its macros name each
# program's own folders. Libraries without Qt go without: loading the header costs them more than
# parsing the standard headers they include.
function(kplc_precompiled_headers dir)
  set(std <algorithm> <array> <chrono> <cstdint> <cstring> <filesystem> <fstream> <functional> <map>
      <memory> <optional> <sstream> <string> <string_view> <thread> <vector>)
  set(qt <QApplication> <QDir> <QFile> <QFontMetrics> <QImage> <QKeyEvent> <QLineEdit> <QMdiArea>
      <QMdiSubWindow> <QMenu> <QMouseEvent> <QPainter> <QPointer> <QScrollBar> <QString> <QTimer> <QWidget>)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/kplc_pch.cpp CONTENT "")
  add_executable(kplc_gtest_pch ${CMAKE_BINARY_DIR}/kplc_pch.cpp)
  target_link_libraries(kplc_gtest_pch PRIVATE GTest::gtest_main)
  target_compile_options(kplc_gtest_pch PRIVATE -O0)
  target_precompile_headers(kplc_gtest_pch PRIVATE ${std} <gtest/gtest.h>)
  if(TARGET Qt6::Widgets)
    add_library(kplc_qt_pch STATIC ${CMAKE_BINARY_DIR}/kplc_pch.cpp)
    target_link_libraries(kplc_qt_pch PRIVATE Qt6::Widgets)
    target_precompile_headers(kplc_qt_pch PRIVATE ${std} ${qt})
    add_executable(kplc_qtgtest_pch ${CMAKE_BINARY_DIR}/kplc_pch.cpp)
    target_link_libraries(kplc_qtgtest_pch PRIVATE Qt6::Widgets GTest::gtest_main)
    target_compile_options(kplc_qtgtest_pch PRIVATE -O0)
    target_precompile_headers(kplc_qtgtest_pch PRIVATE ${std} ${qt} <QListWidget> <QTemporaryDir>
      <gtest/gtest.h>)
  endif()
  kplc_reuse_precompiled_headers(${dir})
endfunction()

function(kplc_reuse_precompiled_headers dir)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    kplc_reuse_precompiled_headers(${sub})
  endforeach()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    if(own)
      continue()
    endif()
    kplc_links(${target} Qt6::Widgets widgets)
    kplc_links(${target} Qt6::Core qt)
    kplc_links(${target} "GTest::gtest;GTest::gtest_main" gtest)
    if(dir MATCHES "/tests(/|$)" AND type STREQUAL "EXECUTABLE" AND gtest)
      if(widgets)
        target_precompile_headers(${target} REUSE_FROM kplc_qtgtest_pch)
      elseif(NOT qt)
        target_precompile_headers(${target} REUSE_FROM kplc_gtest_pch)
      endif()
    elseif(widgets AND type STREQUAL "STATIC_LIBRARY" AND NOT dir MATCHES "/tests(/|$)")
      target_precompile_headers(${target} REUSE_FROM kplc_qt_pch)
    endif()
  endforeach()
endfunction()

# kplc_links(TARGET LIBS VAR): VAR is TRUE when TARGET links one of LIBS, itself or through its
# libraries' usage requirements.
function(kplc_links target libs var)
  get_target_property(queue ${target} LINK_LIBRARIES)
  set(seen)
  while(queue)
    list(POP_FRONT queue next)
    if(next IN_LIST libs)
      set(${var} TRUE PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${next} AND NOT next IN_LIST seen)
      list(APPEND seen ${next})
      get_target_property(more ${next} INTERFACE_LINK_LIBRARIES)
      if(more)
        list(APPEND queue ${more})
      endif()
    endif()
  endwhile()
  set(${var} FALSE PARENT_SCOPE)
endfunction()
