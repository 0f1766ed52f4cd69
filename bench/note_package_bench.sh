#!/usr/bin/env bash
# Note package: export and import of a note with 500 MB of media (KP_BENCH_MEDIA_MB),
# against Info-ZIP's `zip -6 -r` and `unzip` on the same files. Prints the times,
# the ratio to the reference tool (goal: at most 1.2) and the peak memory above an
# idle run of the same program (goal: below 64 MB). Figures only, no verdicts.
#
# Needs the package_bench program (bench/package_bench.cpp); KP_PACKAGE_BENCH
# overrides its path.
set -euo pipefail
cd "$(dirname "$0")/.."

bench=${KP_PACKAGE_BENCH:-build/package_bench}
media_mb=${KP_BENCH_MEDIA_MB:-500}
if [ ! -x "$bench" ]; then
  echo "note_package_bench: $bench is missing (build the package_bench target)"
  exit 1
fi
for tool in zip unzip /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "note_package_bench: $tool is missing"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kp-package-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
data="$work/data"
mkdir -p "$data/images" "$data/attachments" "$data/videos"

# The media: 60 % videos and 20 % pictures as random bytes (already compressed
# formats), 20 % attachments as text that Deflate shrinks.
video_mb=$((media_mb * 3 / 10))
for i in 1 2; do head -c $((video_mb << 20)) /dev/urandom >"$data/videos/clip_$i.mp4"; done
picture_count=50
picture_kb=$(((media_mb * 2 / 10) * 1024 / picture_count))
for i in $(seq 1 $picture_count); do
  head -c $((picture_kb << 10)) /dev/urandom >"$data/images/photo_$i.jpg"
done
text_mb=$((media_mb * 2 / 10 / 4))
for i in 1 2 3 4; do
  head -c $(((text_mb << 20) * 3 / 4)) /dev/urandom | base64 -w 76 >"$data/attachments/log_$i.txt"
done
mapfile -t media < <(cd "$data" && find images attachments videos -type f | sort)
printf '# Bench note\n\n' >"$work/note.md"
for m in "${media[@]}"; do printf '![](%s)\n' "$m" >>"$work/note.md"; done
total_mb=$(du -sm "$data" | cut -f1)

# run <label> <command...>: records seconds and peak RSS (KB) in $seconds/$peak_kb.
run() {
  local label=$1
  shift
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null
  read -r seconds peak_kb <"$work/time"
  awk -v l="$label" -v s="$seconds" -v k="$peak_kb" \
    'BEGIN { printf "  %-22s %7.2f s   peak RSS %7.1f MB\n", l, s, k / 1024 }'
}

echo "note package bench: ${#media[@]} media files, ${total_mb} MB"
sync

run "idle (package_bench)" "$bench" idle
idle_kb=$peak_kb

abs_media=()
for m in "${media[@]}"; do abs_media+=("$data/$m"); done
run "export_md_zip" "$bench" export "$data" "$work/ours.zip" "$work/note.md" "${abs_media[@]}"
export_s=$seconds
export_kb=$peak_kb
run "zip -6 -r" bash -c 'cd "$1" && zip -q -6 -r "$2" images attachments videos "$3"' _ \
  "$data" "$work/ref.zip" "$work/note.md"
zip_s=$seconds

imported="$work/imported"
mkdir -p "$imported"
run "import_md_zip" "$bench" import "$imported" "$work/ours.zip"
import_s=$seconds
import_kb=$peak_kb
rm -rf "$imported"
run "unzip" unzip -q "$work/ref.zip" -d "$work/unzipped"
unzip_s=$seconds
rm -rf "$work/unzipped"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
above_idle() { awk -v k="$1" -v i="$idle_kb" 'BEGIN { printf "%.1f", (k - i) / 1024 }'; }
echo "  package size $(du -m "$work/ours.zip" | cut -f1) MB, zip's $(du -m "$work/ref.zip" | cut -f1) MB"
echo "  export / zip    time ratio $(ratio "$export_s" "$zip_s")  (goal <= 1.2)," \
  "peak RSS above idle $(above_idle "$export_kb") MB (goal < 64)"
echo "  import / unzip  time ratio $(ratio "$import_s" "$unzip_s")  (goal <= 1.2)," \
  "peak RSS above idle $(above_idle "$import_kb") MB (goal < 64)"
