#!/usr/bin/env bash
# Builds the system and runs it on the demo project (build/bin/demo). With a display, the run-time
# Cyclor runs the demo's programs and the environment Kalbench opens the demo project beside it, both
# in the demo's own instance; closing Kalbench ends the demo. Headless (no display, or --headless), a
# watcher prints the programs' variables every second beside the run-time until Ctrl+C. Either way the
# run-time is stopped at the end and leaves no shared memory behind.
set -euo pipefail
cd "$(dirname "$0")"
headless=0
[ "${1:-}" = "--headless" ] && headless=1
[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && headless=1
./bootstrap.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target demo

cd build/bin/demo
# The demo's own run-time, shared memory and project list, apart from any other of this user.
[ $headless = 0 ] && export KPLC_INSTANCE="${KPLC_INSTANCE:-kplc-demo}"
suffix=".$(id -u)${KPLC_INSTANCE:+.$KPLC_INSTANCE}"
../cyclor &
cyclor=$!
stop_runtime() {
  kill -TERM "$cyclor" 2>/dev/null || true
  wait "$cyclor" 2>/dev/null || true
  local left="" block
  for block in KPLINK32 KALVEROPLC32 CYCLOR; do
    [ -e "/dev/shm/$block$suffix" ] && left="$left $block$suffix"
  done
  echo "demo: run-time stopped; shared memory left:${left:- none}"
}
trap stop_runtime EXIT
if [ $headless = 1 ]; then
  ../demowatch
else
  ../demoproject --register "$PWD"
  # Kalbench attaches to a run-time that holds its instance mark (a lock listed in /proc/locks), so
  # it waits for the mark to be held: the lock file CYCLOR<suffix>.lock that the run-time keeps open,
  # in whichever lock folder it chose.
  for _ in $(seq 150); do
    lock=$(find "/proc/$cyclor/fd" -lname "*/CYCLOR$suffix.lock" -printf '%l\n' 2>/dev/null | head -n 1 || true)
    inode=$([ -n "$lock" ] && stat -c %i "$lock" 2>/dev/null || true)
    [ -n "$inode" ] && grep -q ":$inode " /proc/locks && break
    sleep 0.1
  done
  ../kalbench
fi
