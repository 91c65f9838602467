; Inside the installer's section, after the files are in place: the printer
; set-up (orvsetup.exe) with its lines in the installer's details. Its
; failure fails the installation: the exit status is 2 and the files stay
; (orvsetup.exe /install-printer can be run again).
nsExec::ExecToLog '"$INSTDIR\orvsetup.exe" /install-printer /protect-folder'
Pop $0
StrCmp $0 "0" orv_printer_ready
  DetailPrint "The printer could not be set up (orvsetup.exe: $0)."
  MessageBox MB_OK|MB_ICONEXCLAMATION "The printer could not be set up (orvsetup.exe: $0)." /SD IDOK
  SetErrorLevel 2
  Abort
orv_printer_ready:
