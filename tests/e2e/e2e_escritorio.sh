#!/usr/bin/env bash
# The lock on a real desktop, as a cafe runs it: a made-up desktop account
# with a real user service manager and its D-Bus session bus, the desktop's
# own session (panel, notification daemon, settings daemon) on a private
# Xvfb inside a login session's control group, the real guardian, the
# client started by the desktop's autostart (the login chain), and the
# server played over TCP with qvconsola.
#   e2e_escritorio.sh BUILD [openbox|xfce|mate|lxqt|cinnamon|kde|gnome]
# Exit 77 when the desktop or the service manager cannot run here. Ends only
# what it started: every process of the made-up account, and its groups.
# With QV_PUERTA=1 the guardian's exec gate watches too, as on a cafe PC:
# the whole test then runs in a mount namespace of its own and the gate
# marks only that namespace's mounts.
set -euo pipefail
if [ "${QV_PUERTA:-}" = 1 ] && [ -z "${QV_ESPACIO_PROPIO:-}" ]; then
  [ "$(id -u)" = 0 ] || { echo "Sin root no hay eventos de permiso de fanotify."; exit 77; }
  command -v unshare >/dev/null || { echo "Falta unshare."; exit 77; }
  exec unshare --mount --propagation private env QV_ESPACIO_PROPIO=1 bash "$0" "$@"
fi
build="$(cd "$1" && pwd)"
escritorio="${2:-xfce}"
[ "$(id -u)" = 0 ] || { echo "Sin root no se puede crear la cuenta de escritorio."; exit 77; }

# What each desktop's session is started with, its XDG name, and the
# process that draws its panel.
case "$escritorio" in
  openbox) arranque=(openbox --startup tint2); nombre_xdg=openbox; panel=tint2 ;;  # notifications: see below
  xfce) arranque=(xfce4-session); nombre_xdg=XFCE; panel=xfce4-panel ;;
  mate) arranque=(mate-session); nombre_xdg=MATE; panel=mate-panel ;;
  lxqt) arranque=(startlxqt); nombre_xdg=LXQt; panel=lxqt-panel ;;
  cinnamon) arranque=(cinnamon-session --session cinnamon2d); nombre_xdg=X-Cinnamon; panel=cinnamon ;;
  kde) arranque=(startplasma-x11); nombre_xdg=KDE; panel=plasmashell ;;
  gnome) arranque=(gnome-session --session=gnome --builtin --disable-acceleration-check); nombre_xdg=GNOME; panel=gnome-shell ;;
  *) echo "Escritorio desconocido: $escritorio"; exit 2 ;;
esac
# GNOME's session manager needs the system bus and logind, which only a
# machine booted with systemd has.
if [ "$escritorio" = gnome ] && ! [ -S /run/dbus/system_bus_socket ] && [ -z "${DBUS_SYSTEM_BUS_ADDRESS:-}" ]; then
  echo "GNOME necesita el bus de sistema de D-Bus y logind, y esta máquina no los tiene (no arrancó con systemd)."
  exit 77
fi
for p in "${arranque[0]}" "$panel" systemd-run gdbus notify-send mousepad xterm; do
  command -v "$p" >/dev/null || { echo "Falta $p para probar $escritorio."; exit 77; }
done

