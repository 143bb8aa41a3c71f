# Sourced by the guardian's end-to-end test and its benchmark: a made-up
# cafe account, its program folder laid out as the set-up lays it out
# (root's, the client group's), a private Xvfb with openbox, and the helpers
# that start the real guardian, register a login session and look at the
# screen as a customer would. Needs root; the caller sets $build first.
# Ends only what it started; the account, its group and every file go at
# the end (trap on EXIT).
bin="$build/bin"
[ "$(id -u)" = 0 ] || { echo "Sin root no se puede crear la cuenta de prueba."; exit 77; }
for p in Xvfb openbox setpriv useradd xdotool xkill pgrep; do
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
  parar_gestor_usuario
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
  echo "--- guardián" >&2; grep -v "^ALSA lib" "$d/guardian.log" | tail -n 40 >&2 || true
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
# A test that brings a whole desktop sets gestor_ventanas="" first.
if [ -n "${gestor_ventanas-openbox}" ]; then
  DISPLAY="$pantalla" "${gestor_ventanas-openbox}" >"$d/openbox.log" 2>&1 &
  pids+=($!)
fi

# Records the login sessions the guardian ends instead of ending any.
cat >"$d/terminar.sh" <<FIN
#!/bin/sh
echo "\$1" >> "$d/terminadas"
FIN
chmod 755 "$d/terminar.sh"

sock="$d/run/guardian.sock"
# The exec gate is off unless a test asks for it inside a mount namespace
# of its own: its marks must never reach this machine's own programs.
[ -n "${opciones_guardian+x}" ] || opciones_guardian=(--sin-puerta)
# With grupo_guardian (a control group's folder) set, the guardian runs in
# it, as its unit runs in a group of its own.
arrancar_guardian() {
  local prefijo=()
  [ -z "${grupo_guardian:-}" ] || prefijo=(sh -c 'echo $$ >"$0/cgroup.procs" && exec "$@"' "$grupo_guardian")
  "${prefijo[@]}" "$bin/qvguardian" --socket "$sock" --cuentas "$d/terminales" --carpetas "$d/cuentas" --estado "$d/run" \
    --grupo "$grupo" --terminar-sesion "$d/terminar.sh" --espera-inicial 1500 "${opciones_guardian[@]}" \
    --entorno "QV_REGISTRO=$carpeta/registro" --entorno "QV_PUERTO_ARCHIVOS=$archivos" \
    --entorno "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0" --entorno "UBSAN_OPTIONS=${UBSAN_OPTIONS:-}" \
    >>"$d/guardian.log" 2>&1 &
  guardian=$!
  for _ in $(seq 100); do [ -S "$sock" ] && break; sleep 0.1; done
  [ -S "$sock" ] || fallo "el guardián no abrió su socket"
}
# The environment is made while still root, so that nothing but the program
# itself runs as the account (an exec gate would judge env first).
# Leading NAME=value arguments join the environment.
como_cuenta() {
  local entorno=()
  while [[ "${1:-}" == [A-Za-z_]*=* ]]; do entorno+=("$1"); shift; done
  env -i PATH=/usr/bin:/bin HOME="$d/casa" "${entorno[@]}" setpriv --reuid="$uid" --regid="$gid" --clear-groups "$@"
}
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


# A real user service manager for the account, as a login starts it
# (systemd --user with its own D-Bus session bus), where this machine has
# systemd: the runtime folder, the account's delegated cgroup in each
# hierarchy, and /run/systemd/system, without which the manager refuses to
# run outside a booted systemd (removed again if this made it).
gestor=""
sd_creado=0
rebanadas_creadas=()
arrancar_gestor_usuario() {
  [ -x /lib/systemd/systemd ] || return 1
  [ -d /run/systemd/system ] || { mkdir -p /run/systemd/system; sd_creado=1; }
  local h
  for h in /sys/fs/cgroup/systemd /sys/fs/cgroup/unified /sys/fs/cgroup; do
    [ -e "$h/cgroup.procs" ] || continue
    [ -d "$h/user.slice" ] || rebanadas_creadas+=("$h/user.slice")
    mkdir -p "$h/user.slice/user-$uid.slice/user@$uid.service"
    chown -R "$uid:$gid" "$h/user.slice/user-$uid.slice/user@$uid.service"
  done
  install -d -m 0700 -o "$uid" -g "$gid" "/run/user/$uid"
  (
    for h in /sys/fs/cgroup/systemd /sys/fs/cgroup/unified /sys/fs/cgroup; do
      [ -e "$h/user.slice/user-$uid.slice/user@$uid.service/cgroup.procs" ] &&
        echo "$BASHPID" >"$h/user.slice/user-$uid.slice/user@$uid.service/cgroup.procs"
    done
    exec setpriv --reuid="$uid" --regid="$gid" --clear-groups env -i HOME="$d/casa" USER="$cuenta" LOGNAME="$cuenta" \
      XDG_RUNTIME_DIR="/run/user/$uid" PATH=/usr/bin:/bin /lib/systemd/systemd --user
  ) >"$d/gestor.log" 2>&1 &
  gestor=$!
  for _ in $(seq 100); do
    [ "$(como_gestor systemctl --user is-system-running 2>/dev/null)" = running ] && return 0
    sleep 0.1
  done
  return 1
}
como_gestor() {
  como_cuenta XDG_RUNTIME_DIR="/run/user/$uid" DBUS_SESSION_BUS_ADDRESS="unix:path=/run/user/$uid/bus" "$@"
}
parar_gestor_usuario() {
  [ -n "$gestor" ] || return 0
  kill "$gestor" 2>/dev/null
  wait "$gestor" 2>/dev/null
  gestor=""
  local h
  # Killed processes leave their groups as they finish dying.
  for _ in $(seq 50); do
    local quedan=0
    for h in /sys/fs/cgroup/systemd /sys/fs/cgroup/unified /sys/fs/cgroup; do
      [ -d "$h/user.slice/user-$uid.slice" ] || continue
      find "$h/user.slice/user-$uid.slice" -depth -type d -exec rmdir {} + 2>/dev/null || true
      [ ! -d "$h/user.slice/user-$uid.slice" ] || quedan=1
    done
    [ "$quedan" = 1 ] || break
    sleep 0.1
  done
  for h in "${rebanadas_creadas[@]}"; do rmdir "$h" 2>/dev/null || true; done
  rebanadas_creadas=()
  # What the desktop mounted there (the document portal's FUSE folder) goes first.
  { findmnt -rn -o TARGET 2>/dev/null | grep "^/run/user/$uid/" | sort -r || true; } | while read -r m; do
    umount -l "$m" || true
  done
  rm -rf "/run/user/$uid"
  [ "$sd_creado" = 0 ] || rmdir /run/systemd/system 2>/dev/null
  sd_creado=0
}
