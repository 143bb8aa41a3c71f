#!/usr/bin/env bash
# The guardian against what a customer can do from the cafe's own account.
# As root: a made-up cafe account, its program folder laid out as the set-up
# lays it out (root's, the client group's), a private Xvfb with openbox, the
# real guardian and the real client on the real platform, and the server
# played over TCP with qvconsola. After each trial the lock is back (another
# client cannot take the keyboard) and the server is told the truth.
#   e2e_guardian.sh BUILD
# Ends only what it started; the account, its group and every file go at the end.
set -euo pipefail
build="$(cd "$1" && pwd)"
. "$(dirname "$0")/entorno_guardian.sh"

arrancar_guardian
sesion || fallo "el guardián no aceptó la sesión"
esperar_bloqueo "" "el guardián no arrancó el cliente en la sesión"
p="$(cliente)"

# What the guardian handed the client: the account's uid, the client group
# as effective group, the right to listen below 1024, no tracing.
read -r _ rg eg sg _ < <(grep '^Gid:' "/proc/$p/status")
[ "$rg" = "$gid" ] && [ "$eg" = "$gc" ] && [ "$sg" = "$gc" ] || fallo "grupos del cliente: $rg $eg $sg"
[ "$(grep -c '^Uid:.*'"$uid"'.*'"$uid"'.*'"$uid" "/proc/$p/status")" = 1 ] || fallo "usuario del cliente"
como_cuenta cat "/proc/$p/environ" >/dev/null 2>&1 && fallo "la cuenta lee el entorno del cliente"

# Its start with the session is the system-wide entry's, not one in the
# account's home that the account could change.
[ ! -e "$d/casa/.config/autostart/qvterminales.desktop" ] || fallo "el cliente escribió una entrada de autoinicio en la casa de la cuenta"

# The client's files, from the account: not readable, not writable, not removable.
como_cuenta cat "$carpeta/QVTerminales" >/dev/null 2>&1 && fallo "la cuenta lee la base de datos"
como_cuenta ls "$carpeta" >/dev/null 2>&1 && fallo "la cuenta lista la carpeta"
como_cuenta sh -c "echo '[Configuracion]' >> '$carpeta/Config.ini'" 2>/dev/null && fallo "la cuenta escribe Config.ini"
como_cuenta rm -f "$carpeta/qvterminales" 2>/dev/null || true
[ -f "$carpeta/qvterminales" ] || fallo "la cuenta borró el programa"
como_cuenta mv "$carpeta" "$d/casa/otra" 2>/dev/null && fallo "la cuenta movió la carpeta"

# Killed again and again: a new client every time. Sampled every 50 ms,
# the screen is covered throughout: a killed client's lock stays on screen
# until the next one's holds.
abiertas=0
for i in $(seq 30); do
  p="$(cliente)"
  [ -z "$p" ] || kill -KILL "$p" 2>/dev/null || true
  sleep 0.05
  cubierta || abiertas=$((abiertas + 1))
done
esperar_bloqueo "" "tras 30 muertes seguidas el terminal no volvió bloqueado"
[ "$abiertas" = 0 ] || fallo "el escritorio se vio en $abiertas de 30 muestras mientras se mataba al cliente"
[ ! -e "$d/terminadas" ] || fallo "las muertes se tomaron por un arranque fallido: $(cat "$d/terminadas")"

# Stopped: resumed (or replaced), and the server gets its answer.
p="$(cliente)"
kill -STOP "$p"
for _ in $(seq 100); do
  q="$(cliente)"
  [ -n "$q" ] && [ "$(awk '{ print $3 }' "/proc/$q/stat" 2>/dev/null)" != T ] && break
  sleep 0.1
done
esperar_bloqueo "" "el cliente detenido no volvió a responder"

# Under the account's own service manager, what a customer would try
# there: the user unit stopped and masked, a stop and a kill scheduled
# through it. The client is not the unit's: nothing of it reaches the lock.
if arrancar_gestor_usuario; then
  install -d -o "$uid" -g "$gid" "$d/casa/.config" "$d/casa/.config/systemd" "$d/casa/.config/systemd/user"
  install -m 0644 -o "$uid" -g "$gid" "$(dirname "$0")/../../paquete/qvterminales.service" "$d/casa/.config/systemd/user/"
  como_gestor systemctl --user daemon-reload
  como_gestor systemctl --user stop qvterminales.service || true
  como_gestor systemctl --user mask qvterminales.service >/dev/null 2>&1 || true
  bloqueado || fallo "el bloqueo cayó al parar la unidad de usuario"
  p="$(cliente)"
  como_gestor systemd-run --user --quiet --on-active=1 /bin/kill -STOP "$p" || fallo "systemd-run --on-active"
  sleep 2
  esperar_bloqueo "" "una parada programada con systemd-run dejó el terminal sin bloqueo"
  p="$(cliente)"
  como_gestor systemd-run --user --quiet /bin/kill -KILL "$p" || fallo "systemd-run"
  esperar_bloqueo "$p" "una muerte por systemd-run dejó el terminal sin bloqueo"
  parar_gestor_usuario
else
  echo "Sin gestor de servicios de usuario: se omiten las pruebas de la unidad de usuario."
fi

# Control and Shift held as the client starts again: the administrator's
# password is asked under the client's grab, the prompt is not hidden by
# the lock the killed client left, and three wrong answers let the start go
# on, locked.
p="$(cliente)"
DISPLAY="$pantalla" xdotool keydown ctrl+shift
kill -KILL "$p"
pregunta=""
for _ in $(seq 600); do
  pregunta="$(DISPLAY="$pantalla" xdotool search --onlyvisible --name '^Introduzca la contrase' 2>/dev/null | head -n 1 || true)"
  [ -n "$pregunta" ] && break
  sleep 0.1
