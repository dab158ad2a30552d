# KPLC_SANITIZE: both builds with AddressSanitizer and UndefinedBehaviorSanitizer (./test.sh --sanitize,
# into build-sanitize/), the i386 one without the leak check (platform/lsanoff.cpp). The leak check's
# suppressions are in cmake/sanitize/.
option(KPLC_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(KPLC_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# kplc_sanitize_executables(DIR): in the sanitized i386 build, every program below DIR links
# platform/lsanoff.cpp.
function(kplc_sanitize_executables dir)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    kplc_sanitize_executables(${sub})
  endforeach()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${target} PRIVATE lsanoff)
    endif()
  endforeach()
endfunction()
