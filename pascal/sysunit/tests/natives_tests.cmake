kplc_test(sysunit_tests
  SOURCES
    tests/binding_test.cpp
    tests/logic_test.cpp
    tests/routines_test.cpp
    tests/helpers_test.cpp
    tests/edges_test.cpp
  LIBS sysunit)
if(KPLC_I386)
  # Once more under qemu-i386, the way the run-time runs where the kernel has no 32-bit support.
  gtest_discover_tests(sysunit_tests DISCOVERY_MODE PRE_TEST TEST_PREFIX "i386.qemu."
    PROPERTIES ENVIRONMENT KPLC_QEMU=1)
endif()
