"""The shipped pair run once: the i686 orvpdf.exe with the i686 orvpdf.dll
under 32-bit Wine: its dialog shown and closed, the sample job and a binary
job converted and checked from this machine; and one engine run that
overflows the stack, so that the 32-bit guard path runs. Run by scripts/smoke-i686.sh, which prepares the Wine
prefix and, where the kernel cannot run 32-bit code, the emulation."""
import os
import shutil
import subprocess
import time

from harness import (AppFolder, AppTestCase, BUILD_DIR, REAL_ENGINE, SOURCE_DIR, TEST_DIR,
                     TRIPLE, WINE_RUN, pdf_info, tool, windows_path)

# smoke-i686.sh gives the whole run one budget: each case may take what is
# left of it (less a margin for the checks and the clean-up), at most
# ORV_SMOKE_CASE_LIMIT seconds, so that one stuck case leaves time for the
# others; run alone, a case has that limit.
CASE_LIMIT = int(os.environ.get("ORV_SMOKE_CASE_LIMIT", "900"))
MARGIN = 30
SAMPLE = os.path.join(SOURCE_DIR, "examples", "sample.ps")
# Image data that a text copy would alter: Ctrl-Z, NUL, lone CR, CR LF.
BINARY_JOB = (b"%!PS-Adobe-3.0\r\n%%Title: Bytes\r\n%%EndComments\r\n"
              b"72 72 translate 256 256 scale\r\n"
              b"16 16 8 [16 0 0 16 0 0] {currentfile 256 string readstring pop} image\n"
              + bytes([0x1A, 0x00, 0x0D, 0x0A, 0x0D, 0xFF, 0x80, 0x25] * 32) + b"\nshowpage\n")


def case_time(stage):
    """Seconds the case may take; names the stage for smoke-i686.sh's message."""
    stage_file = os.environ.get("ORV_SMOKE_STAGE_FILE")
    if stage_file:
        with open(stage_file, "w") as f:
            f.write(stage + "\n")
        start = int(os.environ.get("ORV_SMOKE_START", "0"))
        print(f"smoke: [{int(time.time()) - start} s] {stage}", flush=True)
    deadline = os.environ.get("ORV_SMOKE_DEADLINE")
    if not deadline:
        return CASE_LIMIT
    left = int(deadline) - time.time() - MARGIN
    if left <= 0:
        raise AssertionError(f"no time left in the smoke run's budget for: {stage}")
    return int(min(CASE_LIMIT, left))


class ShippedPairSmoke(AppTestCase):
    def silent_convert(self, name, job):
        """Converts `job` as a printer queue does (/silent, the stored
        settings, the name from -sOutputFile=), without any window: the
        shipped exe and engine from standard input to the PDF. The dialog's
        own conversion is not used here: under qemu-user it can hang once the
        progress window shows (see smoke-i686.sh)."""
        timeout = case_time(f"case {name}: the {name} job in silent mode")
        app = AppFolder(name, engine=REAL_ENGINE)
        app.write_settings("[option]\npost action=do nothing\n")
        output = app.file(name + ".pdf")
        # Emulated, one Wine start alone takes a minute or more. The driver
        # gives up at the timeout and reports; the harness waits 120 s more.
        report = app.run(cmdline='/silent "-sOutputFile=' + windows_path(output) + '"',
                         stdin=("file", job), watch_windows=True, timeout=max(30, timeout - 120))
        self.assertEqual("1", report.get("finished"), report)
        self.assertEqual("0", report.get("exit_code"), report)
        self.assertEqual([], report["windows"], "a silent run shows no window")
        return output

    def test_1_dialog_opens_with_its_pages_and_exit_ends_it(self):
        timeout = case_time("case dialog: the dialog shown, then Exit")
        app = AppFolder("dialog", engine=REAL_ENGINE)
        report = app.run(stdin=("file", SAMPLE), finish="exit", timeout=max(30, timeout - 120))
        self.assertEqual("found", report.get("dialog"), report)
        self.assertEqual(["1", "0", "0"],
                         [report.get(f"page_visible_{i}") for i in range(3)], report)
        self.assertEqual("1", report.get("finished"), report)
        self.assertEqual("0", report.get("exit_code"), report)
        self.assertEqual([], report["messageboxs"])

    def test_2_sample_job(self):
        output = self.silent_convert("sample", SAMPLE)
        info = pdf_info(output)
        self.assertEqual("1", info.get("Pages"))
        self.assertEqual("Quarterly report", info.get("Title"))
        self.assertIn("Quarterly report", tool("pdftotext", output, "-"))

    def test_3_binary_job(self):
        job = os.path.join(TEST_DIR, "binary.ps")
        os.makedirs(TEST_DIR, exist_ok=True)
        with open(job, "wb") as f:
            f.write(BINARY_JOB)
        info = pdf_info(self.silent_convert("binary", job))
        self.assertEqual("1", info.get("Pages"))
        self.assertEqual("Bytes", info.get("Title"))

    def test_4_stack_overflow_in_the_engine(self):
        timeout = case_time("case overflow: an engine run that overflows the stack")
        folder = os.path.join(TEST_DIR, "overflow")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        shutil.copy(os.path.join(BUILD_DIR, "tests", "engine", "engine_probe.exe"), folder)
        shutil.copy(os.path.join(BUILD_DIR, "tests", "engine", "fakes", "fake_engine_good.dll"),
                    os.path.join(folder, "orvpdf.dll"))
        completed = subprocess.run(
            [WINE_RUN, TRIPLE, os.path.join(folder, "engine_probe.exe"), "run", "gs"],
            stdin=subprocess.DEVNULL, capture_output=True,
            env=dict(os.environ, FAKE_GS_OVERFLOW="1"), timeout=timeout)
        output = (completed.stdout + completed.stderr).decode("latin-1")
        if (os.environ.get("ORV_SMOKE_EMULATED") == "1" and completed.returncode == 139
                and "qemu: uncaught target signal 11" in output):
            # Measured with qemu-user 7.2: the stack overflow never reaches
            # Wine's handler; qemu ends the process. Said as a skip, not a
            # pass; any other result is checked as below.
            reason = "the 32-bit guard path cannot run under qemu-user: " + output.strip()
            stage_file = os.environ.get("ORV_SMOKE_STAGE_FILE")
            if stage_file:
                with open(os.path.join(os.path.dirname(stage_file), "skipped"), "a") as f:
                    f.write("overflow case: " + reason + "\n")
            self.skipTest(reason)
        self.assertEqual(1, completed.returncode, output)
        self.assertIn("*** C stack overflow. Quiting...", output)
        self.assertIn("status=1", output)
        self.assertIn("library-held=0", output)
