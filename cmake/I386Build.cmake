# Builds the i386 half from the same sources into build/i386 and adds its tests to this build's CTest.
include(ExternalProject)
set(KPLC_I386_DIR ${CMAKE_BINARY_DIR}/i386)
ExternalProject_Add(i386
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${KPLC_I386_DIR}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/i386.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DKPLC_SANITIZE=${KPLC_SANITIZE}
    -DKPLC_BIN_DIR=${KPLC_BIN_DIR}/i386
    -DCMAKE_CROSSCOMPILING_EMULATOR=${KPLC_BIN_DIR}/run32
    -DKPLC_TEST_KEEPER=$<TARGET_FILE:test_keeper>
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON
  DEPENDS run32 test_keeper)
file(WRITE ${CMAKE_BINARY_DIR}/I386Tests.cmake
  "if(EXISTS \"${KPLC_I386_DIR}/CTestTestfile.cmake\")\n  subdirs(\"${KPLC_I386_DIR}\")\nendif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/I386Tests.cmake)
