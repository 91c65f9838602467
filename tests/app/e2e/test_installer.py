"""The one installer as a user runs it, in the Windows of the test prefix:
silently into its default folder, which must be the Program Files of that
Windows, with the build that matches it (the 64-bit application, engine and
monitor in a 64-bit prefix, the 32-bit ones in a 32-bit prefix); again over
it with /D= naming the same folder; a program prints to the printer it set
up, our dialog opens with the job and, as a new user of an installed copy
meets it, proposes the document's name in the user's Documents folder and
writes the PDF there, with the user's own settings made from the ones
beside the installed program; the uninstaller
leaves nothing but the folder of the PDFs converted for users without a
session, which a silent uninstall keeps.

The installer is build/orvpdf-4.0-setup.exe (scripts/package.sh, made from
both build trees by scripts/build.sh), 32-bit code on every Windows. Where
the kernel cannot run 32-bit code it runs through qemu in the emulated
32-bit stage (scripts/smoke-i686.sh), with this tree's 64-bit printing
program and probe; waits are longer there (ORV_SMOKE_EMULATED).
Wine quotes an argument that holds a blank, and NSIS takes /D= only
unquoted and last, so the installer is started through cmd /c, which
passes its line as it stands."""
import os
import shutil
import struct
import subprocess
import tempfile

from harness import AppTestCase, BUILD_DIR, TEST_DIR, WINE64, windows_path, wine_reg, wine_reg_value
from test_shipped import seam_names_in
from printing import (DEFAULT_DIR_KEY, MONITOR_KEY, PRINTER_KEY, PrintingChecks, prefix_path,
                      run_windows, wait_for)

INSTALLER = os.environ.get("ORV_INSTALLER") or os.path.join(
    os.path.dirname(os.path.abspath(BUILD_DIR)), "orvpdf-4.0-setup.exe")
INSTALL_DIR = r"C:\Program Files\ORV PDF"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ORV PDF Creator"
INSTALL_KEY = r"HKLM\Software\ORV\ORV PDF Creator"
USER_DEFAULT_DIR_KEY = DEFAULT_DIR_KEY.replace("HKLM", "HKCU", 1)
INSTALLED = ["ENGINE-SOURCE.txt", "LICENSE.txt", "Uninstall.exe", "orvmon.dll", "orvpdf-help.html",
             "orvpdf.dll", "orvpdf.exe", "orvpdf.ppd", "orvsetup.exe"]
OUR_BINARIES = ["orvmon.dll", "orvpdf.dll", "orvpdf.exe", "orvsetup.exe"]
MACHINE_I386, MACHINE_AMD64 = 0x14C, 0x8664
# Every 32-bit process start costs a minute and more under qemu.
SLOW = 4 if os.environ.get("ORV_SMOKE_EMULATED") else 1


def pe_machine(path):
    """The machine field of a Windows executable's PE header."""
    with open(path, "rb") as f:
        data = f.read(4096)
    offset = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[offset:offset + 4] == b"PE\0\0", path + " is no PE file"
    return struct.unpack_from("<H", data, offset + 4)[0]


def prefix_is_64_bit():
    """A 64-bit prefix has the 32-bit programs' system folder beside its own."""
    return os.path.isdir(prefix_path("windows", "syswow64"))


def user_profile():
    """The name of the prefix's one user folder (C:\\users\\NAME)."""
    names = [name for name in os.listdir(prefix_path("users")) if name != "Public"]
    assert len(names) == 1, names
    return names[0]


def cmd(line):
    """Runs a command line through Wine's cmd /c; its exit status."""
    with tempfile.TemporaryFile() as out:
        return subprocess.run([WINE64, "cmd", "/c", line], stdin=subprocess.DEVNULL, stdout=out,
                              stderr=subprocess.STDOUT, timeout=300 * SLOW,
                              env=dict(os.environ, WINEDEBUG="-all")).returncode


