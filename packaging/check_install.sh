#!/usr/bin/env bash
# Installs a build tree into a temporary prefix and checks what a desktop reads
# from it: the executable, the desktop entry, the icon in every size, the
# AppStream metainfo, that the entry and the metainfo validate and agree with
# each other, and the Debian package made from the same tree.
#   check_install.sh <build-dir> <version>
set -uo pipefail

build=${1:?usage: check_install.sh <build-dir> <version>}
version=${2:?usage: check_install.sh <build-dir> <version>}
here=$(cd "$(dirname "$0")" && pwd)
id=com.kestrelpad.app
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
prefix=$work/prefix

passed=0
failed=0
check() {  # check <description> <command...>
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what" >&2
  fi
}
entry_value() { sed -n "s/^$1=//p" "$prefix/share/applications/$id.desktop" | head -n1; }
png_size() {  # width x height from the PNG header
  python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"
}

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "0 passed, 1 failed"
  exit 1
fi

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
check "the executable is installed" test -x "$prefix/bin/kestrelpad"
check "the desktop entry is installed" test -f "$desktop"
check "the metainfo is installed" test -f "$metainfo"
check "the scalable icon is installed" test -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg"
for size in 16 24 32 48 64 128 256 512; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  check "the ${size}px icon is a ${size}x${size} PNG" test "$(png_size "$png" 2>/dev/null)" = "${size}x${size}"
done

check "desktop-file-validate accepts the entry" desktop-file-validate "$desktop"
check "appstreamcli accepts the metainfo" appstreamcli validate --no-net "$metainfo"

# The entry and the metainfo must name the same things the program uses.
check "the entry is named 渠岚录" test "$(entry_value Name)" = "渠岚录"
check "the English name is KestrelPad" test "$(entry_value 'Name\[en\]')" = "KestrelPad"
check "Exec runs the installed executable with one file" test "$(entry_value Exec)" = "kestrelpad %f"
check "TryExec names an installed executable" test -x "$prefix/bin/$(entry_value TryExec)"
check "the icon name is the installed icon" test "$(entry_value Icon)" = "$id"
check "the entry opens Markdown files" grep -qE '^MimeType=(.*;)?text/markdown;' "$desktop"
check "the window class is the application id" test "$(entry_value StartupWMClass)" = "$id"
check "the metainfo's id is the application id" grep -q "<id>$id</id>" "$metainfo"
check "the metainfo launches the installed entry" \
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"
check "the metainfo carries the project version" grep -q "<release version=\"$version\"" "$metainfo"
check "the metainfo names the project's licence" \
  grep -q "<project_license>LicenseRef-proprietary</project_license>" "$metainfo"

# The Debian package from the same tree.
if deb=$(bash "$here/../scripts/build-deb.sh" "$build" "$work/deb" 2>"$work/deb.log"); then
  field() { dpkg-deb --field "$deb" "$1"; }
  check "the package file is named for its version and architecture" \
    test "$(basename "$deb")" = "kestrelpad_${version}_$(dpkg --print-architecture).deb"
  check "the package is kestrelpad" test "$(field Package)" = kestrelpad
  check "the package version is the project's" test "$(field Version)" = "$version"
  check "the package depends on WebKitGTK as the binary links it" \
    grep -q 'libwebkit2gtk-4.1-0 (>= ' <<<"$(field Depends)"
  check "the package depends on libc as the binary links it" grep -q 'libc6 (>= ' <<<"$(field Depends)"
  # The maintainer's address is at the domain the application id names.
  domain=$(awk -F. '{print $2 "." $1}' <<<"$id")
  check "the package's maintainer has an address at $domain" \
    grep -qE "^KestrelPad developers <[a-z]+@$domain>\$" <<<"$(field Maintainer)"
  dpkg-deb --contents "$deb" >"$work/contents"
  for path in ./usr/bin/kestrelpad ./usr/share/applications/$id.desktop \
    ./usr/share/metainfo/$id.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/$id.svg \
    ./usr/share/icons/hicolor/48x48/apps/$id.png; do
    check "the package holds $path" grep -qF " $path" "$work/contents"
  done
  check "every file in the package belongs to root" bash -c "! awk '{print \$2}' '$work/contents' | grep -qv '^root/root$'"
else
  cat "$work/deb.log" >&2
  check "the Debian package builds" false
fi

echo "$passed passed, $failed failed"
((failed == 0))
