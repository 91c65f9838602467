"""A long conversion shows how far it has come and can be cancelled; a
short one shows nothing. The job is generated: several thousand text pages
with page comments, as a driver writes them."""
import os
import re
import subprocess
import threading
import time

from harness import AppFolder, AppTestCase, REAL_ENGINE, TEST_DIR, pdf_info, windows_path
from large_job import write_large_job

DO_NOTHING, SAVE_AS = 1001, 1005
PAGES = 12000
CANCELLED_BOX = "ORV PDF Creator|Creating the PDF was cancelled. Nothing was saved."


class ProgressTest(AppTestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(TEST_DIR, exist_ok=True)
        cls.job = os.path.join(TEST_DIR, "long.ps")
        write_large_job(cls.job, PAGES)

    def run_with_screenshot(self, app, screenshot, **kwargs):
        """Runs the application through the driver; once the driver has
        sampled the progress window, the screen is saved to `screenshot` and
        the driver may go on."""
        go = app.file("go")
        result = {}
        runner = threading.Thread(target=lambda: result.update(app.run(progress_go=go, **kwargs)))
        runner.start()
        report = app.file("report.txt")
        deadline = time.time() + 300
        while runner.is_alive() and time.time() < deadline:
            if os.path.exists(report):
                with open(report, "rb") as f:
                    if b"progress_sampled=1" in f.read():
                        break
            time.sleep(0.1)
        subprocess.run(["import", "-window", "root", screenshot], capture_output=True, timeout=60)
        # The window alone as well, found by its title.
        found = subprocess.run(["xdotool", "search", "--name", "^Creating PDF$"],
                               capture_output=True, text=True, timeout=60).stdout.split()
        if found:
            subprocess.run(["import", "-window", found[0], screenshot.replace(".png", "-only.png")],
                           capture_output=True, timeout=60)
        open(go, "wb").close()
        runner.join()
        self.assertTrue(os.path.exists(screenshot), screenshot)
        self.assertTrue(found, "the progress window is a window of its own on the screen")
        return result

    def assert_figures_grow(self, report):
        shown = report.get("progress_shown_ms")
        self.assertNotEqual("never", shown, report)
        self.assertGreaterEqual(int(shown), 500, "the window waits half a second")
        samples = [sample.split("|", 1) for sample in report["progress_samples"]]
        self.assertEqual(5, len(samples), report)
        positions, pages = [], []
        for position, text in samples:
            match = re.fullmatch(r"Page (\d+) of %d, (\d+)%% of the job read" % PAGES, text)
            if not match:
                # Only before the engine has opened the job are there no figures.
                self.assertEqual(([], "Creating the PDF..."), (pages, text), samples)
                continue
            positions.append(int(position))
            pages.append(int(match.group(1)))
            # The job's pages are alike, so the page reached and the share
            # read tell the same story: the page count keeps up.
            self.assertLess(abs(pages[-1] / PAGES - int(match.group(2)) / 100), 0.03, text)
        self.assertGreaterEqual(len(pages), 2, samples)
        self.assertEqual(sorted(positions), positions, samples)
        self.assertLess(positions[0], positions[-1], samples)
        self.assertLess(pages[0], pages[-1], samples)
        self.assertLess(pages[-1], PAGES, "cancelled long before the end")
        self.assertEqual("open", report.get("main_dialog_after_click"),
                         "the main dialog takes no input while the engine runs")

    def convert(self, app, name, **kwargs):
        output = app.file(name)
        report = app.run(stdin=("file", self.job), texts=[(SAVE_AS, windows_path(output))],
                         clicks=[DO_NOTHING], finish="start", timeout=600, **kwargs)
        return output, report

    def test_cancel_by_the_button_keeps_the_earlier_pdf_and_leaves_nothing_behind(self):
        app = AppFolder("progress-cancel-button", engine=REAL_ENGINE)
        output = app.file("long.pdf")
        earlier = b"%PDF-1.4 the PDF the user had before\n"
        with open(output, "wb") as f:
            f.write(earlier)
        screenshot = os.path.join(TEST_DIR, "progress-window.png")
        report = self.run_with_screenshot(
            app, screenshot, stdin=("file", self.job), texts=[(SAVE_AS, windows_path(output))],
            clicks=[DO_NOTHING], finish="start", timeout=600, progress="button",
            exit_after_box=True)
        self.assert_figures_grow(report)
        # The engine stops within half a second on an idle machine; the bound
        # here only tells a stop from a run to the end on a shared one.
        self.assertLess(int(report["progress_cancel_ms"]), 5000, report)
        self.assertEqual([CANCELLED_BOX], report["messageboxs"])
        self.assertEqual("1", report.get("exited_after_box"), report)
        self.assertEqual("1", report.get("finished"))
        self.assertEqual("0", report.get("exit_code"))
        with open(output, "rb") as f:
            self.assertEqual(earlier, f.read(), "the earlier PDF is kept byte for byte")
        # No partial PDF, and no file of the engine's beside it.
        self.assertEqual(["long.pdf"], sorted(n for n in os.listdir(app.path)
                                              if n not in ("orvpdf.exe", "orvpdf.dll", "tmp",
                                                           "report.txt", "output.txt", "go",
                                                           "setting.ini")))
        self.assertEqual([], os.listdir(app.file("tmp")))

    def test_cancel_by_escape_then_a_second_press_converts_the_whole_job(self):
        app = AppFolder("progress-cancel-escape", engine=REAL_ENGINE)
        output, report = self.convert(app, "again.pdf", progress="escape",
                                      retry_folder=app.file("tmp"))
        self.assert_figures_grow(report)
        self.assertEqual([CANCELLED_BOX], report["messageboxs"])
        self.assertEqual(windows_path(output), report.get("save_as_at_box"),
                         "the dialog keeps its options after Cancel")
        self.assertEqual("1", report.get("retried"), report)
        self.assertEqual("1", report.get("finished"), report)
        self.assertEqual("0", report.get("exit_code"))
        self.assertEqual(str(PAGES), pdf_info(output).get("Pages"))
        self.assertEqual([], os.listdir(app.file("tmp")))

    def test_a_short_job_never_shows_the_window(self):
        app = AppFolder("progress-short", engine=REAL_ENGINE)
        job = app.file("short.ps")
        with open(job, "wb") as f:
            f.write(b"%!PS\n/Helvetica findfont 12 scalefont setfont 72 72 moveto (short) show "
                    b"showpage\n")
        output = app.file("short.pdf")
        report = app.run(stdin=("file", job), texts=[(SAVE_AS, windows_path(output))],
                         clicks=[DO_NOTHING], finish="start", timeout=120)
        self.assertEqual("1", report.get("finished"))
        self.assertIsNone(report.get("progress_seen"), report)
        self.assertEqual("1", pdf_info(output).get("Pages"))