class InstallerTest(AppTestCase, PrintingChecks):
    def test_silent_install_print_install_again_and_uninstall(self):
        self.assertTrue(os.path.exists(INSTALLER), "build the installer first: " + INSTALLER)
        native = MACHINE_AMD64 if prefix_is_64_bit() else MACHINE_I386
        folder = prefix_path("Program Files", "ORV PDF")
        out = os.path.join(TEST_DIR, "out")
        os.makedirs(out, exist_ok=True)
        for name in os.listdir(out):
            os.remove(os.path.join(out, name))
        # What a portable copy remembered for the whole machine: the
        # installed one never proposes it.
        wine_reg("add", DEFAULT_DIR_KEY, "/v", "DefaultDir", "/d", windows_path(out), "/f")
        # The uninstaller removes the key; a failed case leaves no value behind.
        self.addCleanup(lambda: wine_reg_value(DEFAULT_DIR_KEY, "DefaultDir") is None or
                        wine_reg("delete", DEFAULT_DIR_KEY, "/v", "DefaultDir", "/f"))
        # A new user: no folder of their own remembered, no settings, no
        # PDF of this name in their Documents folder; nor after the case.
        user = user_profile()
        users_settings = prefix_path("users", user, "AppData", "Roaming", "ORV PDF")
        pdf = prefix_path("users", user, "Documents", "letter.pdf")

        def forget_the_user():
            if wine_reg_value(USER_DEFAULT_DIR_KEY, "DefaultDir") is not None:
                wine_reg("delete", USER_DEFAULT_DIR_KEY, "/v", "DefaultDir", "/f")
            shutil.rmtree(users_settings, ignore_errors=True)
            if os.path.exists(pdf):
                os.remove(pdf)
        forget_the_user()
        self.addCleanup(forget_the_user)
        data = prefix_path("ProgramData", "ORV PDF")

        # First into the default folder, then over it with the folder named.
        for attempt, line in (("default folder", windows_path(INSTALLER) + " /S"),
                              ("over the first, /D=", f"{windows_path(INSTALLER)} /S /D={INSTALL_DIR}")):
            with self.subTest(install=attempt):
                self.assertEqual(0, cmd(line))
                self.assertTrue(wait_for(lambda: wine_reg_value(UNINSTALL_KEY, "DisplayName") is not None,
                                         120 * SLOW), "no uninstall entry in the native view")
                self.assertEqual(INSTALLED, sorted(os.listdir(folder)))
                self.assertFalse(os.path.exists(prefix_path("Program Files (x86)", "ORV PDF")))
                # The build of this Windows, and its monitor in its own
                # system folder (the 64-bit spooler loads no 32-bit one).
                self.assertEqual({name: native for name in OUR_BINARIES},
                                 {name: pe_machine(os.path.join(folder, name)) for name in OUR_BINARIES})
                self.assertEqual(native, pe_machine(prefix_path("windows", "system32", "orvmon.dll")))
                self.assertEqual({name: [] for name in OUR_BINARIES},
                                 {name: seam_names_in(os.path.join(folder, name)) for name in OUR_BINARIES},
                                 "a test seam in what the installer ships")
                self.assertFalse(os.path.exists(prefix_path("windows", "syswow64", "orvmon.dll")))
                self.assertEqual(f'"{INSTALL_DIR}\\Uninstall.exe"', wine_reg_value(UNINSTALL_KEY, "UninstallString"))
                self.assertEqual(INSTALL_DIR, wine_reg_value(INSTALL_KEY))
                self.assertEqual("ORVPDF:", wine_reg_value(PRINTER_KEY, "Port"))
                self.assertEqual(INSTALL_DIR + r"\orvpdf.exe", wine_reg_value(MONITOR_KEY, "Application"))
                self.assertEqual(["Logs", "Spool", "Unattended jobs"], sorted(os.listdir(data)))

        # Shipped settings an administrator put beside the program, so the
        # finished PDF opens no viewer: each user's own settings start
        # from them.
        with open(os.path.join(folder, "setting.ini"), "wb") as f:
            f.write(b"[option]\r\npost action=do nothing\r\n")
        seen, _ = self.print_into_dialog("letter.txt")
        self.assertEqual(f"C:\\users\\{user}\\Documents\\letter.pdf", seen.get("save_as"))
        self.assert_printed_pdf(pdf)
        self.assertEqual([], os.listdir(out))
        with open(os.path.join(users_settings, "setting.ini"), "rb") as f:
            self.assertIn(b"post action=do nothing", f.read())

        status, _, err = run_windows(os.path.join(folder, "Uninstall.exe"), "/S", timeout=300 * SLOW)
        self.assertEqual(0, status, err)
        # The uninstaller runs from a copy of itself and returns at once; it
        # removes the Start Menu entries after the folder.
        start_menu = prefix_path("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                                 "ORV PDF Creator")
        self.assertTrue(wait_for(lambda: not os.path.exists(folder), 120 * SLOW),
                        "left behind: " + ", ".join(os.listdir(folder) if os.path.exists(folder) else []))
        self.assertTrue(wait_for(lambda: not os.path.exists(start_menu), 60 * SLOW), "Start Menu entries")
        self.assertTrue(wait_for(lambda: wine_reg_value(UNINSTALL_KEY, "DisplayName") is None, 60 * SLOW),
                        "the uninstall entry")
        self.assertIsNone(wine_reg_value(INSTALL_KEY))
        self.assertIsNone(wine_reg_value(DEFAULT_DIR_KEY, "DefaultDir"), "the machine's settings")
        # The monitor's own folders go; the users' PDFs stay (a silent
        # uninstall keeps them).
        self.assertEqual(["Unattended jobs"], sorted(os.listdir(data)))
        self.assertIsNone(wine_reg_value(PRINTER_KEY, "Port"))
        self.assertIsNone(wine_reg_value(MONITOR_KEY, "Driver"))
        self.assertFalse(os.path.exists(prefix_path("windows", "system32", "orvmon.dll")))