# The guardian in a control group of its own, as its unit runs.
raiz_cg="$(awk '$9 == "cgroup2" { print $5; exit }' /proc/self/mountinfo)"
[ -n "$raiz_cg" ] || { echo "Sin jerarquía unificada de grupos de control."; exit 77; }
base_cg="$raiz_cg/qvprueba-escritorio-$$"
mkdir -p "$base_cg/guardian" || { echo "No se pueden crear grupos de control."; exit 77; }
grupo_guardian="$base_cg/guardian"
gestor_ventanas=""
# The sessions' groups go under the guardian's own, as the unit's do.
[ "${QV_PUERTA:-}" = 1 ] && opciones_guardian=(--montajes --cgrupos "$grupo_guardian")
. "$(dirname "$0")/entorno_guardian.sh"
terminar_todo() {
  set +e
  pkill -KILL -u "$uid" 2>/dev/null
  [ -n "${guardian:-}" ] && kill "$guardian" 2>/dev/null
  echo 1 >"$base_cg/cgroup.kill" 2>/dev/null
  sleep 0.3
  limpiar
  for _ in $(seq 50); do
    [ -d "$base_cg" ] || break
    find "$base_cg" -depth -type d -exec rmdir {} + 2>/dev/null
    sleep 0.1
  done
}
trap terminar_todo EXIT
fallo_escritorio() {
  echo "--- sesión del escritorio" >&2; tail -n 30 "$d/escritorio.log" >&2 || true
  echo "--- gestor de servicios" >&2; tail -n 15 "$d/gestor.log" >&2 || true
  echo "--- grupos de control de la cuenta" >&2
  for p in $(pgrep -u "$uid"); do
    echo "$p $(cat "/proc/$p/comm" 2>/dev/null) $(grep -E '^0::|name=systemd' "/proc/$p/cgroup" 2>/dev/null | tr '\n' ' ')"
  done | head -n 40 >&2
  echo "--- ventanas visibles, de arriba abajo" >&2
  DISPLAY="$pantalla" xwininfo -root -children 2>/dev/null | grep -E '^ +0x' | tac | while read -r id _; do
    DISPLAY="$pantalla" xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' &&
      DISPLAY="$pantalla" xwininfo -id "$id" 2>/dev/null | awk -v id="$id" '/xwininfo: Window id/ { n = $0 } /geometry/ { print id, n, $2 }'
  done | head -n 8 >&2 || true
  fallo "$escritorio: $*"
}

# The login chain: the desktop's autostart registers the session with the
# guardian, which starts the client in it. The entry is there before the
# service manager starts, as at a real login: Plasma and GNOME run autostart
# entries as units the manager makes of them when it starts.
install -d -o "$uid" -g "$gid" "$d/casa/.config" "$d/casa/.config/autostart"
cat >"$d/casa/.config/autostart/qvterminales.desktop" <<FIN
[Desktop Entry]
Type=Application
Name=Terminal del cibercafé
Exec=$bin/qvguardian --socket $sock --sesion
Terminal=false
X-GNOME-Autostart-enabled=true
FIN
chown "$uid:$gid" "$d/casa/.config/autostart/qvterminales.desktop"
# A machine with several desktops installed offers several notification
# daemons for the same D-Bus name, and which one starts is the bus's
# choice: the account's own service file names the desktop's, as on a PC
# with that desktop alone.
case "$escritorio" in
  xfce | openbox) demonio="$(ls /usr/lib/*/xfce4/notifyd/xfce4-notifyd 2>/dev/null | head -n 1)" ;;
  mate) demonio=/usr/lib/mate-notification-daemon/mate-notification-daemon ;;
  *) demonio="" ;;
esac
if [ -n "$demonio" ] && [ -x "$demonio" ]; then
  install -d -o "$uid" -g "$gid" "$d/casa/.local" "$d/casa/.local/share" "$d/casa/.local/share/dbus-1" \
    "$d/casa/.local/share/dbus-1/services"
  printf '[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=%s\n' "$demonio" \
    >"$d/casa/.local/share/dbus-1/services/org.freedesktop.Notifications.service"
fi
# The window manager a first LXQt login asks for, chosen as an installed
# system has it.
if [ "$escritorio" = lxqt ]; then
  install -d -o "$uid" -g "$gid" "$d/casa/.config/lxqt"
  printf '[General]\nwindow_manager=openbox\n' >"$d/casa/.config/lxqt/session.conf"
  chown "$uid:$gid" "$d/casa/.config/lxqt/session.conf"
fi
arrancar_gestor_usuario || { echo "El gestor de servicios de usuario no arranca aquí: $(tail -n 3 "$d/gestor.log" | tr '\n' ' ')"; exit 77; }

