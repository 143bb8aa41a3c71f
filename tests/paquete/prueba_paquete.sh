#!/usr/bin/env bash
# The Debian package made from this built tree: what it holds, its control
# data, what lintian says of it, and its maintainer scripts and set-up
# command run against a scratch root (DPKG_ROOT) with a made-up cafe
# account, never against this machine's own system. The capability and the polkit rule are checked by reading them,
# and by the prepared client listening on its low port as that account.
#   prueba_paquete.sh BUILD
# Without root the scripts cannot give capabilities nor change a group file:
# only the package itself is checked, and the test says so (status 77).
set -euo pipefail
build="$1"
d="$(mktemp -d)"
trap 'rm -rf "$d"' EXIT
chmod 755 "$d"
fallo() { echo "FALLO: $*" >&2; exit 1; }
hay() { [ -e "$1" ] || fallo "falta $1"; }

# gzip rather than xz: the package is made and read at once.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$d/cpack" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$d/cpack.log" ||
  { cat "$d/cpack.log"; fallo "cpack"; }
deb="$(ls "$d"/cpack/qvcyber_*.deb)"

contenido="$(dpkg-deb -c "$deb" | awk '{ print $1, $NF }')"
for f in usr/lib/qvcyber/qvterminales usr/lib/qvcyber/qvinstalar usr/lib/qvcyber/qveditor usr/lib/qvcyber/qvguardian \
         usr/lib/qvcyber/qvexplorador usr/lib/qvcyber/dozazazezu usr/lib/qvcyber/qvterminales-sesion \
         usr/bin/qvconsola usr/sbin/qvcyber-preparar; do
  grep -qx -- "-rwxr-xr-x ./$f" <<<"$contenido" || fallo "falta el programa $f"
done
for f in usr/lib/systemd/user/qvterminales.service usr/lib/systemd/system/qvguardian.service usr/share/polkit-1/rules.d/50-qvcyber.rules \
         usr/share/qvcyber/Skins/SkinDefault.res usr/share/doc/qvcyber/README.md usr/share/doc/qvcyber/copyright \
         usr/share/doc/qvcyber/changelog.gz usr/share/man/man1/qvconsola.1.gz usr/share/man/man8/qvcyber-preparar.8.gz; do
  grep -qx -- "-rw-r--r-- ./$f" <<<"$contenido" || fallo "falta $f"
done
# The Jet reader, loaded by the client from the package's folder when the
# account's own copy is missing.
grep -qx -- "-rw-r--r-- ./usr/lib/qvcyber/libqvjet.so" <<<"$contenido" || fallo "falta el lector Jet"
# Nothing under the accounts' homes nor in /var: the cafe's data is never the package's.
! grep -qE ' \./(home|var|etc)/' <<<"$contenido" || fallo "el paquete trae datos: $(grep -E ' \./(home|var|etc)/' <<<"$contenido")"

info="$(dpkg-deb -I "$deb")"
grep -q '^ Package: qvcyber$' <<<"$info" || fallo "nombre del paquete"
grep -q '^ Depends:.*libcap2-bin.*polkitd' <<<"$info" || fallo "dependencias: $(grep Depends <<<"$info")"
# Essential packages are never named.
! grep -q '^ Depends:.*util-linux' <<<"$info" || fallo "util-linux es esencial: no va en Depends"
for s in postinst prerm postrm; do
  grep -qE "^ +[0-9]+ bytes, +[0-9]+ lines +\* +$s " <<<"$info" || fallo "falta el guion $s ejecutable"
done

# What Debian's own checker says: no error, no warning, and the programs
# built with the distribution's hardening (reported only as information).
command -v lintian >/dev/null || fallo "falta lintian (scripts/dependencias.sh lo instala)"
lintian_() { if [ "$(id -u)" = 0 ]; then runuser -u nobody -- lintian "$@"; else lintian "$@"; fi; }
# qvconsola is built fortified too, but in a plain build the compiler proves
# the size of its every read and copy, so it calls no checked variant and
# lintian cannot tell it from an unfortified program.
lintian_ --fail-on error,warning -I --no-tag-display-limit "$deb" >"$d/lintian.log" 2>&1 &&
  ! grep 'hardening-no-' "$d/lintian.log" | grep -vq 'hardening-no-fortify-functions \[usr/bin/qvconsola\]' ||
  { cat "$d/lintian.log"; fallo "lintian"; }

