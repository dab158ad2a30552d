#!/usr/bin/env bash
# Builds the system and runs it on the demo project (build/bin/demo): the run-time Cyclor loads and
# scans the demo's programs while a watcher prints their variables every second. Ctrl+C stops both;
# the run-time leaves no shared memory behind.
set -euo pipefail
cd "$(dirname "$0")"
./bootstrap.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target demo

cd build/bin/demo
../cyclor &
cyclor=$!
stop_runtime() {
  kill -TERM "$cyclor" 2>/dev/null || true
  wait "$cyclor" 2>/dev/null || true
  local suffix=".$(id -u)${KPLC_INSTANCE:+.$KPLC_INSTANCE}" left="" block
  for block in KPLINK32 KALVEROPLC32 CYCLOR; do
    [ -e "/dev/shm/$block$suffix" ] && left="$left $block$suffix"
  done
  echo "demo: run-time stopped; shared memory left:${left:- none}"
}
trap stop_runtime EXIT
../demowatch
