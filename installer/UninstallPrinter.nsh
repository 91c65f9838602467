; Inside the uninstaller's section, before the files go: the printer,
; port, monitor and their keys (orvsetup.exe, while it is still there), and
; what the application wrote beside itself (settings and log).
nsExec::ExecToLog '"$INSTDIR\orvsetup.exe" /uninstall-printer'
Pop $0
StrCmp $0 "0" orv_printer_removed
  DetailPrint "The printer could not be removed completely (orvsetup.exe: $0)."
  SetErrorLevel 2
orv_printer_removed:
Delete "$INSTDIR\setting.ini"
Delete "$INSTDIR\orvpdf.log"
