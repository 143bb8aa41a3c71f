#!/usr/bin/env bash
# Makes the Debian package of a cafe PC on a bare Debian 12 machine, in one
# command: installs what the build needs (apt, as root), builds the programs
# without tests or benchmarks into ${QV_BUILD:-build} and packs them.
# Prints the path of the .deb.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="${QV_BUILD:-$raiz/build}"
"$raiz/scripts/dependencias.sh"
QV_BUILD="$build" "$raiz/scripts/compilar.sh" -DQV_SOLO_NUCLEO=OFF -DQV_PRUEBAS=OFF -DQV_BENCH=OFF -DQV_FUZZ=OFF \
  -DQV_SANITIZE=
rm -f "$build"/paquete/qvcyber_*.deb
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build/paquete" >/dev/null
ls "$build"/paquete/qvcyber_*.deb
