# KPLC_SANITIZE: ./test.sh --sanitize, into build-sanitize/. The x86-64 build with AddressSanitizer
# (with its leak check) and UndefinedBehaviorSanitizer; the i386 build with UndefinedBehaviorSanitizer
# alone. AddressSanitizer runs under qemu-i386, but its leak check hangs there (it stops the threads
# through ptrace), and every program that runs unit code reports false stack overflows: the fault and
# watchdog handlers leave their frames by siglongjmp from the signal stack or by resuming the
# interrupted context by hand, which it cannot follow. The leak check's suppressions are in
# cmake/sanitize/.
option(KPLC_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(KPLC_SANITIZE)
  if(KPLC_I386)
    set(kplc_sanitizers undefined)
  else()
    set(kplc_sanitizers address,undefined)
  endif()
  add_compile_options(-fsanitize=${kplc_sanitizers} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${kplc_sanitizers})
endif()

# kplc_without_vptr_check(TARGET): in the sanitized build, TARGET and every library of the project that it
# links are built without the vptr check, for a program whose tests leave no descriptor free: the check
# probes memory through a pipe and reports every object it cannot probe. Done once every folder is read.
function(kplc_without_vptr_check target)
  if(KPLC_SANITIZE)
    # A deferred call reads its variables when it runs: the name goes in now.
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL kplc_without_vptr_check_now [[${target}]])")
  endif()
endfunction()

function(kplc_without_vptr_check_now target)
  set(todo ${target})
  set(seen)
  while(todo)
    list(POP_FRONT todo name)
    if(NOT TARGET ${name} OR name IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${name})
    get_target_property(aliased ${name} ALIASED_TARGET)
    if(aliased)
      list(APPEND todo ${aliased})
      continue()
    endif()
    get_target_property(imported ${name} IMPORTED)
    get_target_property(type ${name} TYPE)
    if(imported OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    target_compile_options(${name} PRIVATE -fno-sanitize=vptr)
    get_target_property(libraries ${name} LINK_LIBRARIES)
    if(libraries)
      list(APPEND todo ${libraries})
    endif()
  endwhile()
endfunction()
