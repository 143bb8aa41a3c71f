#!/usr/bin/env bash
# Installs what a bare Debian 12 machine lacks to build, run and test the
# programs. Safe to run again: apt skips what is already there.
set -euo pipefail
paquetes=(
  build-essential cmake pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev libxkbcommon-dev
  libsqlcipher-dev sqlcipher nettle-dev
  libxcb1-dev libxcb-ewmh-dev libxcb-randr0-dev libxcb-screensaver0-dev libxcb-xtest0-dev libxcb-xkb-dev
  libasound2-dev alsa-utils libpulse-dev
  mdbtools mdbtools-dev qt6-webengine-dev
  libbenchmark-dev
  xvfb xserver-xorg-core xserver-xorg-video-dummy openbox x11-utils faketime imagemagick fonts-dejavu-core
  tint2 xterm xdotool x11-xkb-utils x11-xserver-utils
  libcap2-bin file procps
  # A desktop account's real chain: its service manager and session bus, and
  # the XFCE desktop the desktop test runs (with an editor and notifications)
  systemd dbus-user-session libglib2.0-bin libnotify-bin dconf-service
  xfce4-session xfwm4 xfce4-panel xfdesktop4 xfce4-notifyd xfce4-settings xfconf mousepad
  xfce4-appfinder xfce4-terminal
  qt6-translations-l10n  # Qt's own dialogs in Spanish
  lintian  # the package test holds the .deb to Debian's checks
)
faltan=()
for p in "${paquetes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
if ((${#faltan[@]})); then
  echo "Instalando: ${faltan[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${faltan[@]}" >/dev/null
fi
