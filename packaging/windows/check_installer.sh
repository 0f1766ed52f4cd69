#!/usr/bin/env bash
# Checks the Windows installer under Wine (run by ctest from the Windows build,
# inside scripts/run-wine-tests.sh's prefix and display): a silent install puts
# the program, the Start-menu entry and every registry entry in place; a silent
# uninstall removes them and keeps the user's notes and media; the uninstaller's
# /DELETEUSERDATA deletes those too.
set -euo pipefail
installer=$1
fail() { echo "check_installer: $*" >&2; exit 1; }

folder() {  # a Windows folder variable as a path on this machine
  local win
  win=$(wine cmd /c "echo %$1%" 2>/dev/null | tr -d '\r')
  winepath -u "$win" 2>/dev/null
}
# The user's registry is exported once per check (each Wine call costs seconds)
# and read from the file: reg_has KEY [VALUE] [TEXT the value holds].
snapshot=$(mktemp -d)
trap 'rm -rf "$snapshot"' EXIT
take_snapshot() {
  wine reg export 'HKCU\Software' "$(winepath -w "$snapshot/user.reg")" /y >/dev/null 2>&1 ||
    fail "cannot export the registry"
  iconv -f UTF-16 -t UTF-8 "$snapshot/user.reg" | tr -d '\r' >"$snapshot/user.txt"
}
reg_has() {
  python3 - "$snapshot/user.txt" "$@" <<'PY'
import sys
path, key = sys.argv[1], sys.argv[2].replace("HKCU\\", "HKEY_CURRENT_USER\\", 1)
value = sys.argv[3] if len(sys.argv) > 3 else None
text = sys.argv[4] if len(sys.argv) > 4 else None
section, found = None, False
for line in open(path, encoding="utf-8-sig"):
    line = line.rstrip("\n")
    if line.startswith("["):
        section = line[1:-1]
        if section.lower() == key.lower() and value is None:
            found = True
    elif section is not None and section.lower() == key.lower() and value is not None:
        name = line.split("=", 1)[0]
        wanted = "@" if value == "@" else '"%s"' % value
        if name.lower() == wanted.lower() and (text is None or text in line):
            found = True
sys.exit(0 if found else 1)
PY
}
wait_gone() {  # the uninstaller runs on from a copy in the temporary folder
  for _ in $(seq 1 600); do [[ -e $1 ]] || return 0; sleep 0.1; done
  fail "$1 is still there 60 s after the uninstaller was started"
}

local_appdata=$(folder LOCALAPPDATA)
appdata=$(folder APPDATA)
[[ -d $local_appdata && -d $appdata ]] || fail "cannot find the prefix's user folders"
install_dir="$local_appdata/Programs/KestrelPad"
start_menu="$appdata/Microsoft/Windows/Start Menu/Programs/渠岚录.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\com.kestrelpad.app'
prog_key='HKCU\Software\Classes\KestrelPad.Markdown\shell\open\command'
open_with='HKCU\Software\Classes\.md\OpenWithProgids'
app_key='HKCU\Software\Classes\Applications\kestrelpad.exe\SupportedTypes'

install() {
  wine "$installer" /S || fail "the silent install exited with $?"
  [[ -f $install_dir/kestrelpad.exe ]] || fail "kestrelpad.exe is not in $install_dir"
  [[ -f $install_dir/uninstall.exe ]] || fail "uninstall.exe is not in $install_dir"
  [[ -f $start_menu ]] || fail "no Start-menu entry at $start_menu"
  take_snapshot
  for value in DisplayName DisplayVersion UninstallString QuietUninstallString InstallLocation; do
    reg_has "$uninstall_key" "$value" || fail "the Apps & features entry has no $value"
  done
  reg_has "$uninstall_key" DisplayName '渠岚录 (KestrelPad)' ||
    fail "the Apps & features entry does not name the program"
  reg_has "$prog_key" '@' 'kestrelpad.exe\" \"%1\"' || fail "no open command for .md files"
  reg_has "$open_with" KestrelPad.Markdown || fail ".md does not offer the program under Open with"
  reg_has "$app_key" .md || fail "the program does not list .md as a supported type"
}

uninstall() {
  wine "$install_dir/uninstall.exe" /S "$@" || fail "the silent uninstall exited with $?"
  wait_gone "$install_dir"
  [[ ! -e $install_dir/kestrelpad.exe ]] || fail "kestrelpad.exe is still installed"
  [[ ! -e $install_dir ]] || fail "the installation folder is still there"
  [[ ! -e $start_menu ]] || fail "the Start-menu entry is still there"
  take_snapshot
  ! reg_has "$uninstall_key" || fail "the Apps & features entry is still there"
  ! reg_has 'HKCU\Software\Classes\KestrelPad.Markdown' || fail "the .md program id is still there"
  ! reg_has "$open_with" KestrelPad.Markdown || fail ".md still offers the program"
  ! reg_has 'HKCU\Software\Classes\Applications\kestrelpad.exe' || fail "the application entry is still there"
}

user_data() {  # a note's media and the webview profile, as the program keeps them
  mkdir -p "$appdata/com.kestrelpad.app/images" "$local_appdata/com.kestrelpad.app/EBWebView"
  printf 'png' >"$appdata/com.kestrelpad.app/images/截图_1.png"
  printf 'db' >"$local_appdata/com.kestrelpad.app/EBWebView/profile"
}

user_data
install
uninstall
[[ -f $appdata/com.kestrelpad.app/images/截图_1.png ]] || fail "uninstalling deleted the user's media"
[[ -f $local_appdata/com.kestrelpad.app/EBWebView/profile ]] || fail "uninstalling deleted the user's drafts"

install
uninstall /DELETEUSERDATA
[[ ! -e $appdata/com.kestrelpad.app ]] || fail "/DELETEUSERDATA kept the media folder"
[[ ! -e $local_appdata/com.kestrelpad.app ]] || fail "/DELETEUSERDATA kept the profile folder"
echo "check_installer: install, uninstall keeping the data, uninstall deleting it: all as expected"
