; Whether the Evergreen WebView2 Runtime is installed, as Microsoft's distribution guide tells
; installers to find it: a "pv" value that is neither empty nor 0.0.0.0 under the runtime's
; EdgeUpdate client key, for the whole machine (in the 32-bit registry view, and the 64-bit one)
; or for this user. Windows 11 ships it; Windows 10 machines may not have it.
!include LogicLib.nsh

!define WEBVIEW2_CLIENT_KEY "Software\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
!define WEBVIEW2_DOWNLOAD_PAGE "https://developer.microsoft.com/microsoft-edge/webview2/"

; $R0: the version found, or "" when there is none. The registry view is left at the default.
Function FindWebView2Runtime
  SetRegView 32
  ReadRegStr $R0 HKLM "${WEBVIEW2_CLIENT_KEY}" "pv"
  ${If} $R0 == ""
  ${OrIf} $R0 == "0.0.0.0"
    SetRegView 64
    ReadRegStr $R0 HKLM "${WEBVIEW2_CLIENT_KEY}" "pv"
  ${EndIf}
  ${If} $R0 == ""
  ${OrIf} $R0 == "0.0.0.0"
    SetRegView 32
    ReadRegStr $R0 HKCU "${WEBVIEW2_CLIENT_KEY}" "pv"
  ${EndIf}
  ${If} $R0 == ""
  ${OrIf} $R0 == "0.0.0.0"
    SetRegView 64
    ReadRegStr $R0 HKCU "${WEBVIEW2_CLIENT_KEY}" "pv"
  ${EndIf}
  SetRegView default
  ${If} $R0 == "0.0.0.0"
    StrCpy $R0 ""
  ${EndIf}
FunctionEnd
