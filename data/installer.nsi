; The Windows installer, built by makensis with the defines of cmake/install_win32.cmake:
; VERSION APP_ID PUBLISHER OUTFILE CLI_EXE ICON README LICENSE RULES RULES_LICENSE, and APP_EXE
; where there is one.
; Per user by default (no elevation); per machine with /AllUsers. Silent with /S; /D=DIR sets
; the folder.
Target amd64-unicode  ; 64-bit like the programs, and runs where no 32-bit Windows layer is installed
SetCompressor /SOLID lzma

!define WEBVIEW2_MISSING "Velmora needs the Microsoft Edge WebView2 Runtime, which is missing on this computer.$\r$\n$\r$\nOpen the download page in your web browser?"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_INSTALLMODE_INSTDIR "Velmora"
!define MULTIUSER_USE_PROGRAMFILES64
!include MultiUser.nsh
!include MUI2.nsh
!addincludedir "${__FILEDIR__}"
!include webview2_runtime.nsh

Name "Velmora"
OutFile "${OUTFILE}"
BrandingText "Velmora ${VERSION}"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Velmora"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (c) The Velmora developers, MIT License"
VIAddVersionKey "FileDescription" "Velmora ${VERSION} setup"

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  ; MultiUser sets the default folder of the mode; a folder given with /D= wins.
  StrCpy $0 $INSTDIR
  !insertmacro MULTIUSER_INIT
  StrCmp $0 "" +2
  StrCpy $INSTDIR $0
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Velmora"
  SetOutPath "$INSTDIR"
!ifdef APP_EXE
  File "/oname=velmora.exe" "${APP_EXE}"
!endif
  File "/oname=velmora-cli.exe" "${CLI_EXE}"
  File "/oname=velmora.ico" "${ICON}"
  File "/oname=README.md" "${README}"
  File "/oname=LICENSE" "${LICENSE}"
  File "/oname=password-rules.json" "${RULES}"
  File "/oname=password-rules.LICENSE.md" "${RULES_LICENSE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

!ifdef APP_EXE
  CreateShortcut "$SMPROGRAMS\Velmora.lnk" "$INSTDIR\velmora.exe" "" "$INSTDIR\velmora.ico" 0
!endif

  ; SHCTX: HKCU per user, HKLM per machine, as MultiUser chose.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Velmora"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velmora.ico"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1

!ifdef APP_EXE
  ; velmora.exe cannot open its window without the runtime: told before the installer ends,
  ; with the same offer the program makes. A silent install asks nothing.
  Call FindWebView2Runtime
  ${If} $R0 == ""
    MessageBox MB_YESNO|MB_ICONINFORMATION "${WEBVIEW2_MISSING}" /SD IDNO IDNO webview2_offered
    ExecShell "open" "${WEBVIEW2_DOWNLOAD_PAGE}"
    webview2_offered:
  ${EndIf}
!endif
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Velmora.lnk"
  Delete "$INSTDIR\velmora.exe"
  Delete "$INSTDIR\velmora-cli.exe"
  Delete "$INSTDIR\velmora.ico"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\LICENSE"
  Delete "$INSTDIR\password-rules.json"
  Delete "$INSTDIR\password-rules.LICENSE.md"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
