#!/bin/sh
# Checks that the committed WebView2 declarations are what the generator makes from the
# interface table, so that nobody edits the header by hand or changes the table without
# regenerating. The table lives in the shared folder beside the repository; without it the
# check is skipped (the build itself only needs the committed header).
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
table="$root/../shared/windows/webview2-interfaces.md"
header="$root/host/shell/win32/webview2/webview2_declarations.h"

# The generator's own checks of a table need no shared folder.
python3 -m unittest discover -s "$root/tools/webview2" -p 'test_*.py' -q

if [ ! -f "$table" ]; then
  echo "skipped: the WebView2 interface table is not at $table; the committed header is not compared"
  exit 0
fi

made=$(mktemp "${TMPDIR:-/tmp}/webview2_declarations.XXXXXX.h")
trap 'rm -f "$made"' EXIT
python3 "$root/tools/webview2/generate_declarations.py" "$table" "$made"

if ! diff -u "$header" "$made"; then
  echo "FAILED: $header differs from what tools/webview2/generate_declarations.py makes from"
  echo "        $table; regenerate it with"
  echo "        python3 tools/webview2/generate_declarations.py ../shared/windows/webview2-interfaces.md"
  exit 1
fi
echo "ok: $header matches the WebView2 interface table"
