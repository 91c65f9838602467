"""The "ORV PDF Creator" printer as a user meets it: orvsetup.exe sets it
up in a folder with a space, a Windows program prints two pages to it, and
the application gets the job from the port monitor; orvsetup.exe removes it
again.

Under Wine the spooler runs inside the printing program and in the user's
session, so the monitor starts the application directly; the session-0
paths (the printing user's token, the console user's, the unattended
folder) exist only on Windows and are unit-tested as one decision
(tests/monitor/MonitorLogicTests.cpp). Only the 64-bit build runs here: the
printing program, the monitor and the spooler share one process, so a
32-bit printing program would need the 32-bit monitor and a kernel that
runs 32-bit code."""
import os
import shutil
import subprocess
import tempfile
import time

from harness import (AppTestCase, BUILD_DIR, DIALOG_TITLE, REAL_ENGINE, TEST_DIR, TRIPLE, WINE_RUN,
                     pdf_fonts, tool, windows_path, wine_reg, wine_reg_value)

PRINTER = "ORV PDF Creator"
MONITOR_KEY = r"HKLM\SYSTEM\CurrentControlSet\Control\Print\Monitors\ORV PDF Monitor"
PRINTER_KEY = r"HKLM\SYSTEM\CurrentControlSet\Control\Print\Printers\ORV PDF Creator"
DEFAULT_DIR_KEY = r"HKLM\Software\ORV PDF\Settings"
PRINT_JOB = os.path.join(BUILD_DIR, "tests", "monitor", "print_job.exe")
DIALOG_PROBE = os.path.join(BUILD_DIR, "tests", "monitor", "printed_dialog_probe.exe")
DOCUMENT = "Quarterly: report?"
PROPOSED = "Quarterly_ report_"
PRINTED_TEXTS = ["Printed page one in a serif font", "Second font monospaced",
                 "Crème brûlée à la façade", "Page two with a bitmap"]


def prefix_path(*windows_parts):
    """A file of the Wine prefix's C: drive."""
    return os.path.join(os.environ["WINEPREFIX"], "drive_c", *windows_parts)


