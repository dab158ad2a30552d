# The native side of the system unit: the storage of the built-in variables, the native routines with
# their entry thunks, and the compiler helpers, bound to the built-in table by name. The thunks and
# helpers are i386 code; the rest also builds for x86-64, where no unit code runs.
add_library(sysunit STATIC
  sysvars.cpp
  syshooks.cpp
  nativetable.cpp
  numtext.cpp
  runerrortext.cpp
  datetime.cpp
  sunevents.cpp
  natives_strings.cpp
  natives_memory.cpp
  natives_math.cpp
  natives_power.cpp
  natives_portio.cpp
  natives_dates.cpp
  natives_sun.cpp
  natives_plc.cpp
  natives_files.cpp
)
if(KPLC_I386)
  target_sources(sysunit PRIVATE thunks.S helpers.S)
endif()
target_link_libraries(sysunit PUBLIC sysunit_table machine unit32)

include(tests/natives_tests.cmake)
