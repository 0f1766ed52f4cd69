#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
command -v clang++ >/dev/null || { echo "run-fuzzers: clang++ is needed (apt-get install clang)"; exit 1; }
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DKP_FUZZ=ON >/dev/null
targets=$(ls host/fuzz/*.cpp 2>/dev/null | xargs -n1 basename | sed 's/\.cpp$//')
cmake --build build-fuzz -j "$(nproc)" --target $targets
for t in $targets; do
  mkdir -p build-fuzz/corpus/$t
  ./build-fuzz/$t -max_total_time="$seconds" build-fuzz/corpus/$t
done