def run_windows(program, *args, timeout=300):
    """Runs a Windows program to its end: (exit status, stdout, stderr)."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        completed = subprocess.run([WINE_RUN, TRIPLE, program, *args], stdin=subprocess.DEVNULL,
                                   stdout=out, stderr=err, timeout=timeout)
        out.seek(0)
        err.seek(0)
        return (completed.returncode, out.read().decode("latin-1"),
                err.read().decode("latin-1"))


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.2)
    return condition()


def filetime_seconds(value):
    return int(value) / 1e7


class PrinterTest(AppTestCase):
    def setUp(self):
        self.folder = os.path.join(TEST_DIR, "Program Files", "ORV PDF")
        self.out = os.path.join(TEST_DIR, "out")
        for path in (self.folder, self.out):
            shutil.rmtree(path, ignore_errors=True)
            os.makedirs(path)
        for source in (os.path.join(BUILD_DIR, "app", "orvpdf.exe"), REAL_ENGINE,
                       os.path.join(BUILD_DIR, "monitor", "orvmon.dll"),
                       os.path.join(BUILD_DIR, "setup", "orvsetup.exe"),
                       os.path.join(BUILD_DIR, "setup", "orvpdf.ppd")):
            shutil.copy(source, self.folder)
        with open(os.path.join(self.folder, "setting.ini"), "wb") as f:
            f.write(b"[option]\r\npost action=do nothing\r\n")
        # The PDFs go to a folder of this test, whatever an earlier test
        # remembered.
        wine_reg("add", DEFAULT_DIR_KEY, "/v", "DefaultDir", "/d", windows_path(self.out), "/f")
        self.addCleanup(self.uninstall_quietly)

    def uninstall_quietly(self):
        run_windows(self.setup_exe(), "/uninstall-printer")
        wine_reg("delete", DEFAULT_DIR_KEY, "/v", "DefaultDir", "/f")

    def setup_exe(self):
        return os.path.join(self.folder, "orvsetup.exe")

    def install(self, *args):
        status, _, err = run_windows(self.setup_exe(), "/install-printer", *args)
        self.assertEqual(0, status, err)
        self.assertEqual("", err)

    def print_job(self):
        status, out, err = run_windows(PRINT_JOB, PRINTER, DOCUMENT)
        self.assertEqual(0, status, out + err)
        fields = dict(line.split(" ", 1) for line in out.splitlines() if " " in line)
        return fields

    def assert_printed_pdf(self, path):
        info = {}
        for line in tool("pdfinfo", path).splitlines():
            key, _, value = line.partition(":")
            info[key.strip()] = value.strip()
        self.assertEqual("2", info.get("Pages"))
        text = " ".join(subprocess.run(["pdftotext", "-enc", "UTF-8", path, "-"],
                                       capture_output=True, check=True).stdout.decode().split())
        for expected in PRINTED_TEXTS:
            self.assertIn(expected, text)
        fonts = {name.split("+")[-1] for name in pdf_fonts(path)}
        self.assertEqual({"DejaVuSerif", "DejaVuSansMono"}, fonts)
        # The filled shape: red pixels on page 1 (the ellipse is its only red).
        ppm = subprocess.run(["pdftoppm", "-r", "20", "-f", "1", "-l", "1", path],
                             capture_output=True, check=True).stdout
        header = ppm.split(b"\n", 3)
        pixels = header[3]
        red = sum(1 for i in range(0, len(pixels) - 2, 3)
                  if pixels[i] > 150 and pixels[i + 1] < 80 and pixels[i + 2] < 80)
        self.assertGreater(red, 50, "no filled shape on page 1")
        # The bitmap arrives as an image of page 2.
        images = tool("pdfimages", "-list", path).splitlines()[2:]
        self.assertEqual(["2"], [line.split()[0] for line in images])

    def test_silent_printing_writes_the_pdf_named_after_the_document(self):
        self.install("/arguments=/silent")
        fields = self.print_job()
        # The spooler is never held by the application.
        self.assertLess(int(fields["enddoc-ms"]), 1000, fields)
        pdf = os.path.join(self.out, PROPOSED + ".pdf")
        log = os.path.join(self.folder, "orvpdf.log")
        self.assertTrue(wait_for(lambda: os.path.exists(log), 120), "no job was logged")
        with open(log, "rb") as f:
            self.assertIn(windows_path(pdf) + "\tok", f.read().decode("latin-1"))
        self.assert_printed_pdf(pdf)
        self.assertEqual([PROPOSED + ".pdf"], os.listdir(self.out))

    def test_printing_opens_the_dialog_with_the_document_name_and_start_writes_the_pdf(self):
        self.install()
        report = os.path.join(TEST_DIR, "probe.txt")
        screenshot = os.path.join(TEST_DIR, "printed-dialog.bmp")
        for stale in (report, screenshot):
            if os.path.exists(stale):
                os.remove(stale)
        with tempfile.TemporaryFile() as out:
            probe = subprocess.Popen([WINE_RUN, TRIPLE, DIALOG_PROBE, DIALOG_TITLE, windows_path(report),
                                      windows_path(screenshot), "240"],
                                     stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
            fields = self.print_job()
            self.assertEqual(0, probe.wait(timeout=400), "the dialog never appeared")
        with open(report, "rb") as f:
            seen = dict(line.split("=", 1) for line in f.read().decode("latin-1").splitlines())
        pdf = os.path.join(self.out, PROPOSED + ".pdf")
        self.assertEqual(windows_path(pdf), seen.get("save_as"))
        self.assertEqual("1", seen.get("ended"), seen)
        self.assertNotIn("box", seen)
        delay = filetime_seconds(seen["shown"]) - filetime_seconds(fields["enddoc-returned"])
        print(f"dialog shown {delay:.2f} s after EndDoc returned")
        self.assertTrue(os.path.getsize(screenshot) > 0)
        self.assert_printed_pdf(pdf)

    def test_set_up_twice_then_removal_leaves_nothing(self):
        self.install()
        self.install()
        self.assertIsNotNone(wine_reg_value(PRINTER_KEY, "Port"))
        self.assertEqual(windows_path(os.path.join(self.folder, "orvpdf.exe")),
                         wine_reg_value(MONITOR_KEY, "Application"))
        self.assertIsNotNone(wine_reg_value(MONITOR_KEY + r"\Ports\ORVPDF:"))
        self.assertTrue(os.path.exists(prefix_path("windows", "system32", "orvmon.dll")))

        for _ in range(2):
            status, _, err = run_windows(self.setup_exe(), "/uninstall-printer")
            self.assertEqual(0, status, err)
        self.assertIsNone(wine_reg_value(PRINTER_KEY, "Port"))
        self.assertIsNone(wine_reg_value(MONITOR_KEY, "Driver"))
        self.assertIsNone(wine_reg_value(MONITOR_KEY + r"\Ports\ORVPDF:"))
        self.assertFalse(os.path.exists(prefix_path("windows", "system32", "orvmon.dll")))
        left = [name for _, _, names in os.walk(prefix_path("windows", "system32", "spool"))
                for name in names if "orv" in name.lower()]
        self.assertEqual([], left)
        status, out, _ = run_windows(PRINT_JOB, PRINTER, DOCUMENT)
        self.assertNotEqual(0, status, "the printer is gone")

    def test_a_failed_step_names_its_call_and_code(self):
        os.remove(os.path.join(self.folder, "orvmon.dll"))
        status, _, err = run_windows(self.setup_exe(), "/install-printer")
        self.assertEqual(1, status)
        self.assertRegex(err, r"orvsetup: CopyFileW\(.*orvmon\.dll.*\) failed \(error 2\)")
        self.assertIsNone(wine_reg_value(PRINTER_KEY, "Port"))
        status, _, err = run_windows(self.setup_exe(), "/install")
        self.assertEqual(2, status)
        self.assertIn("unknown argument: /install", err)
