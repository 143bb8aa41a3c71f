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
bin="$build/bin"
[ "$(id -u)" = 0 ] || { echo "Sin root no se puede crear la cuenta de prueba."; exit 77; }
for p in Xvfb openbox setpriv useradd xdotool xkill; do
  command -v "$p" >/dev/null || { echo "Falta $p."; exit 77; }
done

d="$(mktemp -d /tmp/qvguardian-e2e.XXXXXX)"
chmod 755 "$d"
sufijo="$(printf '%06d' $((RANDOM * 32768 + RANDOM)) | tail -c 6)"
cuenta="qvge$sufijo"
grupo="qvgc$sufijo"
pids=()
limpiar() {
  set +e
  [ -n "${guardian:-}" ] && kill "$guardian" 2>/dev/null
  pkill -KILL -u "$cuenta" 2>/dev/null
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  userdel "$cuenta" 2>/dev/null
  groupdel "$grupo" 2>/dev/null
  rm -rf "$d"
}
trap limpiar EXIT
fallo() {
  echo "FALLO: $*" >&2
  echo "--- guardián" >&2; tail -n 40 "$d/guardian.log" >&2 || true
  echo "--- procesos de la cuenta" >&2; ps -u "$uid" -o pid,stat,etime,args >&2 || true
  echo "--- error.log del cliente" >&2; tail -n 20 "$carpeta/qvterminales.error.log" >&2 || true
  exit 1
}

groupadd --system "$grupo"
useradd --system --no-create-home --home-dir "$d/casa" --shell /bin/sh --user-group "$cuenta"
uid="$(id -u "$cuenta")"; gid="$(id -g "$cuenta")"; gc="$(getent group "$grupo" | cut -d: -f3)"
mkdir -p "$d/casa" "$d/run" "$d/x11" && chown "$uid:$gid" "$d/casa" && chmod 1777 "$d/x11"
install -d -m 0700 -o "$uid" -g "$gid" "$d/run/usuario"
[ -z "${QV_INFORMES_SANITIZADORES:-}" ] || chmod 1777 "$QV_INFORMES_SANITIZADORES"

# A port below 1024 that nothing here listens on: the guardian hands the
# client the right to listen there.
for puerto in $(seq 1000 -1 900); do
  (exec 3<>"/dev/tcp/127.0.0.1/$puerto") 2>/dev/null || break
done
for archivos in $(seq 40128 2 40400); do
  (exec 3<>"/dev/tcp/127.0.0.1/$archivos") 2>/dev/null || (exec 3<>"/dev/tcp/127.0.0.1/$((archivos + 1))") 2>/dev/null || break
done

# The account's folder as the set-up leaves it.
carpeta="$d/cuentas/$cuenta"
install -d -m 0755 "$d/cuentas"
install -d -o 0 -g "$gc" -m 2770 "$carpeta"
setpriv --reuid="$uid" --regid="$gc" --clear-groups env HOME="$d/casa" \
  "$bin/qvinstalar" --destino "$carpeta" --terminal 3 --puerto "$puerto" --password admin \
  --descargas "$d/casa" >"$d/instalar.log" 2>&1 || { cat "$d/instalar.log"; fallo "qvinstalar"; }
chgrp -R "$gc" "$carpeta"; chmod -R g+rwX,o-rwx "$carpeta"; chown "0:$gc" "$carpeta"; chmod 2770 "$carpeta"
echo "$cuenta" >"$d/terminales"

# A private X server with a window manager.
for n in $(seq 150 250); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
pantalla=":$n"
Xvfb "$pantalla" -screen 0 1024x768x24 -nolisten tcp -ac >"$d/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
[ -S "/tmp/.X11-unix/X$n" ] || fallo "Xvfb no arrancó"
DISPLAY="$pantalla" openbox >"$d/openbox.log" 2>&1 &
pids+=($!)

# Records the login sessions the guardian ends instead of ending any.
cat >"$d/terminar.sh" <<FIN
#!/bin/sh
echo "\$1" >> "$d/terminadas"
FIN
chmod 755 "$d/terminar.sh"

sock="$d/run/guardian.sock"
arrancar_guardian() {
  "$bin/qvguardian" --socket "$sock" --cuentas "$d/terminales" --carpetas "$d/cuentas" --estado "$d/run" \
    --grupo "$grupo" --terminar-sesion "$d/terminar.sh" --espera-inicial 1500 \
    --entorno "QV_REGISTRO=$carpeta/registro" --entorno "QV_PUERTO_ARCHIVOS=$archivos" \
    --entorno "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0" --entorno "UBSAN_OPTIONS=${UBSAN_OPTIONS:-}" \
    >>"$d/guardian.log" 2>&1 &
  guardian=$!
  for _ in $(seq 100); do [ -S "$sock" ] && break; sleep 0.1; done
  [ -S "$sock" ] || fallo "el guardián no abrió su socket"
}
como_cuenta() { setpriv --reuid="$uid" --regid="$gid" --clear-groups env -i PATH=/usr/bin:/bin HOME="$d/casa" "$@"; }
sesion() {
  como_cuenta DISPLAY="$pantalla" XDG_SESSION_ID=prueba XDG_RUNTIME_DIR="$d/run/usuario" \
    "$bin/qvguardian" --socket "$sock" --sesion
}
cliente() { pgrep -u "$uid" -x qvterminales | head -n 1 || true; }
consola() { "$bin/qvconsola" --host 127.0.0.1 --puerto "$puerto" "$@" 2>/dev/null; }
estado() { consola "$@" | awk -F'[|]@' '$1 == "Estado_Terminal" { e = $4 } END { print e }'; }
bloqueado() { DISPLAY="$pantalla" "$bin/agarre_x"; }
cubierta() { DISPLAY="$pantalla" "$bin/agarre_x" --cubierta; }
# Waits (up to 60 s, for a loaded machine) until a client other than $1
# runs, answers the server as locked and holds the keyboard.
esperar_bloqueo() {
  local viejo="${1:-}" p
  for _ in $(seq 600); do
    p="$(cliente)"
    if [ -n "$p" ] && [ "$p" != "$viejo" ] && [ "$(estado Comunicar_Estado 3)" = 0 ] && bloqueado; then
      return 0
    fi
    sleep 0.1
  done
  fallo "${2:-el terminal no volvió bloqueado}"
}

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

# Its X connection ended by another client: a new client, locked.
p="$(cliente)"
ventana="$(DISPLAY="$pantalla" xdotool search --pid "$p" 2>/dev/null | head -n 1)"
[ -n "$ventana" ] || fallo "no se encontró una ventana del cliente"
DISPLAY="$pantalla" xkill -id "$ventana" >/dev/null 2>&1 || true
esperar_bloqueo "$p" "tras cortarle la conexión X el cliente no volvió"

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
