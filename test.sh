#!/usr/bin/env bash
# Builds everything (x86-64 and the i386 run-time side) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./bootstrap.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The demo first, alone in a fresh build folder: a step that misses one of its dependencies fails
# here as it would for a newcomer's first command, instead of passing behind the full build.
cmake --build build --target demo
cmake --build build
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"  # tests run without a display
ctest --test-dir build --output-on-failure -j"$(nproc)"
