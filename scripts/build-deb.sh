#!/usr/bin/env bash
# Builds kestrelpad_<version>_<arch>.deb from a build tree:
#   scripts/build-deb.sh <build-dir> [output-dir]
# The tree `cmake --install` makes under /usr is the package's content; the
# executable is stripped, and its dependencies are computed from the libraries
# it links (dpkg-shlibdeps), not written by hand. Prints the package's path.
set -euo pipefail

build=$(realpath "${1:?usage: build-deb.sh <build-dir> [output-dir]}")
out=$(realpath -m "${2:-$build}")
[[ -x $build/kestrelpad ]] || { echo "build-deb: no executable in $build" >&2; exit 1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n $version ]] || { echo "build-deb: no project version in $build/CMakeCache.txt" >&2; exit 1; }
arch=$(dpkg --print-architecture)
maintainer=${DEB_MAINTAINER:-KestrelPad developers <developers@kestrelpad.com>}

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
root=$stage/root
mkdir -p "$root/DEBIAN"
chmod 0755 "$root" "$root/DEBIAN"
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/bin/kestrelpad"

# dpkg-shlibdeps reads the package list from debian/control in its working folder.
mkdir -p "$stage/debian"
printf 'Source: kestrelpad\n\nPackage: kestrelpad\nArchitecture: any\n' >"$stage/debian/control"
depends=$(cd "$stage" && dpkg-shlibdeps -O -e"$root/usr/bin/kestrelpad" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
[[ -n $depends ]] || { echo "build-deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

installed_size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
cat >"$root/DEBIAN/control" <<CONTROL
Package: kestrelpad
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: $depends
Section: editors
Priority: optional
Description: 渠岚录 (KestrelPad): Markdown notes with a live preview
 A desktop note tool for the engineers of water-conservancy design institutes:
 Markdown notes beside a live preview (tables, task lists, code, mind maps,
 slides), classified and kept as local drafts with their pictures, attachments
 and videos, exported as Markdown files or ZIP packages and published to the
 organisation's knowledge-base server.
CONTROL
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

mkdir -p "$out"
deb=$out/kestrelpad_${version}_${arch}.deb
dpkg-deb --build --root-owner-group "$root" "$deb" >/dev/null
echo "$deb"
