#!/usr/bin/env bash
# Startup time and idle cost of a locked terminal, simulated platform, offscreen.
#   bench/arranque/arranque.sh [build folder] [seconds idle, default 60]
# Startup: from the process start to the journal line that ends the startup
# sequence (priority back to normal). Idle: CPU time used and resident memory
# over the idle window. Goals: startup < 0.5 s, idle CPU < 0.5 % of one core,
# resident memory < 60 MB, neither the browser engine nor the Jet reader
# mapped.
set -euo pipefail
build="${1:-$(cd "$(dirname "$0")/../.." && pwd)/build}"
segundos="${2:-60}"
dir="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
export QV_PLATAFORMA=simulada QT_QPA_PLATFORM=offscreen QV_REGISTRO="$dir/registro" QV_DIARIO="$dir/diario.log"
mkdir -p "$QV_REGISTRO"
puerto=$(( 20000 + RANDOM % 10000 ))
"$build/bin/qvinstalar" --destino "$dir/qv" --terminal 1 --puerto "$puerto" --password admin --descargas "$dir/qv/Descargas" >/dev/null

inicio=$(date +%s%N)
"$dir/qv/qvterminales" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 2000); do
  if grep -qP '^procesos\tprioridad\t1' "$QV_DIARIO" 2>/dev/null; then break; fi
  sleep 0.005
done
fin=$(date +%s%N)
grep -qP '^procesos\tprioridad\t1' "$QV_DIARIO" || { echo "the startup did not end"; exit 1; }
ms=$(( (fin - inicio) / 1000000 ))
echo "arranque_ms $ms (meta < 500) -> $( [ "$ms" -lt 500 ] && echo cumple || echo "NO CUMPLE")"

tics=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
c0=$(cpu); sleep "$segundos"; c1=$(cpu)
pct="$(awk -v a="$c0" -v b="$c1" -v t="$tics" -v s="$segundos" 'BEGIN{printf "%.3f", (b-a)/t/s*100}')"
echo "cpu_reposo_pct $pct (meta < 0.5) -> $(awk -v p="$pct" 'BEGIN{print (p < 0.5) ? "cumple" : "NO CUMPLE"}')"
mb=$(awk '/VmRSS/{printf "%.1f", $2/1024}' "/proc/$pid/status")
echo "memoria_residente_mb $mb (meta < 60) -> $(awk -v m="$mb" 'BEGIN{print (m < 60) ? "cumple" : "NO CUMPLE"}')"
# A locked terminal shows no web page: the engine's library has no business here.
echo "webengine_mapeado $(grep -c 'libQt6WebEngineCore' "/proc/$pid/maps" || true)"
# Nor the Jet reader, which only an import from a Windows installation needs.
echo "jet_mapeado $(grep -c 'libmdb' "/proc/$pid/maps" || true)"
