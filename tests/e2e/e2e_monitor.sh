#!/usr/bin/env bash
# The lock with every monitor output off, on an X server whose outputs can
# be switched off (Xorg with the dummy driver; Xvfb's one output cannot):
# a client started, or started again, while the output is off holds the
# keyboard at once and covers the whole screen as soon as an output is back.
# As root, through the real guardian, as the guardian's end-to-end test.
#   e2e_monitor.sh BUILD
set -euo pipefail
build="$(cd "$1" && pwd)"
command -v Xorg >/dev/null && [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
  { echo "Falta Xorg con el controlador dummy."; exit 77; }
. "$(dirname "$0")/entorno_guardian.sh"

cat >"$d/xorg.conf" <<FIN
Section "Device"
  Identifier "d"
  Driver "dummy"
  VideoRam 64000
EndSection
Section "Monitor"
  Identifier "m"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "s"
  Device "d"
  Monitor "m"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1024x768"
  EndSubSection
EndSection
FIN
for m in $(seq 260 360); do [ -e "/tmp/.X11-unix/X$m" ] || [ -e "/tmp/.X$m-lock" ] || break; done
Xorg ":$m" -config "$d/xorg.conf" -noreset -nolisten tcp -novtswitch -sharevts -logfile "$d/xorg.log" \
  >"$d/xorg.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "/tmp/.X11-unix/X$m" ] && break; sleep 0.1; done
[ -S "/tmp/.X11-unix/X$m" ] || { echo "Xorg no arrancó aquí."; cat "$d/xorg.out"; exit 77; }
pantalla=":$m"
salida() { DISPLAY="$pantalla" xrandr --output DUMMY0 "$@"; }
DISPLAY="$pantalla" openbox >/dev/null 2>&1 &
pids+=($!)

salida --off
arrancar_guardian
sesion || fallo "el guardián no aceptó la sesión"
esperar_bloqueo "" "con la salida apagada el cliente no tomó el teclado"
salida --mode 1024x768
for _ in $(seq 300); do bloqueado && cubierta && break; sleep 0.1; done
bloqueado && cubierta || fallo "al volver la salida el bloqueo no cubre la pantalla"

# Started again while the output is off.
salida --off
sleep 0.5
p="$(cliente)"
kill -KILL "$p"
esperar_bloqueo "$p" "el cliente arrancado con la salida apagada no tomó el teclado"
salida --mode 1024x768
for _ in $(seq 300); do bloqueado && cubierta && break; sleep 0.1; done
bloqueado && cubierta || fallo "el cliente arrancado con la salida apagada no cubre la pantalla al volver"
echo "Monitor: bloqueo con la salida apagada y al volver."
