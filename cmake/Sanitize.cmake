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
