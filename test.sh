#!/usr/bin/env bash
# Builds everything (x86-64 and the i386 run-time side) and runs every test.
# --sanitize: the same in build-sanitize/, the x86-64 programs with AddressSanitizer and
# UndefinedBehaviorSanitizer, the i386 ones with UndefinedBehaviorSanitizer (cmake/Sanitize.cmake); a
# report ends the program, is kept in build-sanitize/reports/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")"
build=build
options=()
case "${1:-}" in
  "") ;;
  --sanitize)
    build=build-sanitize
    options=(-DKPLC_SANITIZE=ON)
    export LSAN_OPTIONS="suppressions=$PWD/cmake/sanitize/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    ;;
  *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
esac
./bootstrap.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
# The demo first, alone in a fresh build folder: a step that misses one of its dependencies fails
# here as it would for a newcomer's first command, instead of passing behind the full build.
cmake --build "$build" --target demo
cmake --build "$build"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"  # tests run without a display
if [ "$build" = build-sanitize ]; then
  # The address and leak reports of each program, also of those a test starts, go to files (a program's
  # standard error may go nowhere); undefined behaviour reports go to its standard error, in CTest's log.
  reports="$PWD/$build/reports"
  rm -rf "$reports"
  mkdir -p "$reports"
  export ASAN_OPTIONS="log_path=$reports/report:log_exe_name=1"
fi
status=0
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" || status=$?
if [ -n "${reports:-}" ]; then
  grep -h -B1 -A12 "runtime error:" "$build/Testing/Temporary/LastTest.log" > "$reports/undefined" || rm "$reports/undefined"
  if [ -n "$(ls -A "$reports")" ]; then
    echo "test.sh: sanitizer reports in $reports:" >&2
    ls "$reports" >&2
    status=1
  fi
fi
exit $status
