#!/usr/bin/env bash
# The exec gate against what a customer tries from the cafe's account, with
# the real guardian and the real client on a private X server, the server
# played over TCP. The whole test runs in a mount namespace of its own and
# the guardian marks only that namespace's mounts: no program of this
# machine outside it is ever held.
#   e2e_ejecucion.sh BUILD
set -euo pipefail
if [ -z "${QV_ESPACIO_PROPIO:-}" ]; then
  [ "$(id -u)" = 0 ] || { echo "Sin root no hay eventos de permiso de fanotify."; exit 77; }
  command -v unshare >/dev/null || { echo "Falta unshare."; exit 77; }
  exec unshare --mount --propagation private env QV_ESPACIO_PROPIO=1 bash "$0" "$@"
fi
build="$(cd "$1" && pwd)"
for p in perl xterm touch; do command -v "$p" >/dev/null || { echo "Falta $p."; exit 77; }; done

# The sessions' containers under a control group of the test's own.
cg=""
raiz_cg="$(awk '$9 == "cgroup2" { print $5; exit }' /proc/self/mountinfo)"
if [ -n "$raiz_cg" ] && mkdir "$raiz_cg/qvprueba-e2e-$$" 2>/dev/null; then
  cg="$raiz_cg/qvprueba-e2e-$$"
fi
opciones_guardian=(--montajes)
[ -z "$cg" ] || opciones_guardian+=(--cgrupos "$cg")
. "$(dirname "$0")/entorno_guardian.sh"
limpiar_cg() {
  [ -n "$cg" ] || return 0
  for g in "$cg"/*/abridores "$cg"/*; do
    [ -d "$g" ] && { echo 1 >"$g/cgroup.kill" 2>/dev/null || true; }
  done
  # Killed processes leave their groups as they finish dying.
  for _ in $(seq 50); do
    for g in "$cg"/*/abridores "$cg"/* "$cg"; do [ -d "$g" ] && { rmdir "$g" 2>/dev/null || true; }; done
    [ -d "$cg" ] || break
    sleep 0.1
  done
}
trap 'limpiar_cg; limpiar' EXIT

# Straight as the account: no shell or env in between that the gate would judge first.
como_cliente_directo() { LC_ALL=C setpriv --reuid="$uid" --regid="$gid" --clear-groups "$@"; }
# The exec of $1 as the customer is refused (and nothing of it runs).
rechazada() {
  local salida
  if salida="$(como_cliente_directo "$@" 2>&1)"; then return 1; fi
  grep -q "Operation not permitted" <<<"$salida"
}
denegada_en_diario() { grep -q "ejecución denegada: $1" "$d/guardian.log"; }

# What a customer plants in the home.
install -o "$uid" -g "$gid" -m 0755 "$(command -v perl)" "$d/casa/gvfsd-qv"
install -o "$uid" -g "$gid" -m 0755 "$(command -v xterm)" "$d/casa/qvterminales"
install -o "$uid" -g "$gid" -m 0755 "$(command -v touch)" "$d/casa/marca"
printf '#!%s\nopen my $f, ">", "%s/casa/abierto"; exit 0;\n' "$(command -v perl)" "$d" >"$d/casa/xdg-open"
chown "$uid:$gid" "$d/casa/xdg-open"; chmod 0755 "$d/casa/xdg-open"

arrancar_guardian
grep -q "puerta de ejecución activa" "$d/guardian.log" || fallo "el guardián no activó la puerta de ejecución"
sesion || fallo "el guardián no aceptó la sesión"
esperar_bloqueo "" "el guardián no arrancó el cliente en la sesión"

# Before the first customer session the desktop is still starting: what is
# out of the account's reach runs, nothing the account put in its home.
como_cliente_directo /bin/true || fallo "antes de la primera sesión no corre un programa del sistema"
rechazada "$d/casa/marca" "$d/casa/marca-antes" || fallo "antes de la primera sesión corrió un programa de la casa"
[ ! -e "$d/casa/marca-antes" ] || fallo "apareció la marca antes de la primera sesión"

# A session: the client records what the desktop runs and sends its rules.
consola 'AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@18|@' >/dev/null
[ "$(estado Iniciar_Sesion_Usuario)" = 1 ] || fallo "no abrió la sesión"
for _ in $(seq 300); do grep -q "puerta de ejecución: sesión con lista" "$d/guardian.log" && break; sleep 0.1; done
grep -q "puerta de ejecución: sesión con lista" "$d/guardian.log" || fallo "la puerta no supo de la sesión"
grep -Eq "reglas de ejecución: .* [1-9][0-9]* iniciales" "$d/guardian.log" || fallo "el cliente no mandó los programas del primer inicio"

for fase in sesion bloqueado; do
  rechazada "$(command -v xterm)" -e true || fallo "$fase: corrió un terminal"
  rechazada "$d/casa/gvfsd-qv" -e 1 || fallo "$fase: corrió una copia de perl con nombre respetado"
  rechazada "$d/casa/qvterminales" -e true || fallo "$fase: corrió una copia de xterm con el nombre del cliente"
  rechazada "$d/casa/xdg-open" || fallo "$fase: corrió un guion llamado como un abridor"
  [ ! -e "$d/casa/abierto" ] || fallo "$fase: el guion falso abrió su archivo"
  rechazada "$d/casa/marca" "$d/casa/marca-$fase" || fallo "$fase: corrió un programa de la casa"
  [ ! -e "$d/casa/marca-$fase" ] || fallo "$fase: apareció la marca"
  bloqueado || [ "$fase" = sesion ] || fallo "$fase: el teclado no es del cliente"
  if [ "$fase" = sesion ]; then
    [ "$(estado Finalizar_Sesion_Usuario)" = 2 ] || fallo "no cerró la sesión"
    [ "$(estado Inicializar_Terminal)" = 0 ] || fallo "no quedó libre"
    esperar_bloqueo "" "al acabar la sesión el terminal no volvió bloqueado"
    for _ in $(seq 300); do grep -q "puerta de ejecución: bloqueado" "$d/guardian.log" && break; sleep 0.1; done
  fi
done
for f in "$d/casa/gvfsd-qv" "$d/casa/qvterminales" "$d/casa/xdg-open" "$d/casa/marca"; do
  denegada_en_diario "$f" || fallo "la denegación de $f no está en el diario del guardián"
done
# Locked, a program of the system that the desktop did not run either.
rechazada /usr/bin/touch "$d/casa/marca-sistema" || fallo "bloqueado: corrió touch"

# Root and other users are never held.
"$d/casa/marca" "$d/casa/marca-root" && [ -e "$d/casa/marca-root" ] || fallo "root no pudo ejecutar"
setpriv --reuid=65534 --regid=65534 --clear-groups /bin/true || fallo "otro usuario no pudo ejecutar"

# The client keeps working under the gate: killed, it is started again, locked.
p="$(cliente)"
kill -KILL "$p"
esperar_bloqueo "$p" "el cliente no volvió bajo la puerta de ejecución"

# The guardian killed: the kernel drops its marks, nothing stays blocked,
# and the client holds the lock.
kill -KILL "$guardian"; wait "$guardian" 2>/dev/null || true
como_cliente_directo /bin/true || fallo "sin guardián una ejecución quedó bloqueada"
bloqueado || fallo "sin guardián el cliente soltó el bloqueo"
echo "Puerta de ejecución: cada intento rechazado, el bloqueo en pie."
