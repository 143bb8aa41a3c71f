#!/usr/bin/env bash
# How long a desktop's notification shows over the lock: from the moment its
# window maps until the lock is back on top, 20 times per desktop, on the
# whole real chain of the desktop test (as root; plain build). Goal: median
# under 100 ms.
#   bench/escritorio/escritorio.sh BUILD [desktop...]   (xfce and openbox by default)
set -uo pipefail
build="$(cd "$1" && pwd)"; shift
raiz="$(cd "$(dirname "$0")/../.." && pwd)"
escritorios=("$@")
[ ${#escritorios[@]} -gt 0 ] || escritorios=(xfce openbox)
for e in "${escritorios[@]}"; do
  QV_MEDICIONES="${QV_MEDICIONES:-20}" bash "$raiz/tests/e2e/e2e_escritorio.sh" "$build" "$e" 2>&1 |
    grep -E "^$e: bloqueo encima|^FALLO|^Falta" || echo "$e: sin medida"
done
