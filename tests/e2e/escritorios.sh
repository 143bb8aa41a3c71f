#!/usr/bin/env bash
# Runs the desktop test on each desktop a cafe may install, installing the
# desktop's Debian packages first (as root, on a machine meant for it: the
# packages stay installed). Prints one line per desktop: passed, failed (with
# the test's reason), or cannot run here (and why).
#   tests/e2e/escritorios.sh BUILD [desktop...]
# Desktops: openbox xfce mate lxqt cinnamon kde gnome (all by default).
set -uo pipefail
build="$(cd "$1" && pwd)"; shift
raiz="$(cd "$(dirname "$0")/../.." && pwd)"
escritorios=("$@")
[ ${#escritorios[@]} -gt 0 ] || escritorios=(openbox xfce mate lxqt cinnamon kde gnome)
[ "$(id -u)" = 0 ] || { echo "Hace falta root para instalar los escritorios y crear la cuenta de prueba."; exit 1; }

paquetes() {
  case "$1" in
    openbox) echo "openbox tint2" ;;
    xfce) echo "xfce4-session xfwm4 xfce4-panel xfdesktop4 xfce4-notifyd xfce4-settings xfce4-appfinder xfce4-terminal" ;;
    mate) echo "mate-session-manager marco mate-panel mate-settings-daemon mate-notification-daemon mate-terminal caja" ;;
    lxqt) echo "lxqt-session lxqt-panel lxqt-runner lxqt-notificationd lxqt-config openbox qterminal pcmanfm-qt" ;;
    cinnamon) echo "cinnamon cinnamon-session cinnamon-settings-daemon gnome-terminal nemo" ;;
    kde) echo "plasma-workspace plasma-desktop kwin-x11 konsole dolphin" ;;
    gnome) echo "gnome-session gnome-shell gnome-settings-daemon gnome-terminal nautilus libgl1-mesa-dri" ;;
  esac
}

comunes="systemd dbus-user-session dbus-x11 libglib2.0-bin libnotify-bin dconf-service mousepad xterm xdotool x11-utils xvfb"
resumen=()
for e in "${escritorios[@]}"; do
  echo "== $e: instalando $(paquetes "$e")"
  # shellcheck disable=SC2046
  if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $comunes $(paquetes "$e") >"/tmp/qv-escritorio-$e.apt" 2>&1; then
    resumen+=("$e: no se puede probar aquí: sus paquetes no se instalan ($(tail -n 1 "/tmp/qv-escritorio-$e.apt"))")
    continue
  fi
  salida="$(bash "$raiz/tests/e2e/e2e_escritorio.sh" "$build" "$e" 2>&1)"
  codigo=$?
  case "$codigo" in
    0) resumen+=("$e: pasa. $(grep '^Escritorio' <<<"$salida")") ;;
    77) resumen+=("$e: no se puede probar aquí: $(tail -n 1 <<<"$salida")") ;;
    *) resumen+=("$e: FALLA: $(grep -m1 '^FALLO' <<<"$salida")"); printf '%s\n' "$salida" >"/tmp/qv-escritorio-$e.log" ;;
  esac
done
echo "== $(date -u +%F): resultado por escritorio"
printf '%s\n' "${resumen[@]}"
