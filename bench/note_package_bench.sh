#!/usr/bin/env bash
# Note package: export and import of a note with 500 MB of media (KP_BENCH_MEDIA_MB),
# against Info-ZIP's `zip -6 -r` and `unzip` on the same files. Prints the times,
# the ratio to the reference tool (goal: at most 1.2) and the peak memory above an
# idle run of the same program (goal: below 64 MB). Figures only, no verdicts.
#
# The same is measured in the same run for a package of 20 MB (KP_BENCH_REF_MB),
# and the peak memory of the large one is given against the small one: it stays
# flat when the package is streamed. KP_BENCH_MEDIA=videos makes the media a few
# large videos instead of the mix of videos, pictures and text attachments
# (`make bench-big`: 2 GB of videos).
#
# Needs the package_bench program (bench/package_bench.cpp); KP_PACKAGE_BENCH
# overrides its path.
set -euo pipefail
cd "$(dirname "$0")/.."

bench=${KP_PACKAGE_BENCH:-build/package_bench}
media_mb=${KP_BENCH_MEDIA_MB:-500}
ref_mb=${KP_BENCH_REF_MB:-20}
media_kind=${KP_BENCH_MEDIA:-mixed}
if [ ! -x "$bench" ]; then
  echo "note_package_bench: $bench is missing (build the package_bench target)"
  exit 1
fi
for tool in zip unzip /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "note_package_bench: $tool is missing"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kp-package-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The media, the package, its imported copy and zip's package lie side by side.
need_mb=$(((media_mb + ref_mb) * 4 + 256))
free_mb=$(df -Pm "$work" | awk 'NR == 2 { print $4 }')
if [ "$free_mb" -lt "$need_mb" ]; then
  echo "note_package_bench: $need_mb MB of free disk needed in $work, $free_mb MB free"
  exit 1
fi

# make_media <dir> <MB>: the media files under <dir>/{images,attachments,videos}.
# Mixed: 60 % videos and 20 % pictures as random bytes (already compressed
# formats), 20 % attachments as text that Deflate shrinks. Videos: four videos
# of random bytes.
make_media() {
  local data=$1 mb=$2
  mkdir -p "$data/images" "$data/attachments" "$data/videos"
  if [ "$media_kind" = videos ]; then
    for i in 1 2 3 4; do head -c $(((mb << 20) / 4)) /dev/urandom >"$data/videos/survey_$i.mp4"; done
    return
  fi
  local video_mb=$((mb * 3 / 10))
  for i in 1 2; do head -c $((video_mb << 20)) /dev/urandom >"$data/videos/clip_$i.mp4"; done
  local picture_count=50
  local picture_kb=$(((mb * 2 / 10) * 1024 / picture_count))
  for i in $(seq 1 $picture_count); do
    head -c $((picture_kb << 10)) /dev/urandom >"$data/images/photo_$i.jpg"
  done
  local text_mb=$((mb * 2 / 10 / 4))
  for i in 1 2 3 4; do
    head -c $(((text_mb << 20) * 3 / 4)) /dev/urandom | base64 -w 76 >"$data/attachments/log_$i.txt"
  done
}

# run <label> <command...>: records seconds and peak RSS (KB) in $seconds/$peak_kb.
run() {
  local label=$1
  shift
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null
  read -r seconds peak_kb <"$work/time"
  awk -v l="$label" -v s="$seconds" -v k="$peak_kb" \
    'BEGIN { printf "  %-22s %7.2f s   peak RSS %7.1f MB\n", l, s, k / 1024 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
above_idle() { awk -v k="$1" -v i="$idle_kb" 'BEGIN { printf "%.1f", (k - i) / 1024 }'; }

# measure <MB>: export and import of a package of that much media, against zip
# and unzip; leaves the peak RSS of both in $export_kb and $import_kb.
measure() {
  local mb=$1
  local dir="$work/$mb"
  local data="$dir/data"
  make_media "$data" "$mb"
  local media
  mapfile -t media < <(cd "$data" && find images attachments videos -type f | sort)
  printf '# Bench note\n\n' >"$dir/note.md"
  for m in "${media[@]}"; do printf '![](%s)\n' "$m" >>"$dir/note.md"; done
  echo "note package bench: ${#media[@]} media files ($media_kind), $(du -sm "$data" | cut -f1) MB"
  sync

  local abs_media=()
  for m in "${media[@]}"; do abs_media+=("$data/$m"); done
  run "export_md_zip" "$bench" export "$data" "$dir/ours.zip" "$dir/note.md" "${abs_media[@]}"
  local export_s=$seconds
  export_kb=$peak_kb
  run "zip -6 -r" bash -c 'cd "$1" && zip -q -6 -r "$2" images attachments videos "$3"' _ \
    "$data" "$dir/ref.zip" "$dir/note.md"
  local zip_s=$seconds
  rm -rf "$data"

  mkdir -p "$dir/imported"
  run "import_md_zip" "$bench" import "$dir/imported" "$dir/ours.zip"
  local import_s=$seconds
  import_kb=$peak_kb
  rm -rf "$dir/imported"
  run "unzip" unzip -q "$dir/ref.zip" -d "$dir/unzipped"
  local unzip_s=$seconds

  echo "  package size $(du -m "$dir/ours.zip" | cut -f1) MB, zip's $(du -m "$dir/ref.zip" | cut -f1) MB"
  echo "  export / zip    time ratio $(ratio "$export_s" "$zip_s")  (goal <= 1.2)," \
    "peak RSS above idle $(above_idle "$export_kb") MB (goal < 64)"
  echo "  import / unzip  time ratio $(ratio "$import_s" "$unzip_s")  (goal <= 1.2)," \
    "peak RSS above idle $(above_idle "$import_kb") MB (goal < 64)"
  rm -rf "$dir"
}

run "idle (package_bench)" "$bench" idle
idle_kb=$peak_kb

measure "$ref_mb"
ref_export_kb=$export_kb
ref_import_kb=$import_kb
measure "$media_mb"
echo "  peak RSS, $media_mb MB against $ref_mb MB: export $(ratio "$export_kb" "$ref_export_kb")," \
  "import $(ratio "$import_kb" "$ref_import_kb") (flat: 1.0)"
