; Inside the uninstaller's section, before the files go: the printer,
; port, monitor and their keys, the monitor's spool and log folders
; (orvsetup.exe, while it is still there), and what
; the application wrote beside itself (settings and log). The PDFs of jobs
; converted for users without a session are theirs: an interactive
; uninstall asks, a silent one keeps them; either way the details say where
; they are.
ReadRegStr $1 HKLM "SYSTEM\CurrentControlSet\Control\Print\Monitors\ORV PDF Monitor" "Unattended folder"
nsExec::ExecToLog '"$INSTDIR\orvsetup.exe" /uninstall-printer'
Pop $0
StrCmp $0 "0" orv_printer_removed
  DetailPrint "The printer could not be removed completely (orvsetup.exe: $0)."
  SetErrorLevel 2
orv_printer_removed:
StrCmp $1 "" orv_users_pdfs_done
IfFileExists "$1\*.*" 0 orv_users_pdfs_done
  MessageBox MB_YESNO|MB_ICONQUESTION "Delete the PDFs converted for users who printed without a session on this computer?$\n$\n$1" /SD IDNO IDYES orv_delete_users_pdfs
  DetailPrint "The PDFs of jobs converted without a session stay in $1."
  Goto orv_users_pdfs_done
orv_delete_users_pdfs:
  RMDir /r "$1"
orv_users_pdfs_done:
Delete "$INSTDIR\setting.ini"
Delete "$INSTDIR\orvpdf.log"
