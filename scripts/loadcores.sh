#!/usr/bin/env bash
# loadcores.sh COMMAND [ARGS...] — runs COMMAND while every core is kept busy by another process,
# to show that a test holds on a loaded machine: one "sha256sum /dev/zero" per core (LOAD_JOBS=N
# for another count), started here and ended here by their process ids, however COMMAND ends.
# Exits with COMMAND's status.
#   bash scripts/loadcores.sh ctest --test-dir build-test -R '^e2e_' --repeat until-fail:5
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: loadcores.sh COMMAND [ARGS...]" >&2; exit 2; }
n=${LOAD_JOBS:-$(nproc)}
pids=()
stop_load() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap stop_load EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
for _ in $(seq "$n"); do
    sha256sum /dev/zero > /dev/null &
    pids+=("$!")
done
echo "loadcores: $n × sha256sum /dev/zero running (process ids ${pids[*]})" >&2
rc=0
"$@" || rc=$?
exit "$rc"
