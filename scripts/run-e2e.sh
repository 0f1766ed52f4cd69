#!/usr/bin/env bash
# Runs the end-to-end tests: the real executable under a private Xvfb display,
# driven through WebKitWebDriver. One test file at a time (WebKit is heavy).
set -euo pipefail
cd "$(dirname "$0")/.."
files=("$@")
if ((${#files[@]} == 0)); then
  mapfile -t files < <(ls e2e/*.test.mjs)
fi
# KP_E2E_TIMEOUT_MS lifts the per-file limit for the long fault runs.
exec node --test --test-concurrency=1 --test-timeout="${KP_E2E_TIMEOUT_MS:-300000}" "${files[@]}"
