#!/usr/bin/env bash
# Installs what is missing, builds, lays out a program folder with qvinstalar
# (once) and starts the terminal client on it.
#   QV_DESTINO   program folder (default ~/QVTerminales)
#   QV_PASSWORD  administrator password set on a new folder (default "admin")
# With an X display the real Linux platform locks this desktop; without one
# the simulated platform runs offscreen and records its actions in the
# journal (diario.log in the program folder).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/dependencias.sh"
# A plain program, whatever an earlier configuration of build/ asked for.
QV_BUILD="$raiz/build" "$raiz/scripts/compilar.sh" -DQV_PRUEBAS=OFF -DQV_BENCH=OFF -DQV_SANITIZE=
destino="${QV_DESTINO:-$HOME/QVTerminales}"
if [ ! -f "$destino/QVTerminales" ]; then
  "$raiz/build/bin/qvinstalar" --destino "$destino" --terminal 1 --puerto 130 \
    --password "${QV_PASSWORD:-admin}" --descargas "$destino/Descargas"
else
  "$raiz/build/bin/qvinstalar" --destino "$destino"
fi
if [ -n "${DISPLAY:-}" ] && [ "${QV_PLATAFORMA:-}" != "simulada" ]; then
  echo "Plataforma real de Linux en la pantalla $DISPLAY: el escritorio queda bloqueado."
else
  export QV_PLATAFORMA=simulada QT_QPA_PLATFORM=offscreen
  echo "Sin pantalla: plataforma simulada, sin ventanas visibles; diario en $destino/diario.log"
fi
exec "$destino/qvterminales"
