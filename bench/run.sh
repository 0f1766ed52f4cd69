#!/usr/bin/env bash
# Runs every benchmark; each prints its figures and ratios against a reference tool.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0
for b in bench/*_bench.mjs; do
  echo "== $b"
  node "$b" || status=1
done
for b in bench/*_bench.sh; do
  [ -e "$b" ] || continue
  echo "== $b"
  bash "$b" || status=1
done
exit $status
