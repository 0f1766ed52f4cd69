#!/usr/bin/env bash
# Runs the Windows build's tests under Wine: the host unit tests (one Windows
# program), the window shell against the fake WebView2 runtime, the start
# without a WebView2 runtime and the installer. Wine gets a prefix of its own
# inside the build folder and a private X display with a window manager (the
# clipboard, the windows and the message boxes are real Win32 windows there).
set -euo pipefail
trap 'echo "run-wine-tests: failed at line $LINENO" >&2' ERR
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-windows}")

export WINEPREFIX="$build/wine-prefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="

# A free display number: no lock file and no socket of that number.
display=""
for n in $(seq 90 140); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then display=$n; break; fi
done
[[ -n $display ]] || { echo "run-wine-tests: no free X display number in 90-140" >&2; exit 1; }
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$build/xvfb.log" 2>&1 &
xvfb=$!
wm=""
stop() {
  wineserver -k >/dev/null 2>&1 || true
  [[ -n $wm ]] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
}
trap stop EXIT
for _ in $(seq 1 100); do
  [[ -e /tmp/.X11-unix/X$display ]] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$build/xvfb.log" >&2; echo "run-wine-tests: Xvfb exited" >&2; exit 1; }
  sleep 0.1
done
[[ -e /tmp/.X11-unix/X$display ]] || { echo "run-wine-tests: Xvfb did not open display :$display within 10 s" >&2; exit 1; }
export DISPLAY=":$display"

# A window manager, as on a desktop: Wine hands maximising, full screen and
# the foreground to it, and a bare X server leaves those half done.
openbox --sm-disable >"$build/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  kill -0 "$wm" 2>/dev/null || { cat "$build/openbox.log" >&2; echo "run-wine-tests: openbox exited" >&2; exit 1; }
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
  { echo "run-wine-tests: openbox did not manage display :$display within 10 s" >&2; exit 1; }

# One Wine server for all the tests (each start of a new one costs seconds),
# started before anything else uses the prefix; the trap ends it.
mkdir -p "$WINEPREFIX"
wineserver -k >/dev/null 2>&1 || true
timeout 60 wineserver -w || { echo "run-wine-tests: an earlier Wine server did not stop" >&2; exit 1; }
wineserver -p || { echo "run-wine-tests: the Wine server did not start" >&2; exit 1; }
# The first start of a new prefix takes Wine 20-60 s; later ones are quick.
if [[ ! -f $WINEPREFIX/system.reg ]]; then echo "run-wine-tests: making a Wine prefix in $WINEPREFIX"; fi
timeout 300 wineboot --init >/dev/null 2>&1 || { echo "run-wine-tests: wineboot failed" >&2; exit 1; }
# A program that crashes ends with its code, instead of waiting on Wine's
# crash dialog until the test's time limit.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 ||
  { echo "run-wine-tests: could not turn off the crash dialog" >&2; exit 1; }

cd "$build"
ctest --output-on-failure --timeout 300
