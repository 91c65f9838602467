; Inside the uninstaller's section, before the files go: the printer,
; port, monitor and their keys, the monitor's spool and log folders
; (orvsetup.exe, while it is still there), and what the application wrote
; beside itself (settings and log). The PDFs of jobs converted for users
; without a session are theirs: an interactive uninstall asks, a silent
; one keeps them and the details say where they are. orvsetup deletes them
; when asked to, removing a link a user planted there without following it.
ReadRegStr $1 HKLM "SYSTEM\CurrentControlSet\Control\Print\Monitors\ORV PDF Monitor" "Unattended folder"
StrCpy $2 ""
StrCmp $1 "" orv_users_pdfs_asked
IfFileExists "$1\*.*" 0 orv_users_pdfs_asked
  MessageBox MB_YESNO|MB_ICONQUESTION "Delete the PDFs converted for users who printed without a session on this computer?$\n$\n$1" /SD IDNO IDNO orv_users_pdfs_asked
  StrCpy $2 " /remove-users-pdfs"
orv_users_pdfs_asked:
nsExec::ExecToLog '"$INSTDIR\orvsetup.exe" /uninstall-printer$2'
Pop $0
StrCmp $0 "0" orv_printer_removed
  DetailPrint "The printer could not be removed completely (orvsetup.exe: $0)."
  SetErrorLevel 2
orv_printer_removed:
Delete "$INSTDIR\setting.ini"
Delete "$INSTDIR\orvpdf.log"
