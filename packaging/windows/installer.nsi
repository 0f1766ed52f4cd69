; The per-user installer of 渠岚录 (KestrelPad) for Windows 10 and 11: no
; administrator rights, everything under the user's own folders and registry.
; Built on Linux by makensis (packaging/windows/installer.cmake), which passes
; VERSION, EXE (the built kestrelpad.exe), ICON and OUTFILE, and LOADER (the
; checked WebView2Loader.dll) when the build was given one.
;
; Command line: /S installs or uninstalls silently (for central deployment);
; the uninstaller's /DELETEUSERDATA also deletes the notes and media, which it
; otherwise keeps unless the user ticks the box that says so.

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include nsDialogs.nsh
!include FileFunc.nsh

!define APP_ID "com.kestrelpad.app"
!define APP_NAME "渠岚录"
!define APP_FULL_NAME "渠岚录 (KestrelPad)"
!define PUBLISHER "KestrelPad"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"
!define PROG_ID "KestrelPad.Markdown"
!define WEBVIEW2_CLIENT "Software\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
!define WEBVIEW2_URL "https://developer.microsoft.com/microsoft-edge/webview2/"

Name "${APP_FULL_NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\KestrelPad"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${APP_FULL_NAME} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=2052 "ProductName" "${APP_FULL_NAME}"
VIAddVersionKey /LANG=2052 "FileDescription" "${APP_FULL_NAME} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "© ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\kestrelpad.exe"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
UninstPage custom un.UserDataPage un.UserDataPageLeave
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

Var DeleteUserData
Var DeleteUserDataBox

; The WebView2 runtime draws the program's window; it is installed separately
; (Windows 11 has it; Windows 10 often does). Without it the installer says so
; and where to get it, and installs anyway.
Function CheckWebView2Runtime
  SetRegView 32
  ReadRegStr $0 HKLM "${WEBVIEW2_CLIENT}" "pv"
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    SetRegView 64
    ReadRegStr $0 HKLM "${WEBVIEW2_CLIENT}" "pv"
  ${EndIf}
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    ReadRegStr $0 HKCU "${WEBVIEW2_CLIENT}" "pv"
  ${EndIf}
  SetRegView default
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    DetailPrint "未检测到 Microsoft Edge WebView2 运行时：${WEBVIEW2_URL}"
    ${IfNot} ${Silent}
      MessageBox MB_YESNO|MB_ICONEXCLAMATION "这台电脑上没有安装 Microsoft Edge WebView2 运行时，渠岚录需要它才能显示界面。$\r$\n$\r$\n请从以下地址下载并安装“常青版”运行时（无需管理员权限）：$\r$\n${WEBVIEW2_URL}$\r$\n$\r$\n现在打开下载页面吗？" IDNO +2
        ExecShell "open" "${WEBVIEW2_URL}"
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "渠岚录" SecMain
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "/oname=kestrelpad.exe" "${EXE}"
!ifdef LOADER
  File "/oname=WebView2Loader.dll" "${LOADER}"
!endif
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\kestrelpad.exe" "" "$INSTDIR\kestrelpad.exe" 0

  ; "Apps & features"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_FULL_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kestrelpad.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; "Open with" for Markdown files, for this user; the user's default program
  ; for .md is left as it is.
  WriteRegStr HKCU "Software\Classes\${PROG_ID}" "" "Markdown 笔记"
  WriteRegStr HKCU "Software\Classes\${PROG_ID}\DefaultIcon" "" "$INSTDIR\kestrelpad.exe,0"
  WriteRegStr HKCU "Software\Classes\${PROG_ID}\shell\open\command" "" '"$INSTDIR\kestrelpad.exe" "%1"'
  WriteRegStr HKCU "Software\Classes\.md\OpenWithProgids" "${PROG_ID}" ""
  WriteRegStr HKCU "Software\Classes\.markdown\OpenWithProgids" "${PROG_ID}" ""
  WriteRegStr HKCU "Software\Classes\Applications\kestrelpad.exe" "FriendlyAppName" "${APP_NAME}"
  WriteRegStr HKCU "Software\Classes\Applications\kestrelpad.exe\SupportedTypes" ".md" ""
  WriteRegStr HKCU "Software\Classes\Applications\kestrelpad.exe\SupportedTypes" ".markdown" ""
  WriteRegStr HKCU "Software\Classes\Applications\kestrelpad.exe\shell\open\command" "" '"$INSTDIR\kestrelpad.exe" "%1"'
  ; SHCNE_ASSOCCHANGED: Explorer reads the associations again.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  Call CheckWebView2Runtime
SectionEnd

Function un.onInit
  StrCpy $DeleteUserData 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/DELETEUSERDATA" $1
  ${IfNot} ${Errors}
    StrCpy $DeleteUserData 1
  ${EndIf}
FunctionEnd

Function un.UserDataPage
  SetShellVarContext current
  !insertmacro MUI_HEADER_TEXT "保留或删除笔记" "卸载程序默认保留您的笔记、草稿和媒体文件。"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 40u "卸载只删除程序本身。您的草稿、设置、图片、附件和视频保存在下面两个文件夹中，默认保留，以后重新安装即可继续使用："
  Pop $0
  ${NSD_CreateLabel} 10u 42u 100% 24u "$APPDATA\${APP_ID}$\r$\n$LOCALAPPDATA\${APP_ID}"
  Pop $0
  ${NSD_CreateCheckbox} 0 74u 100% 30u "同时永久删除这两个文件夹（所有草稿、设置、图片、附件、视频和日志，无法恢复）"
  Pop $DeleteUserDataBox
  ${If} $DeleteUserData == 1
    ${NSD_Check} $DeleteUserDataBox
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function un.UserDataPageLeave
  ${NSD_GetState} $DeleteUserDataBox $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $DeleteUserData 1
  ${Else}
    StrCpy $DeleteUserData 0
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$INSTDIR\kestrelpad.exe"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\uninstall.exe"
  ; A log beside the executable is the program's, not the user's.
  Delete "$INSTDIR\kestrelpad.log.txt"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${APP_NAME}.lnk"

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Classes\${PROG_ID}"
  DeleteRegKey HKCU "Software\Classes\Applications\kestrelpad.exe"
  DeleteRegValue HKCU "Software\Classes\.md\OpenWithProgids" "${PROG_ID}"
  DeleteRegKey /ifempty HKCU "Software\Classes\.md\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "Software\Classes\.md"
  DeleteRegValue HKCU "Software\Classes\.markdown\OpenWithProgids" "${PROG_ID}"
  DeleteRegKey /ifempty HKCU "Software\Classes\.markdown\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "Software\Classes\.markdown"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  ${If} $DeleteUserData == 1
    RMDir /r "$APPDATA\${APP_ID}"
    RMDir /r "$LOCALAPPDATA\${APP_ID}"
  ${EndIf}
SectionEnd
