#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers) and runs each for the given seconds, or for FUZZ_EXECS inputs
# when that is set. Corpora stay in build-fuzz/corpus/<target>; an input that
# made a target fail is kept as build-fuzz/findings/<target>-crash-…, to be
# added to host/fuzz/seeds/<target>/ once fixed, where CTest replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
command -v clang++ >/dev/null || { echo "run-fuzzers: clang++ is needed (apt-get install clang)"; exit 1; }
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DKP_FUZZ=ON >/dev/null
targets=${FUZZ_TARGETS:-$(ls host/fuzz/*.cpp 2>/dev/null | xargs -n1 basename | sed 's/\.cpp$//')}
cmake --build build-fuzz -j "$(nproc)" --target $targets
limit=(-max_total_time="$seconds")
[[ -n ${FUZZ_EXECS:-} ]] && limit=(-runs="$FUZZ_EXECS")
mkdir -p build-fuzz/findings
status=0
for t in $targets; do
  mkdir -p build-fuzz/corpus/$t
  seeds=()
  [[ -d host/fuzz/seeds/$t ]] && seeds=(host/fuzz/seeds/$t)
  log=build-fuzz/$t.log
  if ./build-fuzz/$t "${limit[@]}" -print_final_stats=1 -artifact_prefix=build-fuzz/findings/$t- \
    build-fuzz/corpus/$t "${seeds[@]}" >"$log" 2>&1; then
    result=ok
  else
    result="FAILED (see $log)"
    status=1
  fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  echo "$t: ${execs:-?} inputs run (${rate:-?}/s), corpus $(ls build-fuzz/corpus/$t | wc -l) inputs: $result"
done
exit $status
