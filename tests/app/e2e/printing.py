"""What the printer's end-to-end tests share: running Windows programs to
their end, the printing program, the probe that finds the dialog a print
job opened, and the checks of the PDF the printed pages became."""
import os
import subprocess
import tempfile
import time

from harness import (BUILD_DIR, DIALOG_TITLE, TEST_DIR, TRIPLE, WINE_RUN, pdf_fonts, tool,
                     utf8_locale, windows_path)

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
        # A UTF-8 locale, so that arguments in any script reach the program.
        completed = subprocess.run([WINE_RUN, TRIPLE, program, *args], stdin=subprocess.DEVNULL,
                                   stdout=out, stderr=err, timeout=timeout,
                                   env=utf8_locale(os.environ))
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


def text_when_complete(path, seconds, encoding="utf-8"):
    """The file's text once it exists and ends with a line end (a writer
    may have made it and not yet written to it), or what it held at the
    end of `seconds` ("" when it never came)."""
    def read():
        try:
            with open(path, "rb") as f:
                return f.read().decode(encoding)
        except OSError:
            return ""
    wait_for(lambda: read().endswith("\n"), seconds)
    return read()


def filetime_seconds(value):
    return int(value) / 1e7


def filetime_unix_seconds(value):
    """A FILETIME (100 ns steps since 1601) as seconds since 1970, as
    os.path.getmtime gives them."""
    return filetime_seconds(value) - 11644473600



class PrintingChecks:
    """For unittest.TestCase classes."""

    def print_job(self, document=DOCUMENT):
        status, out, err = run_windows(PRINT_JOB, PRINTER, document)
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

    def print_into_dialog(self, document=DOCUMENT):
        """Prints `document` while the probe waits for the dialog the job
        opens and presses Start there; returns what the probe saw and the
        printing program's fields."""
        report = os.path.join(TEST_DIR, "probe.txt")
        screenshot = os.path.join(TEST_DIR, "printed-dialog.bmp")
        for stale in (report, screenshot):
            if os.path.exists(stale):
                os.remove(stale)
        with tempfile.TemporaryFile() as out:
            probe = subprocess.Popen([WINE_RUN, TRIPLE, DIALOG_PROBE, DIALOG_TITLE, windows_path(report),
                                      windows_path(screenshot), "240"],
                                     stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
            fields = self.print_job(document)
            self.assertEqual(0, probe.wait(timeout=400), "the dialog never appeared")
        with open(report, "rb") as f:
            seen = dict(line.split("=", 1) for line in f.read().decode("latin-1").splitlines())
        self.assertTrue(os.path.getsize(screenshot) > 0)
        self.assertEqual("1", seen.get("ended"), seen)
        self.assertNotIn("box", seen)
        return seen, fields
