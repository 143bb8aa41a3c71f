#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors under
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test. Ends
# with CTest's summary line; fails when no test was built or run.
#
# The whole tree is built once. That the core never needs QtWidgets is
# checked inside this build: configuring stops when a core library reaches
# QtWidgets through its links, the capas test refuses a QtWidgets include in
# a core folder, and the core's tests link the core alone. build/ keeps plain
# programs for scripts/arrancar.sh and for the benchmarks, which measure
# nothing useful under the sanitizers (they are still compiled here, so
# -Werror covers them).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/dependencias.sh"
export QV_TIPO="${QV_TIPO:-RelWithDebInfo}"

echo "== Todo, con AddressSanitizer y UndefinedBehaviorSanitizer"
QV_BUILD="$raiz/build-asan" "$raiz/scripts/compilar.sh" -DQV_SOLO_NUCLEO=OFF -DQV_PRUEBAS=ON \
  -DQV_BENCH=ON -DQV_FUZZ=OFF -DQV_WERROR=ON "-DQV_SANITIZE=address;undefined"
ctest --test-dir "$raiz/build-asan" --output-on-failure --no-tests=error -j2
