#!/usr/bin/env bash
# The guardian against a customer's kill, stop and kill loop, and its own
# idle cost: the real guardian and client (real platform, a made-up account,
# a private Xvfb with openbox), as the end-to-end test sets them up. As root.
#   bench/guardian/guardian.sh [build folder] [repetitions, default 10]
# Prints each figure with its goal:
#   kill -9 -> a new client locked (keyboard held, server answered) < 1 s
#   kill -STOP -> resumed or replaced, locked                         < 2 s
#   60 kills in a row, the screen sampled every 50 ms: open samples  0
#   the guardian idle over 20 s, one client locked                   < 0.1 % of one core
# A measurement, not a test: it fails only when something never comes back.
set -euo pipefail
build="$(cd "${1:-$(dirname "$0")/../../build}" && pwd)"
veces="${2:-10}"
. "$(dirname "$0")/../../tests/e2e/entorno_guardian.sh"

ms() { echo $(( $(date +%s%N) / 1000000 )); }
mediana() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Locked again by a client other than $1: the keyboard held by it (polled
# every 10 ms); the screen stays covered meanwhile by the lock the killed
# client left. That it then answers the server as locked is checked after
# the time is taken, since the console waits for silence before it ends.
hasta_bloqueo() {
  local viejo="$1" q
  for _ in $(seq 6000); do
    q="$(cliente)"
    if [ -n "$q" ] && [ "$q" != "$viejo" ] && bloqueado; then
      return 0
    fi
    sleep 0.01
  done
  fallo "no volvió bloqueado"
}
respondido() {
  for _ in $(seq 300); do
    [ "$(consola --espera 100 Comunicar_Estado 3 | awk -F'[|]@' '$1 == "Estado_Terminal" { e = $4 } END { print e }')" = 0 ] && return 0
    sleep 0.1
  done
  fallo "el servidor no recibió el estado bloqueado"
}

arrancar_guardian
sesion || fallo "el guardián no aceptó la sesión"
esperar_bloqueo "" "el guardián no arrancó el cliente"

tiempos=()
for _ in $(seq "$veces"); do
  p="$(cliente)"
  t0=$(ms)
  kill -KILL "$p"
  hasta_bloqueo "$p"
  tiempos+=($(( $(ms) - t0 )))
  respondido
  sleep 0.5
done
echo "kill -9 hasta bloqueado: mediana $(printf '%s\n' "${tiempos[@]}" | mediana) ms, máximo $(printf '%s\n' "${tiempos[@]}" | sort -n | tail -n 1) ms (meta < 1000 ms)"

tiempos=()
for _ in $(seq "$veces"); do
  p="$(cliente)"
  t0=$(ms)
  kill -STOP "$p"
  sleep 0.01
  for _ in $(seq 6000); do
    q="$(cliente)"
    [ -n "$q" ] && [ "$(awk '{ print $3 }' "/proc/$q/stat" 2>/dev/null)" != T ] && bloqueado && break
    sleep 0.01
  done
  tiempos+=($(( $(ms) - t0 )))
  respondido
  sleep 0.5
done
echo "kill -STOP hasta respondiendo bloqueado: mediana $(printf '%s\n' "${tiempos[@]}" | mediana) ms, máximo $(printf '%s\n' "${tiempos[@]}" | sort -n | tail -n 1) ms (meta < 2000 ms)"

abiertas=0
for _ in $(seq 60); do
  p="$(cliente)"
  [ -z "$p" ] || kill -KILL "$p" 2>/dev/null || true
  sleep 0.05
  cubierta || abiertas=$((abiertas + 1))
done
esperar_bloqueo "" "tras 60 muertes seguidas no volvió bloqueado"
echo "60 muertes seguidas: escritorio visible en $abiertas de 60 muestras (meta 0)"

sleep 2
tics=$(getconf CLK_TCK)
cpu() { awk '{ print $14 + $15 }' "/proc/$guardian/stat"; }
c0=$(cpu); t0=$(ms)
sleep 20
c1=$(cpu); t1=$(ms)
echo "guardián en reposo: $(awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) -v h="$tics" 'BEGIN { printf "%.3f", 100 * c / h / (t / 1000) }') % de un núcleo (meta < 0.1 %)"
