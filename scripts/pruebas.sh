#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, and
# runs every test: first the core library alone (it must build and pass
# without QtWidgets), then the whole tree. Ends with CTest's summary line.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/dependencias.sh"
export QV_TIPO="${QV_TIPO:-RelWithDebInfo}"

echo "== Núcleo sin ventanas"
QV_BUILD="$raiz/build-nucleo" "$raiz/scripts/compilar.sh" -DQV_SOLO_NUCLEO=ON -DQV_WERROR=ON -DQV_BENCH=OFF
ctest --test-dir "$raiz/build-nucleo" --output-on-failure -j2

echo "== Todo"
QV_BUILD="$raiz/build" "$raiz/scripts/compilar.sh" -DQV_SOLO_NUCLEO=OFF -DQV_WERROR=ON
ctest --test-dir "$raiz/build" --output-on-failure -j2
