#!/usr/bin/env bash
# Page spine figures (keystroke in a 1 MB note, draft list upkeep among 10,000
# drafts), each printed beside its reference.
set -euo pipefail
cd "$(dirname "$0")/../page"
npx vitest bench --run bench/