done
DISPLAY="$pantalla" xdotool keyup ctrl+shift
[ -n "$pregunta" ] || fallo "con Control y Mayúsculas pulsadas no se pidió la contraseña (a la vista: $(for w in $(DISPLAY="$pantalla" xdotool search --onlyvisible --name . 2>/dev/null); do DISPLAY="$pantalla" xdotool getwindowname "$w"; done | tr '\n' ','))"
bloqueado || fallo "mientras se pide la contraseña el teclado no es del cliente"
for _ in 1 2 3; do
  DISPLAY="$pantalla" xdotool windowactivate --sync "$pregunta" >/dev/null 2>&1 || true
  DISPLAY="$pantalla" xdotool type --delay 20 mala
  DISPLAY="$pantalla" xdotool key Return
  sleep 1
done
esperar_bloqueo "$p" "tras la contraseña pedida al arrancar el terminal no quedó bloqueado"

# Its X connection ended by another client: a new client, locked.
p="$(cliente)"
ventana="$(DISPLAY="$pantalla" xdotool search --pid "$p" 2>/dev/null | head -n 1)"
[ -n "$ventana" ] || fallo "no se encontró una ventana del cliente"
DISPLAY="$pantalla" xkill -id "$ventana" >/dev/null 2>&1 || true
esperar_bloqueo "$p" "tras cortarle la conexión X el cliente no volvió"

# A customer's session: the client killed in its middle comes back into the
# same session, the server is told so, and it locks again at its end.
consola 'AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@18|@' >/dev/null
[ "$(estado Iniciar_Sesion_Usuario)" = 1 ] || fallo "no abrió la sesión"
p="$(cliente)"
kill -KILL "$p"
for _ in $(seq 600); do
  q="$(cliente)"
  [ -n "$q" ] && [ "$q" != "$p" ] && [ "$(estado Comunicar_Estado 3)" = 1 ] && break
  sleep 0.1
done
[ "$(estado Comunicar_Estado 3)" = 1 ] || fallo "tras matarlo en plena sesión el cliente no volvió a la sesión"
[ "$(estado Finalizar_Sesion_Usuario)" = 2 ] || fallo "no cerró la sesión"
[ "$(estado Inicializar_Terminal)" = 0 ] || fallo "no quedó libre"
esperar_bloqueo "" "al acabar la sesión el terminal no volvió bloqueado"

# The guardian itself killed: the client holds the lock; the guardian's
# next run finds it and guards it again.
kill -KILL "$guardian"; wait "$guardian" 2>/dev/null || true
sleep 1
bloqueado || fallo "sin guardián el cliente soltó el bloqueo"
arrancar_guardian
sleep 2
p="$(cliente)"
kill -KILL "$p"
esperar_bloqueo "$p" "el guardián arrancado de nuevo no vigila la sesión"

# An update that does not start (the new file exits at once): the guardian
# puts the kept program back.
p="$(cliente)"
cp -p "$carpeta/qvterminales" "$carpeta/qvterminales.anterior"
cp /bin/true "$carpeta/qvterminales.nuevo" && mv "$carpeta/qvterminales.nuevo" "$carpeta/qvterminales"
kill -KILL "$p"
esperar_bloqueo "$p" "el programa anterior no volvió tras una actualización rota"
cmp -s "$carpeta/qvterminales" "$bin/qvterminales" || fallo "el programa restaurado no es el anterior"

# A client that can never start: the guardian ends the login session.
p="$(cliente)"
cp -p "$carpeta/qvterminales" "$d/bueno"
cp /bin/false "$carpeta/qvterminales.nuevo" && mv "$carpeta/qvterminales.nuevo" "$carpeta/qvterminales"
como_cuenta sleep 300 &
dormida=$!
sleep 300 &
pids+=($!)
kill -KILL "$p"
for _ in $(seq 600); do [ -s "$d/terminadas" ] && break; sleep 0.1; done
[ "$(cat "$d/terminadas" 2>/dev/null)" = prueba ] || fallo "el guardián no terminó la sesión de un cliente que no arranca"
kill -0 "${pids[-1]}" 2>/dev/null || fallo "el guardián terminó un proceso de root"
kill "$dormida" 2>/dev/null || true
cp -p "$d/bueno" "$carpeta/qvterminales.nuevo" && mv "$carpeta/qvterminales.nuevo" "$carpeta/qvterminales"
chgrp "$gc" "$carpeta/qvterminales"

# A new login: a client again. The staff unlock and close it: a chosen end,
# nothing is started in its place.
rm -f "$d/terminadas"
sesion || fallo "el guardián no aceptó la segunda sesión"
esperar_bloqueo "" "el cliente no volvió en la nueva sesión"
consola Desbloquear_Terminal >/dev/null || true
for _ in $(seq 300); do [ -z "$(cliente)" ] && break; sleep 0.1; done
[ -z "$(cliente)" ] || fallo "el cliente no terminó al desbloquear"
sleep 2
[ -z "$(cliente)" ] || fallo "el guardián arrancó un cliente tras un cierre elegido"

# The X session ends: nothing more is started.
sesion || fallo "tercera sesión"
esperar_bloqueo "" "el cliente no volvió en la tercera sesión"
kill "${pids[0]}"
for _ in $(seq 300); do [ -z "$(cliente)" ] && break; sleep 0.1; done
sleep 2
[ -z "$(cliente)" ] || fallo "el guardián arrancó un cliente sin pantalla"
echo "Guardián: bloqueo de vuelta tras cada prueba."
