#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, and
# runs every test: first the core library alone (it must build and pass
# without QtWidgets), then the whole tree under AddressSanitizer and
# UndefinedBehaviorSanitizer. Ends with CTest's summary line.
#
# The whole tree is built once only, sanitized, so that CI stays two builds
# long. It goes to a folder of its own: build/ keeps plain programs for
# scripts/arrancar.sh and for the benchmarks, which measure nothing useful
# under the sanitizers (they are still compiled here, so -Werror covers them).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/dependencias.sh"
export QV_TIPO="${QV_TIPO:-RelWithDebInfo}"

echo "== Núcleo sin ventanas"
QV_BUILD="$raiz/build-nucleo" "$raiz/scripts/compilar.sh" -DQV_SOLO_NUCLEO=ON -DQV_WERROR=ON -DQV_BENCH=OFF
ctest --test-dir "$raiz/build-nucleo" --output-on-failure -j2

echo "== Todo, con AddressSanitizer y UndefinedBehaviorSanitizer"
QV_BUILD="$raiz/build-asan" "$raiz/scripts/compilar.sh" -DQV_SOLO_NUCLEO=OFF -DQV_WERROR=ON \
  "-DQV_SANITIZE=address;undefined"
ctest --test-dir "$raiz/build-asan" --output-on-failure -j2
