#!/usr/bin/env bash
# Configures and builds into ${QV_BUILD:-build}. Extra arguments go to CMake.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${QV_BUILD:-$raiz/build}"
cmake -S "$raiz" -B "$build" -DCMAKE_BUILD_TYPE="${QV_TIPO:-RelWithDebInfo}" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
