#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Idempotent: prints nothing and installs nothing when everything is present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  libwebkit2gtk-4.1-dev libgtk-3-dev libsoup-3.0-dev libx11-dev
  libzstd-dev zstd libcurl4-openssl-dev nlohmann-json3-dev
  libgtest-dev
  libsecret-1-dev libsqlite3-dev libsodium-dev
  xvfb xauth xdotool webkit2gtk-driver x11-utils openbox xclip
  dbus gnome-keyring libsecret-tools
  librsvg2-bin desktop-file-utils appstream dpkg-dev
  python3 zip unzip cmark-gfm curl openssl fonts-wqy-microhei
  nodejs npm
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine wine64 nsis osslsigncode
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# node/npm may come from outside Debian (already on PATH): do not replace them.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
  filtered=()
  for p in "${missing[@]}"; do
    [[ "$p" == nodejs || "$p" == npm ]] || filtered+=("$p")
  done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
