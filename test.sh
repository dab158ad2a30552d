#!/usr/bin/env bash
# Builds everything (x86-64 and the i386 run-time side) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./bootstrap.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"  # tests run without a display
ctest --test-dir build --output-on-failure -j"$(nproc)"
