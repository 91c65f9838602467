; The one installer for both kinds of Windows: it carries the 32-bit and the
; 64-bit build and installs the one that matches the Windows it runs on. A
; 64-bit spooler loads only a 64-bit port monitor, so on 64-bit Windows the
; 64-bit application, engine and monitor go into the 64-bit Program Files
; and the installer's registry entries into the 64-bit view; on 32-bit
; Windows the 32-bit ones. The installer itself is 32-bit code, the only
; kind that starts on both.
;
; Made by scripts/package.sh, which stages each build tree's install rules
; and passes:
;   STAGE32, STAGE64   the staged files of the i686 and the x86_64 tree
;   UNINSTALL_FILES    an include with the Delete and RMDir lines of
;                      exactly those files (the same list in both stages)
;   OUTFILE            the installer's path
;   SOURCE_DIR         the checkout (licence and the printer set-up steps)
;
; Silent use: setup.exe /S [/D=C:\Some folder] (/D= last and unquoted).

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestSupportedOS all

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

!define PRODUCT "ORV PDF Creator"
!define VERSION "4.0.0"
!define PUBLISHER "ORV"
!define FOLDER_NAME "ORV PDF"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define INSTALL_KEY "Software\${PUBLISHER}\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "4.0.0.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "GNU Affero General Public License"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${SOURCE_DIR}/LICENSE"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Registry and shell folders of the Windows the files belong to: the
; 64-bit view and the machine's Start Menu on 64-bit Windows.
!macro UseNativeViews
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  SetShellVarContext all
!macroend

Function .onInit
  !insertmacro UseNativeViews
  ; /D= sets the folder before this runs; otherwise the folder of an
  ; earlier installation, else Program Files of this Windows.
  ${If} $INSTDIR == ""
    ReadRegStr $INSTDIR HKLM "${INSTALL_KEY}" ""
  ${EndIf}
  ${If} $INSTDIR == ""
    ${If} ${RunningX64}
      StrCpy $INSTDIR "$PROGRAMFILES64\${FOLDER_NAME}"
    ${Else}
      StrCpy $INSTDIR "$PROGRAMFILES\${FOLDER_NAME}"
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "-Application"
  SetOutPath "$INSTDIR"
  ${If} ${RunningX64}
    DetailPrint "Installing the 64-bit application, engine and port monitor."
    File /r "${STAGE64}/*"
  ${Else}
    DetailPrint "Installing the 32-bit application, engine and port monitor."
    File /r "${STAGE32}/*"
  ${EndIf}

  WriteRegStr HKLM "${INSTALL_KEY}" "" "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orvpdf.exe"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\${PRODUCT} help.lnk" "$INSTDIR\orvpdf-help.html"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\Uninstall.lnk" "$INSTDIR\Uninstall.exe"

  !include "${SOURCE_DIR}/installer/InstallPrinter.nsh"
SectionEnd

Function un.onInit
  !insertmacro UseNativeViews
FunctionEnd

Section "Uninstall"
  !include "${SOURCE_DIR}/installer/UninstallPrinter.nsh"
  ; Only what this installer put there: a folder chosen with /D= may hold
  ; files of the user's own.
  !include "${UNINSTALL_FILES}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT} help.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Uninstall.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${INSTALL_KEY}"
  ; The application's machine-wide settings (the remembered folder).
  DeleteRegKey HKLM "Software\${FOLDER_NAME}"
  DeleteRegKey /ifempty HKLM "Software\${PUBLISHER}"
SectionEnd
