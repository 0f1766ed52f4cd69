#!/usr/bin/env bash
# The Windows build: how long `make windows` takes from a clean tree (against
# a clean Linux build of the same programs, same machine, same run), how large
# the executable and the installer are (against the Linux executable), and the
# note package's export and import of 500 MB of media (KP_BENCH_MEDIA_MB) by the
# Windows program under Wine against the Linux program, same files: a ratio
# near 1 and a flat peak memory show the Windows code path streams and holds no
# file in memory. Figures only, no verdicts.
#
# Needs build/ (the Linux build, for the page packer and package_bench) and
# the Windows toolchain (scripts/install-deps.sh).
set -euo pipefail
shopt -s inherit_errexit  # a failed build inside $(…) ends the bench
cd "$(dirname "$0")/.."
media_mb=${KP_BENCH_MEDIA_MB:-500}
jobs=$(nproc)
work=$(mktemp -d "${TMPDIR:-/tmp}/kp-windows-bench-XXXXXX")
export WINEPREFIX="$work/wine-prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

seconds_of() {  # seconds_of <command...>: runs it, prints the seconds it took
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
mb() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1048576 }'; }

echo "windows bench: clean builds ($jobs jobs)"
make --no-print-directory page >/dev/null
cmake --build build --target kp_embed_assets >/dev/null
win_s=$(seconds_of bash -c "cmake -S . -B '$work/win' -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DKP_EMBED_TOOL='$PWD/build/kp_embed_assets' && cmake --build '$work/win' -j $jobs")
linux_s=$(seconds_of bash -c "cmake -S . -B '$work/linux' -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo && \
  cmake --build '$work/linux' -j $jobs --target kestrelpad kp_host_tests package_bench")
echo "  make windows (executable, tests, installer)  ${win_s} s"
echo "  Linux build of the executable and tests      ${linux_s} s   ratio $(ratio "$win_s" "$linux_s")"
exe=$(stat -c %s "$work/win/kestrelpad.exe")
setup=$(stat -c %s "$work/win"/kestrelpad-setup-*.exe)
linux_exe=$(stat -c %s build/kestrelpad)
echo "  kestrelpad.exe $(mb "$exe"), installer $(mb "$setup"), Linux executable $(mb "$linux_exe")" \
  "(with debug information; stripped: $(mb "$(strip -o "$work/stripped" build/kestrelpad && stat -c %s "$work/stripped")"))"

echo "windows bench: note package of $media_mb MB, the Windows program under Wine against the Linux one"
# One persistent Wine server, started before anything else uses the prefix
# (wineboot would start one of its own, and a second start fails).
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot --init >/dev/null 2>&1
data="$work/data"
mkdir -p "$data/images" "$data/attachments" "$data/videos"
for i in 1 2; do head -c $(((media_mb * 3 / 10) << 20)) /dev/urandom >"$data/videos/clip_$i.mp4"; done
for i in $(seq 1 50); do head -c $(((media_mb * 2 / 10) * 1024 / 50 << 10)) /dev/urandom >"$data/images/photo_$i.jpg"; done
for i in 1 2 3 4; do
  head -c $(((media_mb * 2 / 10 / 4 << 20) * 3 / 4)) /dev/urandom | base64 -w 76 >"$data/attachments/log_$i.txt"
done
mapfile -t media < <(cd "$data" && find images attachments videos -type f | sort)
printf '# Bench note\n\n' >"$work/note.md"
for m in "${media[@]}"; do printf '![](%s)\n' "$m" >>"$work/note.md"; done
abs=()
for m in "${media[@]}"; do abs+=("$data/$m"); done

run() {  # run <label> <command...>: prints and keeps seconds and peak RSS (KB)
  local label=$1
  shift
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null
  read -r seconds peak_kb <"$work/time"
  awk -v l="$label" -v s="$seconds" -v k="$peak_kb" \
    'BEGIN { printf "  %-30s %7.2f s   peak RSS %7.1f MB\n", l, s, k / 1024 }'
}
sync
run "export, Linux" build/package_bench export "$data" "$work/linux.zip" "$work/note.md" "${abs[@]}"
linux_export=$seconds linux_export_kb=$peak_kb
run "export, Windows under Wine" wine "$work/win/package_bench.exe" export "$data" "$work/win.zip" "$work/note.md" "${abs[@]}"
win_export=$seconds win_export_kb=$peak_kb
cmp -s "$work/linux.zip" "$work/win.zip" && echo "  the two packages are byte for byte the same"
mkdir -p "$work/in-linux" "$work/in-win"
run "import, Linux" build/package_bench import "$work/in-linux" "$work/linux.zip"
linux_import=$seconds linux_import_kb=$peak_kb
run "import, Windows under Wine" wine "$work/win/package_bench.exe" import "$work/in-win" "$work/linux.zip"
win_import=$seconds win_import_kb=$peak_kb
echo "  Windows / Linux: export time $(ratio "$win_export" "$linux_export"), import time $(ratio "$win_import" "$linux_import");" \
  "peak RSS export $(ratio "$win_export_kb" "$linux_export_kb"), import $(ratio "$win_import_kb" "$linux_import_kb")"
