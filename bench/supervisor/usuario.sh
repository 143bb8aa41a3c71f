#!/usr/bin/env bash
# Restart under a real user service manager: the package's user unit for a
# client whose folder is in the home, a made-up account with its own
# systemd --user (started as a login starts it), the simulated platform
# offscreen. The unit's main process is killed with SIGKILL; measured from
# the signal to the new client's port accepting a connection.
#   bench/supervisor/usuario.sh [build folder] [repetitions, default 20]
# As root. A measurement, not a test: it fails only when nothing comes back.
set -euo pipefail
build="$(cd "${1:-$(dirname "$0")/../../build}" && pwd)"
veces="${2:-20}"
fuentes="$(cd "$(dirname "$0")/../.." && pwd)"
gestor_ventanas=""
. "$fuentes/tests/e2e/entorno_guardian.sh"

ms() { echo $(( $(date +%s%N) / 1000000 )); }
mediana() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

arrancar_gestor_usuario || fallo "systemd --user no arrancó"
# A port nothing listens on, which the account may open without a capability.
for p in $(seq 31000 31100); do (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null || break; done
puerto=$p
casa="$d/casa"
como_cuenta "$bin/qvinstalar" --destino "$casa/QVTerminales" --terminal 3 --puerto "$puerto" --password admin \
  --descargas "$casa" >"$d/instalar-casa.log" 2>&1 || { cat "$d/instalar-casa.log"; fallo "qvinstalar"; }
unidades="$casa/.config/systemd/user"
install -d -o "$uid" -g "$gid" "$casa/.config" "$casa/.config/systemd" "$unidades" "$unidades/qvterminales.service.d"
install -m 0644 -o "$uid" -g "$gid" "$fuentes/paquete/qvterminales.service" "$unidades/"
cat >"$unidades/qvterminales.service.d/prueba.conf" <<FIN
[Service]
Environment=QV_PLATAFORMA=simulada QT_QPA_PLATFORM=offscreen QV_REGISTRO=%h/registro QV_DIARIO=%h/diario
Environment=ASAN_OPTIONS=detect_leaks=0
StandardOutput=append:%h/cliente.log
StandardError=append:%h/cliente.log
FIN
chown -R "$uid:$gid" "$unidades"
como_gestor systemctl --user daemon-reload
como_gestor systemctl --user start qvterminales.service

# The process that listens on the port, by the socket table.
oyente() { ss -Hltnp "sport = :$puerto" 2>/dev/null | sed -n 's/.*pid=\([0-9]*\).*/\1/p' | head -n 1; }
escucha() { (exec 3<>"/dev/tcp/127.0.0.1/$puerto") 2>/dev/null; }
# Polls the port every 5 ms; a listener other than $1 ends the wait.
hasta_escuchar() {
  local viejo="$1" p
  for _ in $(seq 20000); do
    if escucha; then
      p="$(oyente)"
      if [ -n "$p" ] && [ "$p" != "$viejo" ]; then echo "$p"; return 0; fi
    fi
    sleep 0.005
  done
  como_gestor systemctl --user status qvterminales.service >&2 || true
  tail -n 30 "$casa/cliente.log" >&2 || true
  fallo "el cliente no volvió a escuchar"
}
pid="$(hasta_escuchar 0)"
# Locked and answering, as the server sees it.
[ "$(estado Comunicar_Estado 3)" = 0 ] || fallo "el cliente no responde bloqueado"
tiempos=()
for i in $(seq "$veces"); do
  sleep 1.5  # past the start of the previous client, as a customer would wait
  t0="$(ms)"
  kill -KILL "$pid"
  pid="$(hasta_escuchar "$pid")"
  tiempos+=($(( $(ms) - t0 )))
done
[ "$(estado Comunicar_Estado 3)" = 0 ] || fallo "el último cliente no responde bloqueado"
printf '%s\n' "${tiempos[@]}" | tr '\n' ' '; echo
m="$(printf '%s\n' "${tiempos[@]}" | mediana)"
echo "SIGKILL -> escuchando de nuevo bajo systemd --user: mediana $m ms (meta < 500 ms) -> $([ "$m" -lt 500 ] && echo cumple || echo NO CUMPLE)"
como_gestor systemctl --user stop qvterminales.service || true