r="$d/raiz"
dpkg-deb -x "$deb" "$r"
# A new version needs its entry in the change log (paquete/doc/changelog).
version="$(awk '$1 == "Version:" { print $2 }' <<<"$info")"
[ "$(zcat "$r/usr/share/doc/qvcyber/changelog.gz" | head -1)" = "qvcyber ($version) stable; urgency=medium" ] ||
  fallo "el registro de cambios no empieza por la versión $version"
dpkg-deb -e "$deb" "$d/control"

# The rights, read. The polkit rule grants the clock and the lock's logind
# inhibitors to qvcyber and NetworkManager to qvcyber-red, and nothing else;
# what it refuses (removable media while locked) is evaluated by the test
# prueba_regla_medios.
regla="$r/usr/share/polkit-1/rules.d/50-qvcyber.rules"
[ "$(grep -o 'action.id == "[^"]*"' "$regla" | sort | tr '\n' ' ')" = \
  'action.id == "org.freedesktop.NetworkManager.network-control" action.id == "org.freedesktop.NetworkManager.settings.modify.system" action.id == "org.freedesktop.timedate1.set-time" ' ] ||
  fallo "acciones de la regla de polkit"
[ "$(grep -c 'return polkit.Result.YES' "$regla")" = 3 ] || fallo "la regla concede más de tres cosas"
grep -q 'qvcyberInhibir.indexOf(action.id) >= 0 && subject.isInGroup("qvcyber"))' "$regla" ||
  fallo "los inhibidores, solo al grupo qvcyber"
[ "$(grep -c 'return polkit.Result' "$regla")" = 4 ] || fallo "la regla responde más de lo que debe"
grep -q 'set-time" && subject.isInGroup("qvcyber"))' "$regla" || fallo "la hora, solo al grupo qvcyber"
grep -q 'subject.isInGroup("qvcyber-red"))' "$regla" || fallo "la red, solo al grupo qvcyber-red"
unidad="$r/usr/lib/systemd/user/qvterminales.service"
for l in 'ExecStart=%h/QVTerminales/qvterminales' 'Restart=on-failure' 'RestartPreventExitStatus=1' \
         'Environment=QV_AUTOINICIO=/usr/lib/qvcyber/qvterminales-sesion'; do
  grep -qx "$l" "$unidad" || fallo "la unidad no dice $l"
done
grep -q '^\[Install\]' "$unidad" && fallo "la unidad no se habilita: la arranca la entrada de autoinicio"
# systemd's own reading of the unit, for a home that holds the client.
if command -v systemd-analyze >/dev/null; then
  mkdir -p "$d/casa/QVTerminales" "$d/casa/run"
  chmod 700 "$d/casa/run"
  cp "$r/usr/lib/qvcyber/qvterminales-sesion" "$d/casa/QVTerminales/qvterminales"
  HOME="$d/casa" XDG_RUNTIME_DIR="$d/casa/run" systemd-analyze verify --user "$unidad" >"$d/verify.log" 2>&1 ||
    { cat "$d/verify.log"; fallo "systemd-analyze verify"; }
  [ ! -s "$d/verify.log" ] || { cat "$d/verify.log"; fallo "systemd-analyze avisa"; }
fi

if [ "$(id -u)" != 0 ]; then
  echo "Paquete revisado; sin root no se ejecutan sus guiones en la raíz de prueba."
  exit 77
fi

# A scratch system with one desktop account, "cafe".
mkdir -p "$r/etc" "$r/home/cafe"
printf 'root:x:0:0:root:/root:/bin/sh\ncafe:x:4242:4242:Cafe:/home/cafe:/bin/sh\n' >"$r/etc/passwd"
printf 'root:x:0:\ncafe:x:4242:\n' >"$r/etc/group"
chown 4242:4242 "$r/home/cafe"
# The scratch root's own kernel file: the scripts never reach this machine's.
mkdir -p "$r/proc/sys/kernel"
echo 438 >"$r/proc/sys/kernel/sysrq"
sysrq() { cat "$r/proc/sys/kernel/sysrq"; }
# The sanitizer reports of programs run as the account go to the same folder.
[ -z "${QV_INFORMES_SANITIZADORES:-}" ] || chmod 1777 "$QV_INFORMES_SANITIZADORES"
export DPKG_ROOT="$r"

sh "$d/control/postinst" configure
grep -q '^qvcyber:x:[0-9]*:$' "$r/etc/group" || fallo "postinst no creó el grupo qvcyber"
gc="$(awk -F: '$1 == "qvcyber-cliente" { print $3 }' "$r/etc/group")"
[ -n "$gc" ] || fallo "postinst no creó el grupo qvcyber-cliente"
# The registry store is the client's alone; the browsers' policies are read
# by the browsers, as the customer.
[ "$(stat -c '%a %u %g' "$r/var/lib/QVCyber/registro")" = "2770 0 $gc" ] || fallo "permisos de /var/lib/QVCyber/registro"
[ "$(stat -c '%a %u %g' "$r/var/lib/QVCyber/politicas")" = "2775 0 $gc" ] || fallo "permisos de /var/lib/QVCyber/politicas"
# The lock's flag for polkit: the client writes it, polkitd reads it.
[ "$(stat -c '%a %u %g' "$r/var/lib/QVCyber/estado")" = "2775 0 $gc" ] || fallo "permisos de /var/lib/QVCyber/estado"
[ "$(readlink "$r/etc/firefox/policies/policies.json")" = /var/lib/QVCyber/politicas/firefox.json ] || fallo "enlace de Firefox"
[ "$(readlink "$r/etc/chromium/policies/managed/qvcyber.json")" = /var/lib/QVCyber/politicas/chromium.json ] || fallo "enlace de Chromium"
# SysRq off now and at every boot; the value found is kept for the removal.
grep -qx 'kernel.sysrq = 0' "$r/etc/sysctl.d/50-qvcyber.conf" || fallo "postinst no apagó SysRq al arrancar"
[ "$(sysrq)" = 0 ] || fallo "postinst no apagó SysRq: $(sysrq)"

"$r/usr/sbin/qvcyber-preparar" root --password admin >/dev/null 2>&1 && fallo "preparó la cuenta root"
# A port below 1024 that nothing here listens on.
for puerto in $(seq 1000 -1 900); do
  (exec 3<>"/dev/tcp/127.0.0.1/$puerto") 2>/dev/null || break
done
"$r/usr/sbin/qvcyber-preparar" cafe --terminal 3 --puerto "$puerto" >/dev/null 2>&1 && fallo "preparó sin contraseña"
"$r/usr/sbin/qvcyber-preparar" cafe --terminal 3 --puerto "$puerto" --password admin >"$d/preparar.log" ||
  { cat "$d/preparar.log"; fallo "qvcyber-preparar"; }
q="$r/var/lib/qvcyber/cuentas/cafe"
for f in qvterminales QVTerminales Bin/qveditor Bin/qvexplorador Bin/dozazazezu Skins/SkinDefault.res; do hay "$q/$f"; done
hay "$r/home/cafe/Descargas"
[ "$(stat -c %u "$r/home/cafe/Descargas")" = 4242 ] || fallo "la carpeta de descargas no es de la cuenta"
# Out of the account's reach: the folder is root's and the client group's,
# and nothing inside is open to others.
grep -q '^qvcyber-cliente:x:[0-9]*:$' "$r/etc/group" || fallo "el grupo qvcyber-cliente tiene miembros"
[ "$(stat -c '%a %u %g' "$q")" = "2770 0 $gc" ] || fallo "permisos de la carpeta: $(stat -c '%a %u %g' "$q")"
[ -z "$(find "$q" -perm /o=rwx -print -quit)" ] || fallo "algo de la carpeta está abierto a otros: $(find "$q" -perm /o=rwx | head -3)"
[ -z "$(find "$q" ! -group "$gc" -print -quit)" ] || fallo "algo de la carpeta no es del grupo del cliente"
[ "$(stat -c '%a %u %g' "$r/var/lib/QVCyber/registro")" = "2770 0 $gc" ] || fallo "permisos de /var/lib/QVCyber/registro tras preparar"
[ "$(stat -c '%a %u %g' "$r/var/lib/QVCyber/politicas")" = "2775 0 $gc" ] || fallo "permisos de /var/lib/QVCyber/politicas tras preparar"
[ "$(getcap "$q/qvterminales" | awk '{ print $2 }')" = cap_net_bind_service=ep ] || fallo "capacidad: $(getcap "$q/qvterminales")"
[ -z "$(getcap "$q/Bin/qveditor" "$r/usr/lib/qvcyber/qvterminales")" ] || fallo "capacidad fuera del cliente de la cuenta"
grep -q '^qvcyber:x:[0-9]*:cafe$' "$r/etc/group" || fallo "cafe no está en qvcyber"
grep -q '^qvcyber-red:x:[0-9]*:$' "$r/etc/group" || fallo "la red se dio sin --red"
auto="$r/etc/xdg/autostart/qvcyber-terminal.desktop"
grep -qx 'Exec=/usr/lib/qvcyber/qvterminales-sesion' "$auto" || fallo "entrada de autoinicio"
[ "$(stat -c '%a %u' "$auto")" = "644 0" ] || fallo "la entrada de autoinicio no es de root"
grep -qx cafe "$r/var/lib/qvcyber/terminales" || fallo "cuenta no anotada"

# Run again on the prepared folder, the terminal's number and port are
# refused with an error, and nothing changes.
bd="$(md5sum <"$q/QVTerminales")"
for o in "--terminal 5" "--puerto 131" "--terminal 3 --puerto $puerto"; do
  # shellcheck disable=SC2086
  if "$r/usr/sbin/qvcyber-preparar" cafe $o >"$d/otra.log" 2>&1; then fallo "preparar de nuevo con $o no dio error"; fi
  grep -q 'Configurar equipo' "$d/otra.log" || { cat "$d/otra.log"; fallo "el error de $o no dice dónde se cambia"; }
done
[ "$(md5sum <"$q/QVTerminales")" = "$bd" ] || fallo "preparar de nuevo tocó la base de datos"

# Automatic login, on a scratch root with the three display managers:
# GDM's Debian file (its keys commented out, one of them set by hand),
# LightDM's and SDDM's folders, one X11 session.
mkdir -p "$r/etc/gdm3" "$r/etc/lightdm" "$r/etc/sddm.conf.d" "$r/usr/share/xsessions"
printf '# GDM configuration storage\n\n[daemon]\n# AutomaticLoginEnable = true\n# AutomaticLogin = user1\nWaylandEnable=true\n\n[security]\n\n[debug]\n' >"$r/etc/gdm3/daemon.conf"
chmod 640 "$r/etc/gdm3/daemon.conf"
gdm_antes="$(md5sum <"$r/etc/gdm3/daemon.conf")"
touch "$r/usr/share/xsessions/openbox.desktop"
# A key GDM reads from [daemon], as GLib's key files do: the last one wins.
gdm() { awk -F= -v k="$1" '/^\[/ { s = $0 } s == "[daemon]" && $1 == k { v = $2 } END { print v }' "$r/etc/gdm3/daemon.conf"; }
ini() { awk -F= -v k="$2" -v sec="$3" '/^\[/ { s = $0 } s == sec && $1 == k { v = $2 } END { print v }' "$1"; }
autologin_escrito() {
  [ "$(gdm AutomaticLoginEnable)/$(gdm AutomaticLogin)/$(gdm WaylandEnable)" = true/cafe/false ] || { cat "$r/etc/gdm3/daemon.conf"; fallo "GDM"; }
  [ "$(stat -c %a "$r/etc/gdm3/daemon.conf")" = 640 ] || fallo "el archivo de GDM cambió de permisos"
  [ "$(ini "$r/etc/lightdm/lightdm.conf.d/50-qvcyber.conf" autologin-user '[Seat:*]')" = cafe ] || fallo "LightDM"
  [ "$(ini "$r/etc/sddm.conf.d/50-qvcyber.conf" User '[Autologin]')/$(ini "$r/etc/sddm.conf.d/50-qvcyber.conf" Session '[Autologin]')" = cafe/openbox.desktop ] ||
    fallo "SDDM"
}
autologin_deshecho() {
  [ "$(md5sum <"$r/etc/gdm3/daemon.conf")" = "$gdm_antes" ] || { cat "$r/etc/gdm3/daemon.conf"; fallo "GDM no quedó como estaba"; }
  [ ! -e "$r/etc/lightdm/lightdm.conf.d/50-qvcyber.conf" ] && [ ! -e "$r/etc/sddm.conf.d/50-qvcyber.conf" ] ||
    fallo "el inicio automático de LightDM o SDDM sigue"
}
# Openbox on the scratch root, without python3-xdg: it would never run the
# autostart entry, and the set-up says so.
mkdir -p "$r/usr/bin" && printf '#!/bin/sh\n' >"$r/usr/bin/openbox-session" && chmod 755 "$r/usr/bin/openbox-session"
"$r/usr/sbin/qvcyber-preparar" cafe --autologin >"$d/autologin.log" 2>&1 || { cat "$d/autologin.log"; fallo "--autologin"; }
grep -q 'apt install python3-xdg' "$d/autologin.log" || { cat "$d/autologin.log"; fallo "no avisa de que openbox no ejecutará el autoinicio"; }
autologin_escrito
mkdir -p "$r/usr/lib/python3/dist-packages/xdg" && touch "$r/usr/lib/python3/dist-packages/xdg/__init__.py"
# Twice is once; with python3-xdg there is nothing to warn of.
"$r/usr/sbin/qvcyber-preparar" cafe --autologin >"$d/autologin.log" 2>&1
! grep -q python3-xdg "$d/autologin.log" || fallo "avisa de python3-xdg, que está"
autologin_escrito
[ "$(grep -c '^AutomaticLogin=' "$r/etc/gdm3/daemon.conf")" = 1 ] || fallo "GDM: el bloque se repitió"
"$r/usr/sbin/qvcyber-preparar" --sin-autologin
autologin_deshecho
"$r/usr/sbin/qvcyber-preparar" cafe --autologin >/dev/null 2>&1
autologin_escrito

# The prepared client as the desktop user, on the simulated platform: it
# listens on its low port and the package's qvconsola drives a session.
# LeakSanitizer cannot trace a process that gained a capability.
mkdir -p "$d/run" "$d/registro" && chown 4242:4242 "$d/run" "$d/registro" && chmod 700 "$d/run"
arrancar_cliente() {
  (cd "$q" && exec setpriv --reuid=4242 --regid="$gc" --clear-groups env HOME="$r/home/cafe" USER=cafe \
    XDG_RUNTIME_DIR="$d/run" QV_PLATAFORMA=simulada QT_QPA_PLATFORM=offscreen QV_REGISTRO="$d/registro" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" ./qvterminales) >"$d/cliente.log" 2>&1 &
  cliente=$!
}
arrancar_cliente
consola() { "$r/usr/bin/qvconsola" --puerto "$puerto" "$@"; }
estado() { consola "$@" | awk -F'[|]@' '$1 == "Estado_Terminal" { e = $4 } END { print e }'; }
for _ in $(seq 600); do
  [ "$(estado Comunicar_Estado 3 2>/dev/null)" = 0 ] && break
  kill -0 "$cliente" 2>/dev/null || { cat "$d/cliente.log" "$q/qvterminales.error.log" 2>/dev/null; fallo "el cliente terminó"; }
  sleep 0.1
done
[ "$(estado Comunicar_Estado 3)" = 0 ] || fallo "el cliente de la cuenta no escucha en el puerto $puerto"
consola 'AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@18|@' >/dev/null
[ "$(estado Iniciar_Sesion_Usuario)" = 1 ] || fallo "no abrió la sesión"
[ "$(estado Finalizar_Sesion_Usuario)" = 2 ] || fallo "no cerró la sesión"
[ "$(estado Inicializar_Terminal)" = 0 ] || fallo "no quedó libre"
# A cafe's tool that keeps its pipe open gets the answers, and the console
# ends after the silence it asked for (the time limit only stops a hang).
mkfifo "$d/ordenes"
exec 5<>"$d/ordenes"
echo "Comunicar_Estado 3" >&5
timeout 60 "$r/usr/bin/qvconsola" --puerto "$puerto" --espera 300 <"$d/ordenes" >"$d/tuberia.log" ||
  fallo "qvconsola --espera no terminó con la entrada abierta"
exec 5>&-
grep -q '^Estado_Terminal|@' "$d/tuberia.log" || fallo "qvconsola --espera no mostró la respuesta"
consola Desbloquear_Terminal >/dev/null 2>&1 || true
codigo=0
wait "$cliente" || codigo=$?
if [ "$codigo" != 0 ]; then
  tail -n 20 "$d/cliente.log" "$q/qvterminales.error.log" 2>/dev/null
  fallo "el cliente (pid $cliente) no terminó bien al desbloquear (estado $codigo)"
fi
[ ! -s "$q/qvterminales.error.log" ] || { cat "$q/qvterminales.error.log"; fallo "errores del cliente"; }

# The cafe's data of a running terminal.
printf '[Configuracion]\nCerrarExes=1\n' >"$q/Config.ini"
touch "$r/var/lib/QVCyber/registro/maquina.reg"
# The accounts' data: every file of their folders, and the downloads.
datos() {
  (cd "$r/var/lib/qvcyber/cuentas" && find . -type f -print0 | sort -z | xargs -0 md5sum)
  ls -la --time-style=+ "$r/home/cafe/Descargas"
}
antes="$(datos)"

# An upgrade: new programs unpacked, postinst again. The account's copy is
# replaced and has its capability again; the data stay as they were.
sh "$d/control/prerm" upgrade 5.0.0
inodo="$(stat -c %i "$q/qvterminales")"
cp "$r/usr/lib/qvcyber/qvterminales" "$d/nuevo" && mv "$d/nuevo" "$r/usr/lib/qvcyber/qvterminales"
sh "$d/control/postinst" configure 5.0.0
[ "$(stat -c %i "$q/qvterminales")" != "$inodo" ] || fallo "la actualización no copió el cliente"
[ "$(getcap "$q/qvterminales" | awk '{ print $2 }')" = cap_net_bind_service=ep ] || fallo "capacidad tras actualizar"
[ "$(datos)" = "$antes" ] || fallo "la actualización tocó los datos"
[ "$(sysrq)" = 0 ] || fallo "SysRq tras actualizar: $(sysrq)"
[ "$(stat -c '%a %u %g' "$q")" = "2770 0 $gc" ] || fallo "la actualización abrió la carpeta"

# A folder from before the guardian, in the home, moves out of it whole.
mkdir -p "$r/home/viejo"
printf 'viejo:x:4343:4343:Viejo:/home/viejo:/bin/sh\n' >>"$r/etc/passwd"
printf 'viejo:x:4343:\n' >>"$r/etc/group"
"$r/usr/lib/qvcyber/qvinstalar" --destino "$r/home/viejo/QVTerminales" --password admin >/dev/null
chown -R 4343:4343 "$r/home/viejo"
viejos="$(cd "$r/home/viejo/QVTerminales" && md5sum QVTerminales Skins/SkinDefault.res)"
"$r/usr/sbin/qvcyber-preparar" viejo >"$d/preparar-viejo.log" 2>&1 || { cat "$d/preparar-viejo.log"; fallo "preparar una carpeta antigua"; }
v="$r/var/lib/qvcyber/cuentas/viejo"
[ "$(cd "$v" && md5sum QVTerminales Skins/SkinDefault.res)" = "$viejos" ] || fallo "el traslado cambió los datos"
[ ! -e "$r/home/viejo/QVTerminales" ] || fallo "la carpeta antigua sigue en la casa de la cuenta"
[ "$(stat -c '%a %u %g' "$v")" = "2770 0 $gc" ] || fallo "permisos de la carpeta trasladada"

# The entry a client from before the guardian kept in the home, and one of
# the account's own for another program.
mkdir -p "$r/home/cafe/.config/autostart"
printf '[Desktop Entry]\nType=Application\nName=Quelvo Cyber\nExec=/usr/lib/qvcyber/qvterminales-sesion\n' \
  >"$r/home/cafe/.config/autostart/qvterminales.desktop"
printf '[Desktop Entry]\nType=Application\nName=Notas\nExec=/usr/bin/notas\n' >"$r/home/cafe/.config/autostart/notas.desktop"
notas="$(md5sum <"$r/home/cafe/.config/autostart/notas.desktop")"

# Removal and purge: the capability, the automatic login and the browser
# links go, the autostart entries are hidden, every piece of the cafe's
# data stays.
sh "$d/control/prerm" remove
[ -z "$(getcap "$q/qvterminales")" ] || fallo "la capacidad sigue tras quitar el paquete"
for e in "$auto" "$r/home/cafe/.config/autostart/qvterminales.desktop"; do
  [ "$(ini "$e" Hidden '[Desktop Entry]')" = true ] || { cat "$e"; fallo "$e no quedó neutralizada"; }
done
[ "$(md5sum <"$r/home/cafe/.config/autostart/notas.desktop")" = "$notas" ] || fallo "la retirada tocó otra entrada de la cuenta"
autologin_deshecho
[ ! -L "$r/etc/firefox/policies/policies.json" ] || fallo "el enlace de Firefox sigue tras quitar el paquete"
# Without it the client cannot listen and says so once, naming the fix.
arrancar_cliente
for _ in $(seq 600); do
  grep -q "qvcyber-preparar cafe" "$q/qvterminales.error.log" 2>/dev/null && break
  sleep 0.1
done
sleep 1
kill "$cliente"; wait "$cliente" || true
[ "$(grep -c "No se puede escuchar en el puerto de comunicación $puerto: .*qvcyber-preparar cafe" "$q/qvterminales.error.log")" = 1 ] ||
  { cat "$q/qvterminales.error.log"; fallo "sin la capacidad, el cliente no lo dice una vez"; }
antes="$(datos)"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | (cd "$r" && xargs rm -f)
sh "$d/control/postrm" remove
[ "$(datos)" = "$antes" ] || fallo "quitar el paquete tocó los datos"
[ "$(sysrq)" = 438 ] || fallo "quitar el paquete no devolvió SysRq: $(sysrq)"
[ ! -e "$r/etc/sysctl.d/50-qvcyber.conf" ] || fallo "quitar el paquete dejó SysRq apagado al arrancar"
grep -qE '^qvcyber:x:[0-9]+:(.*,)?cafe(,|$)' "$r/etc/group" || fallo "quitar sin purgar borró los grupos"
cuentas="$(grep -vE '^qvcyber(-red|-cliente)?:' "$r/etc/group"; cat "$r/etc/passwd")"
sh "$d/control/postrm" purge
[ "$(datos)" = "$antes" ] || fallo "purgar el paquete tocó los datos"
hay "$q/qvterminales"
[ -d "$v" ] || fallo "la purga borró la carpeta trasladada"
! grep -qE '^qvcyber(-red|-cliente)?:' "$r/etc/group" || fallo "la purga dejó los grupos: $(grep qvcyber "$r/etc/group")"
[ "$(grep -vE '^qvcyber(-red|-cliente)?:' "$r/etc/group"; cat "$r/etc/passwd")" = "$cuentas" ] || fallo "la purga tocó otras cuentas o grupos"
for f in /var/lib/qvcyber/terminales /var/lib/QVCyber /etc/firefox /etc/chromium /etc/xdg/autostart/qvcyber-terminal.desktop \
         /etc/sysctl.d/50-qvcyber.conf /var/lib/qvcyber/sysrq.anterior \
         /home/cafe/.config/autostart/qvterminales.desktop; do
  [ ! -e "$r$f" ] || fallo "la purga dejó $f"
done
[ "$(md5sum <"$r/home/cafe/.config/autostart/notas.desktop")" = "$notas" ] || fallo "la purga tocó otra entrada de la cuenta"
echo "Paquete $(basename "$deb"): contenido, reglas, preparación, actualización y retirada correctos."
