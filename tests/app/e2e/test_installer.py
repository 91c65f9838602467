"""The installer as a user runs it: silently into a folder with a space, a
program prints to the printer it set up, our dialog opens with the job and
writes the PDF; installing over it works; the uninstaller leaves nothing.

The installer is the one of this build tree (CPack's package, made by
scripts/build.sh): the x86_64 tree's installs the 64-bit application and
monitor, which is what a 64-bit spooler (and Wine's 64-bit prefix) loads.
Wine quotes an argument that holds a blank, and NSIS takes /D= only
unquoted and last, so the installer is started through cmd /c, which
passes its line as it stands."""
import os
import subprocess
import tempfile

from harness import (AppTestCase, BUILD_DIR, TEST_DIR, TRIPLE, WINE64, windows_path, wine_reg,
                     wine_reg_value)
from printing import (DEFAULT_DIR_KEY, MONITOR_KEY, PRINTER_KEY, PROPOSED, PrintingChecks,
                      prefix_path, run_windows, wait_for)

INSTALLER = os.path.join(BUILD_DIR, "orvpdf-4.0-win64.exe" if TRIPLE.startswith("x86_64")
                         else "orvpdf-4.0-win32.exe")
INSTALL_DIR = r"C:\Program Files\ORV PDF e2e"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ORV PDF Creator"
INSTALLED = ["ENGINE-SOURCE.txt", "LICENSE.txt", "Uninstall.exe", "orvmon.dll", "orvpdf-help.html",
             "orvpdf.dll", "orvpdf.exe", "orvpdf.ppd", "orvsetup.exe"]


def cmd(line):
    """Runs a command line through Wine's cmd /c; its exit status."""
    with tempfile.TemporaryFile() as out:
        return subprocess.run([WINE64, "cmd", "/c", line], stdin=subprocess.DEVNULL, stdout=out,
                              stderr=subprocess.STDOUT, timeout=300,
                              env=dict(os.environ, WINEDEBUG="-all")).returncode


class InstallerTest(AppTestCase, PrintingChecks):
    def test_silent_install_print_install_again_and_uninstall(self):
        self.assertTrue(os.path.exists(INSTALLER), "build the installer first: " + INSTALLER)
        folder = prefix_path("Program Files", "ORV PDF e2e")
        out = os.path.join(TEST_DIR, "out")
        os.makedirs(out, exist_ok=True)
        for name in os.listdir(out):
            os.remove(os.path.join(out, name))
        wine_reg("add", DEFAULT_DIR_KEY, "/v", "DefaultDir", "/d", windows_path(out), "/f")
        self.addCleanup(wine_reg, "delete", DEFAULT_DIR_KEY, "/v", "DefaultDir", "/f")

        for attempt in ("first", "over the first"):
            with self.subTest(install=attempt):
                self.assertEqual(0, cmd(f"{windows_path(INSTALLER)} /S /D={INSTALL_DIR}"))
                self.assertTrue(wait_for(lambda: wine_reg_value(UNINSTALL_KEY, "DisplayName") is not None,
                                         120), "no uninstall entry")
                self.assertEqual(INSTALLED, sorted(os.listdir(folder)))
                self.assertEqual(f'"{INSTALL_DIR}\\Uninstall.exe"', wine_reg_value(UNINSTALL_KEY, "UninstallString"))
                self.assertEqual("ORVPDF:", wine_reg_value(PRINTER_KEY, "Port"))
                self.assertEqual(INSTALL_DIR + r"\orvpdf.exe", wine_reg_value(MONITOR_KEY, "Application"))

        # A user's choice, so the finished PDF opens no viewer.
        with open(os.path.join(folder, "setting.ini"), "wb") as f:
            f.write(b"[option]\r\npost action=do nothing\r\n")
        seen, _ = self.print_into_dialog()
        pdf = os.path.join(out, PROPOSED + ".pdf")
        self.assertEqual(windows_path(pdf), seen.get("save_as"))
        self.assert_printed_pdf(pdf)

        status, _, err = run_windows(os.path.join(folder, "Uninstall.exe"), "/S")
        self.assertEqual(0, status, err)
        # The uninstaller runs from a copy of itself and returns at once; it
        # removes the Start Menu entries after the folder.
        start_menu = prefix_path("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                                 "ORV PDF Creator")
        self.assertTrue(wait_for(lambda: not os.path.exists(folder), 120),
                        "left behind: " + ", ".join(os.listdir(folder) if os.path.exists(folder) else []))
        self.assertTrue(wait_for(lambda: not os.path.exists(start_menu), 60), "Start Menu entries")
        self.assertIsNone(wine_reg_value(UNINSTALL_KEY, "DisplayName"))
        self.assertIsNone(wine_reg_value(PRINTER_KEY, "Port"))
        self.assertIsNone(wine_reg_value(MONITOR_KEY, "Driver"))
        self.assertFalse(os.path.exists(prefix_path("windows", "system32", "orvmon.dll")))
