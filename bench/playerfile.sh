#!/usr/bin/env bash
# Measures LoadPlayer plus SavePlayer for a returning player on player files of 1,000 and 10,000
# players with 500 questions each, against two copies of the same file with cp, and prints the
# ratios. Usage: bench/playerfile.sh [build-dir]   (default build/release)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
# -Wno-restrict: GCC 12 at -O2 and above warns falsely inside std::string (GCC bug 105329).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMQ_BENCH=ON -DMQ_TESTS=OFF \
  -DCMAKE_CXX_FLAGS=-Wno-restrict >/dev/null
cmake --build "$build" --target playerfile_bench >/dev/null
json="$(mktemp)"
trap 'rm -f "$json"' EXIT
"$build/bench/playerfile_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$json" --benchmark_out_format=json
python3 - "$json" <<'PY'
import json, sys
rows = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    name, players = b["run_name"].split("/")[:2]
    rows[(name, int(players))] = (b["real_time"], b.get("file_MB", 0))
print()
print(f"{'players':>8} {'file MB':>8} {'load+save ms':>13} {'2x cp ms':>9} {'ratio':>6}"
      f" {'2x cp+fsync ms':>15} {'ratio':>6}")
for players in (1000, 10000):
    game, size = rows[("BM_LoadSaveReturningPlayer", players)]
    copy, _ = rows[("BM_CopyTwiceWithCp", players)]
    flushed, _ = rows[("BM_CopyTwiceWithCpFlushed", players)]
    print(f"{players:>8} {size:>8.1f} {game:>13.1f} {copy:>9.1f} {game / copy:>6.2f}"
          f" {flushed:>15.1f} {game / flushed:>6.2f}")
small = rows[("BM_LoadSaveReturningPlayer", 1000)][0]
large = rows[("BM_LoadSaveReturningPlayer", 10000)][0]
print(f"growth from 1,000 to 10,000 players: {large / small:.1f} times (10 is linear)")
PY