# Control groups made in each hierarchy this machine has (systemd's named
# one and the unified one), and a subshell entering one.
crear_grupo() {
  local h
  for h in /sys/fs/cgroup/systemd /sys/fs/cgroup/unified /sys/fs/cgroup; do
    [ -e "$h/cgroup.procs" ] && mkdir -p "$h/$1"
  done
  return 0
}
entrar_grupo() {
  local h
  for h in /sys/fs/cgroup/systemd /sys/fs/cgroup/unified /sys/fs/cgroup; do
    [ -e "$h/$1/cgroup.procs" ] && echo "$BASHPID" >"$h/$1/cgroup.procs"
  done
  return 0
}

# The login session's scope, as logind makes it for a graphical login.
id_sesion="qv$sufijo"
alcance="user.slice/user-$uid.slice/session-$id_sesion.scope"
crear_grupo "$alcance"
# Runs as the account inside the login session, with the session's
# environment: what the desktop's panel and menus start runs so.
en_sesion() {
  (
    entrar_grupo "$alcance"
    # The environment is made while still root: the account then runs the
    # program itself, with nothing in between that the exec gate would judge.
    exec env -i PATH=/usr/local/bin:/usr/bin:/bin \
      HOME="$d/casa" USER="$cuenta" LOGNAME="$cuenta" SHELL=/bin/sh LANG=C.UTF-8 DISPLAY="$pantalla" \
      XDG_SESSION_ID="$id_sesion" XDG_SESSION_TYPE=x11 XDG_SESSION_CLASS=user XDG_CURRENT_DESKTOP="$nombre_xdg" \
      XDG_RUNTIME_DIR="/run/user/$uid" DBUS_SESSION_BUS_ADDRESS="unix:path=/run/user/$uid/bus" \
      LIBGL_ALWAYS_SOFTWARE=1 NO_AT_BRIDGE=1 setpriv --reuid="$uid" --regid="$gid" --clear-groups "$@"
  )
}
# What the test asks of the account's service manager it asks as one of the
# desktop's own services would: from a service's group under the manager.
mando="user.slice/user-$uid.slice/user@$uid.service/qvprueba-mando.service"
crear_grupo "$mando"
como_gestor() {
  (
    entrar_grupo "$mando"
    como_cuenta XDG_RUNTIME_DIR="/run/user/$uid" DBUS_SESSION_BUS_ADDRESS="unix:path=/run/user/$uid/bus" "$@"
  )
}
# The same account's processes found by name.
corre() { pgrep -u "$uid" -x "$1" >/dev/null; }
esperar() { # seconds condition...
  local s="$1"; shift
  for _ in $(seq $((s * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}
ventana_visible() { DISPLAY="$pantalla" xdotool search --onlyvisible "$@" >/dev/null 2>&1; }

# An allowed program in the catalogue, for customers of any age.
"$bin/catalogo_e2e" "$carpeta" Editor "$(command -v mousepad)" 3 || fallo "no se pudo llenar el catálogo"
chgrp -R "$gc" "$carpeta"; chmod -R g+rwX,o-rwx "$carpeta"

arrancar_guardian
# As the X session's start scripts do: the session's display and names go to
# the service manager and the bus, for what they start on demand.
en_sesion dbus-update-activation-environment --systemd DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_ID \
  XDG_SESSION_TYPE XDG_SESSION_CLASS >/dev/null 2>&1 || fallo "el entorno de la sesión no llegó al gestor"
en_sesion "${arranque[@]}" >"$d/escritorio.log" 2>&1 &
pids+=($!)
esperar 60 corre "$panel" || fallo_escritorio "el panel no arrancó"
if [ "$escritorio" = openbox ]; then
  # openbox brings no notification daemon: the session runs XFCE's, as an
  # openbox cafe would run one from its start-up.
  notificaciones="$(ls /usr/lib/*/xfce4/notifyd/xfce4-notifyd 2>/dev/null | head -n 1)"
  [ -n "$notificaciones" ] || { echo "Falta xfce4-notifyd para las notificaciones de openbox."; exit 77; }
  en_sesion "$notificaciones" >/dev/null 2>&1 &
  # openbox alone runs no autostart entries: what the entry runs, from the session.
  en_sesion "$bin/qvguardian" --socket "$sock" --sesion || fallo "el guardián no aceptó la sesión"
fi
esperar_bloqueo "" "el cliente no quedó bloqueado sobre $escritorio"

# ---------------------------------------------------------------- locked
# A notification and a new window map; the lock is back on top of them.
# With QV_MEDICIONES=N (the benchmark) it is measured N times.
# A compositing desktop (Cinnamon, GNOME Shell) draws its notifications
# itself, in no window of their own: then the screen is looked at instead,
# before and while the notification shows, and must not change.
pantallazo() { DISPLAY="$pantalla" import -silent -window root "$1" 2>/dev/null; }
notificacion_cubierta() {
  local espia r=0 cambio
  pantallazo "$d/antes.png" || true
  DISPLAY="$pantalla" "$bin/agarre_x" --tras-mapa 10000 >>"$d/mapa" &
  espia=$!
  sleep 0.5
  en_sesion notify-send -t 8000 "Aviso de prueba $1" "Debe quedar debajo del bloqueo" ||
    fallo_escritorio "no se pudo mostrar una notificación"
  wait "$espia" || r=$?
  if [ "$r" = 3 ] && [ -s "$d/antes.png" ]; then
    pantallazo "$d/durante.png"
    # A blinking caret in the lock's field changes a few pixels; a
    # notification, thousands.
    cambio="$(compare -metric AE "$d/antes.png" "$d/durante.png" null: 2>&1 || true)"
    [ "${cambio%%[!0-9]*}" -lt 500 ] 2>/dev/null ||
      fallo_escritorio "una notificación dibujada por el compositor cambió $cambio píxeles del bloqueo"
    echo "sin ventana: compositor" >>"$d/mapa"
    return 0
  fi
  [ "$r" = 0 ] || fallo_escritorio "tras una notificación el bloqueo no volvió encima (código $r)"
}
: >"$d/mapa"
for i in $(seq "${QV_MEDICIONES:-1}"); do notificacion_cubierta "$i"; sleep 0.5; done
if [ -n "${QV_MEDICIONES:-}" ]; then
  # A notification the compositor draws has no map to time: those are
  # counted apart (the screen did not change under them).
  { grep -E "^[0-9.]+$" "$d/mapa" || true; } | sort -n | awk -v e="$escritorio" -v c="$(grep -c compositor "$d/mapa" || true)" '
    { v[NR] = $1 } END {
    if (NR == 0) { printf "%s: %d notificaciones dibujadas por el compositor, ninguna cambió el bloqueo\n", e, c; exit }
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%s: bloqueo encima tras una notificación: mediana %.1f ms, máx. %.1f ms en %d (objetivo < 100 ms): %s%s\n",
      e, m, v[NR], NR, (m < 100 ? "dentro" : "FUERA"), (c > 0 ? sprintf("; otras %d dibujadas por el compositor", c) : "") }'
fi
en_sesion xterm -title qv-ventana-nueva -e sleep 600 &
sleep 2
cubierta || fallo_escritorio "una ventana nueva quedó sobre el bloqueo"
# Typing, clicking and the console keys reach nothing: the keyboard stays
# the client's, the X server runs on, the lock stays up.
DISPLAY="$pantalla" xdotool mousemove 100 100 click 1 type "hola" 2>/dev/null || true
for k in ctrl+alt+BackSpace ctrl+alt+F1 ctrl+alt+Delete super alt+F2 alt+F1 ctrl+Escape; do
  DISPLAY="$pantalla" xdotool key "$k" 2>/dev/null || true
done
sleep 1
kill -0 "${pids[0]}" 2>/dev/null || fallo "el servidor X terminó con las teclas de consola"
bloqueado || fallo_escritorio "tras las teclas el teclado no es del cliente"
esperar 10 cubierta || fallo_escritorio "tras las teclas algo quedó sobre el bloqueo"
for dialogo in xfce4-appfinder mate-panel-run krunner gnome-terminal-server; do
  [ "$dialogo" = "$panel" ] && continue
  ! ventana_visible --class "$dialogo" || fallo_escritorio "una combinación abrió $dialogo bajo el bloqueo"
done

# ---------------------------------------------------------------- session
consola 'AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@18|@' >/dev/null
[ "$(estado Iniciar_Sesion_Usuario)" = 1 ] || fallo "no abrió la sesión"
esperar 30 ventana_visible --class "$panel" || [ "$escritorio" = gnome ] || fallo_escritorio "en la sesión no se ve el panel"

# The allowed program runs, and its file dialog opens.
en_sesion mousepad >/dev/null 2>&1 &
esperar 30 ventana_visible --class mousepad || fallo_escritorio "el programa permitido no abrió su ventana"
editor="$(DISPLAY="$pantalla" xdotool search --onlyvisible --class mousepad | head -n 1)"
DISPLAY="$pantalla" xdotool windowactivate --sync "$editor" key --clearmodifiers ctrl+o 2>/dev/null || true
esperar 20 ventana_visible --name '^(Open File|Abrir archivo|Open)' ||
  fallo_escritorio "el diálogo de archivos del programa permitido no se abrió"
DISPLAY="$pantalla" xdotool key Escape 2>/dev/null || true
corre mousepad || fallo_escritorio "el programa permitido terminó"

# Not allowed: a terminal from the panel, one in an application scope of the
# user's manager, and one the manager runs as a service (as a desktop runs
# its terminal server over D-Bus): each ends.
en_sesion xterm -title qv-no-permitido -e sleep 600 >/dev/null 2>&1 &
como_gestor systemd-run --user --quiet --scope --unit="app-qvprueba-$$.scope" xterm -display "$pantalla" -e sleep 600 >/dev/null 2>&1 &
if [ "${QV_PUERTA:-}" = 1 ]; then
  # The gate refuses its exec: the unit fails and the guardian's journal says why.
  como_gestor systemd-run --user --quiet --unit=qvprueba-terminal xterm -display "$pantalla" -e sleep 600 || true
  denegado() { grep -q "ejecución denegada: /usr/bin/xterm" "$d/guardian.log"; }
  esperar 10 denegado || fallo "la puerta no denegó el terminal como servicio"
else
  como_gestor systemd-run --user --quiet --unit=qvprueba-terminal xterm -display "$pantalla" -e sleep 600 ||
    fallo "systemd-run de un terminal como servicio"
  terminal_servicio="$(como_gestor systemctl --user show -p MainPID --value qvprueba-terminal.service)"
  [ "${terminal_servicio:-0}" -gt 0 ] || fallo "el terminal como servicio no llegó a correr"
fi
sleep 1
esperar 30 sh -c "! pgrep -u $uid -x xterm >/dev/null" ||
  fallo_escritorio "un programa no permitido sigue corriendo: $(pgrep -a -u "$uid" -x xterm | tr '\n' ' ')"
[ "${QV_PUERTA:-}" = 1 ] || grep -q "no permitido: .*(proceso $terminal_servicio)" "$carpeta/qvterminales.error.log" ||
  fallo "el registro de errores no dice que se cerró el terminal que corría como servicio"

# The desktop's own key bindings for a run dialog or a terminal: what they
# open is not allowed, and ends (a run dialog resident since the login, as
# LXQt's runner or MATE's panel, stays; what it runs is judged as any
# program).
abiertos='^(xfce4-appfinder|xfce4-terminal|gnome-terminal-server|mate-terminal.*|qterminal|konsole|lxterminal|lxqt-runner|xterm|x-terminal-emul.*)$'
residentes=" $(pgrep -u "$uid" "$abiertos" 2>/dev/null | tr '\n' ' ' || true) "
nuevos_abiertos() {
  local p
  for p in $(pgrep -u "$uid" "$abiertos" 2>/dev/null); do
    [[ "$residentes" == *" $p "* ]] || echo "$p $(cat "/proc/$p/comm" 2>/dev/null)"
  done
}
for k in alt+F2 alt+F3 ctrl+alt+t super+r super+t ctrl+alt+Return; do
  DISPLAY="$pantalla" xdotool key --clearmodifiers "$k" 2>/dev/null || true
  sleep 0.3
done
sleep 2
sin_nuevos() { [ -z "$(nuevos_abiertos)" ]; }
esperar 30 sin_nuevos || fallo_escritorio "una combinación de teclas del escritorio dejó abierto: $(nuevos_abiertos | tr '\n' ' ')"
corre "$panel" || fallo_escritorio "las combinaciones de teclas se llevaron el panel"

# The desktop's own helpers started in the middle of the session survive:
# one the desktop activates over D-Bus, and a service of the manager that is
# no one's spared name.
como_gestor systemd-run --user --quiet --unit=qvprueba-ayudante sleep 600 || fallo "systemd-run del ayudante"
como_gestor gdbus call --session --dest ca.desrt.dconf --object-path /ca/desrt/dconf/Writer/user \
  --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || true
ayudante="$(como_gestor systemctl --user show -p MainPID --value qvprueba-ayudante.service)"
[ "${ayudante:-0}" -gt 0 ] || fallo "el gestor no dice qué proceso es el ayudante"
sleep 3
kill -0 "$ayudante" 2>/dev/null || fallo_escritorio "el gestor de servicios perdió un ayudante del escritorio"
corre dconf-service || fallo_escritorio "un ayudante activado por D-Bus fue cerrado"
# Another login of the same account (the owner's, over SSH) is not this session's.
otra="user.slice/user-$uid.slice/session-qvotra$sufijo.scope"
crear_grupo "$otra"
(
  entrar_grupo "$otra"
  exec setpriv --reuid="$uid" --regid="$gid" --clear-groups sleep 600
) &
ajena=$!

# ---------------------------------------------------------------- end of the session
[ "$(estado Finalizar_Sesion_Usuario)" = 2 ] || fallo "no cerró la sesión"
[ "$(estado Inicializar_Terminal)" = 0 ] || fallo "no quedó libre"
esperar_bloqueo "" "al acabar la sesión el terminal no volvió bloqueado"
esperar 30 sh -c "! pgrep -u $uid -x mousepad >/dev/null" || fallo_escritorio "el programa del cliente sobrevivió a la sesión"
kill -0 "$ajena" 2>/dev/null || fallo "se cerró un proceso de otra sesión de la cuenta"
kill -0 "$ayudante" 2>/dev/null || fallo_escritorio "al acabar la sesión se cerró un ayudante del escritorio"
corre "$panel" || fallo_escritorio "el panel no sobrevivió a la sesión"

# ---------------------------------------------------------------- unlocked
# The staff closes the client: the desktop is whole.
consola 'Desbloquear_Terminal' >/dev/null || true
esperar 30 sh -c "! DISPLAY=$pantalla $bin/agarre_x" || fallo "el cliente no soltó el teclado al desbloquear"
corre "$panel" || fallo_escritorio "tras desbloquear no hay panel"
esperar 30 ventana_visible --class "$panel" || [ "$escritorio" = gnome ] || fallo_escritorio "tras desbloquear no se ve el panel"
kill -0 "$ayudante" 2>/dev/null || fallo_escritorio "tras desbloquear falta el ayudante"
en_sesion xterm -title qv-libre -e sleep 600 >/dev/null 2>&1 &
esperar 30 ventana_visible --name qv-libre || fallo_escritorio "tras desbloquear no se abre una ventana"
cerrados="$(grep -o 'no permitido: "[^"]*"' "$carpeta/qvterminales.error.log" 2>/dev/null | cut -d'"' -f2 | sort | uniq -c | tr -s ' ' | tr '\n' ',' || true)"
[ "${QV_PUERTA:-}" != 1 ] || cerrados+=" denegados por la puerta: $(grep -c 'ejecución denegada' "$d/guardian.log" || true)"
echo "Escritorio $escritorio: bloqueo, sesión y desbloqueo como se esperaba (notificación cubierta en $(head -n 1 "$d/mapa") ms; cerrados:$cerrados)"
