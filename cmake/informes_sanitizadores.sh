#!/bin/sh
# Runs one test program of a sanitized build (CTest calls it, with the
# runtimes' options in ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS).
#
# The sanitizers write their reports into a folder of this run instead of
# standard error: the end-to-end tests start the real programs and read their
# standard error only now and then, or not at all, so a finding in a child
# process would go unseen and the test might still pass. Every report found
# afterwards is printed and fails the test. UndefinedBehaviorSanitizer's
# reports get there through the hook in cmake/informe_ubsan.cpp.
set -u
# In the test's own folder of the build (absolute: the programs change theirs),
# so that a run cut short by the timeout leaves nothing behind elsewhere.
informes=$(mktemp -d "$PWD/informes-sanitizadores.XXXXXX") || exit 1
ASAN_OPTIONS="${ASAN_OPTIONS:-}:log_path=$informes/asan" \
UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:log_path=$informes/ubsan" \
QV_INFORMES_SANITIZADORES="$informes" \
  "$@"
estado=$?
for informe in "$informes"/*; do
  [ -e "$informe" ] || continue
  echo "== $(basename "$informe"): sanitizer report of process ${informe##*.}" >&2
  cat "$informe" >&2
  [ "$estado" -ne 0 ] || estado=1
done
rm -rf "$informes"
exit "$estado"
