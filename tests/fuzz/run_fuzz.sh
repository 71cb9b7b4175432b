#!/usr/bin/env bash
# run_fuzz.sh <fuzz program> <seconds> <work directory> <seed directory>
# Runs one fuzz target for a while from its seeds (when it has any) in a
# directory of its own, so the files a target writes stay there.
set -euo pipefail
program="$1" seconds="$2" work="$3" seeds="$4"
mkdir -p "$work/corpus"
cd "$work"
args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
[ -f "$seeds.dict" ] && args+=(-dict="$seeds.dict")
corpora=(corpus)
[ -d "$seeds" ] && corpora+=("$seeds")
exec "$program" "${args[@]}" "${corpora[@]}"
