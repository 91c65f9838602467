"""/silent: the job is converted without any window, as a printer queue
would run it, and the result is told by the exit status, standard error and
orvpdf.log."""
import os
import shutil
import threading
import time

from harness import (AppFolder, AppTestCase, BUILD_DIR, FAKE_MAPI, REAL_ENGINE, SOURCE_DIR, pdf_info,
                     register_pdf_viewer, windows_path)
from large_job import write_large_job
from test_conversion import use_fake_mapi

SAMPLE = os.path.join(SOURCE_DIR, "examples", "sample.ps")
TITLED_NAME = "Q3 report_ draft_2"


def is_work_file(name):
    """The hidden file the engine writes beside the PDF (GetTempFileName
    takes three characters of the prefix: "~or")."""
    return name.startswith("~or") and name.lower().endswith(".tmp")


class FolderWatch:
    """Lists a folder every few milliseconds while the application runs and
    calls on_listing(names) with each listing (in its own thread)."""

    def __init__(self, folder, on_listing):
        self.folder = folder
        self.on_listing = on_listing
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.watch, daemon=True)

    def watch(self):
        while not self.stop.is_set():
            self.on_listing(set(os.listdir(self.folder)))
            time.sleep(0.005)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join()


def wait_for_line(path, seconds):
    """True once the file exists and ends with a line end."""
    for _ in range(int(seconds / 0.2)):
        if os.path.exists(path):
            with open(path, "rb") as f:
                if f.read().endswith(b"\n"):
                    return True
        time.sleep(0.2)
    return False


def titled_sample(app, title):
    with open(SAMPLE, "rb") as f:
        text = f.read().replace(b"%%Title: (Quarterly report)", b"%%Title: " + title)
    path = app.file("titled.ps")
    with open(path, "wb") as f:
        f.write(text)
    return path


class SilentTest(AppTestCase):
    def silent_app(self, name):
        app = AppFolder(name, engine=REAL_ENGINE)
        # Opening the PDF would start a viewer; the action itself is tested elsewhere.
        app.write_settings("[option]\npost action=do nothing\n")
        return app

    def run_silent(self, app, stdin, cmdline="/silent", env=()):
        report = app.run(cmdline=cmdline, stdin=stdin, watch_windows=True, timeout=300, env=env)
        self.assertEqual("1", report.get("finished"), report)
        self.assertEqual([], report["windows"], "a silent run shows no window")
        return report

    def log_lines(self, app):
        with open(app.file("orvpdf.log"), "rb") as f:
            return [line.split("\t") for line in f.read().decode("latin-1").split("\r\n") if line]

    def our_error_lines(self, report):
        return [line for line in report["output"].splitlines() if line.startswith("orvpdf: ")]

    def pdfs(self, app):
        return sorted(name for name in os.listdir(app.path) if name.endswith(".pdf"))

    def test_title_names_the_pdf_and_a_second_run_numbers_it(self):
        app = self.silent_app("silent-title")
        job = titled_sample(app, b"Q3 report: draft/2")
        first = app.file(TITLED_NAME + ".pdf")

        report = self.run_silent(app, ("file", job))
        self.assertEqual("0", report.get("exit_code"), report["output"])
        self.assertEqual([TITLED_NAME + ".pdf"], self.pdfs(app))
        info = pdf_info(first)
        self.assertEqual("Q3 report: draft/2", info.get("Title"))
        self.assertEqual("1", info.get("Pages"))
        with open(first, "rb") as f:
            first_bytes = f.read()

        # Through a pipe this time, as a queue hands the job over.
        report = self.run_silent(app, ("pipe", job))
        self.assertEqual("0", report.get("exit_code"), report["output"])
        self.assertEqual([TITLED_NAME + " (2).pdf", TITLED_NAME + ".pdf"], self.pdfs(app))
        with open(first, "rb") as f:
            self.assertEqual(first_bytes, f.read(), "the earlier PDF is never overwritten")
        self.assertEqual("1", pdf_info(app.file(TITLED_NAME + " (2).pdf")).get("Pages"))

        self.assertEqual([], self.our_error_lines(report))
        log = self.log_lines(app)
        self.assertEqual(2, len(log), log)
        self.assertRegex(log[0][0], r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$")
        self.assertEqual([windows_path(first), "ok"], log[0][1:])
        self.assertEqual([windows_path(app.file(TITLED_NAME + " (2).pdf")), "ok"], log[1][1:])
        self.assertEqual([], os.listdir(app.file("tmp")), "no temporary file is left")

    def test_names_from_the_argument_and_without_a_usable_title(self):
        app = self.silent_app("silent-names")
        with open(app.file("given.pdf"), "wb") as f:
            f.write(b"earlier file")
        cases = [
            # The switch in any position; the -sOutputFile= rule as in the dialog.
            ("-sOutputFile=given /SILENT", titled_sample(app, b"(Ignored title)"), "given (2).pdf"),
            ("/silent", titled_sample(app, b"(:/\\?*)"), "out.pdf"),
        ]
        for cmdline, job, expected in cases:
            with self.subTest(cmdline=cmdline, expected=expected):
                report = self.run_silent(app, ("file", job), cmdline=cmdline)
                self.assertEqual("0", report.get("exit_code"), report["output"])
                self.assertEqual("1", pdf_info(app.file(expected)).get("Pages"))
        with open(app.file("given.pdf"), "rb") as f:
            self.assertEqual(b"earlier file", f.read())

    def test_failures_give_a_status_a_line_and_a_log_entry_and_leave_no_file(self):
        app = self.silent_app("silent-failures")
        empty = app.file("empty.ps")
        open(empty, "wb").close()
        malformed = app.file("malformed.ps")
        with open(malformed, "wb") as f:
            f.write(b"%!PS\n%%Title: (bad job)\n/Helvetica findfont 12 scalefont setfont\n"
                    b"72 72 moveto (unbalanced show\n")
        missing = app.file("missing", "x.pdf")
        cases = [
            ("empty job", ("file", empty), "/silent", "1", "no print job"),
            ("no standard input", ("none", None), "/silent", "1", "no print job"),
            ("malformed job", ("file", malformed), "/silent", "2", "Error: /syntaxerror"),
            ("folder that does not exist", ("file", SAMPLE),
             '/silent "-sOutputFile=' + windows_path(missing) + '"', "3", "cannot write to"),
            # A name given but longer than a path may be: nothing is written,
            # neither there nor under the title in the default folder.
            ("name too long for a path", ("file", SAMPLE),
             '/silent "-sOutputFile=' + windows_path(app.file("n" * 300)) + '"', "3",
             "-sOutputFile= cannot be used"),
        ]
        for number, (name, stdin, cmdline, status, reason) in enumerate(cases, start=1):
            with self.subTest(name):
                report = self.run_silent(app, stdin, cmdline=cmdline)
                self.assertEqual(status, report.get("exit_code"), report["output"])
                lines = self.our_error_lines(report)
                self.assertEqual(1, len(lines), report["output"])
                self.assertIn(reason, lines[0])
                log = self.log_lines(app)
                self.assertEqual(number, len(log), log)
                self.assertTrue(log[-1][2].startswith("failed: "), log[-1])
                self.assertIn(reason, log[-1][2])
                self.assertEqual([], self.pdfs(app))
                self.assertFalse(os.path.exists(missing))
                self.assertEqual([], os.listdir(app.file("tmp")))

    def test_a_header_line_of_300_mb_ends_with_a_status_and_no_box(self):
        app = self.silent_app("silent-huge-header")
        job = app.file("huge.ps")
        with open(job, "wb") as f:
            f.write(b"%!PS-Adobe-3.0\n%%Title: ")
            chunk = b"x" * (1 << 20)
            for _ in range(300):
                f.write(chunk)
            f.write(b"\n%%EndComments\n/Helvetica findfont 24 scalefont setfont\n"
                    b"72 700 moveto (huge header) show showpage\n")
        try:
            report = self.run_silent(app, ("file", job))
        finally:
            os.remove(job)
        # The title is read up to its bound (64 kB) and the name made from it
        # up to 80 characters; the engine reads past the comment.
        self.assertEqual("0", report.get("exit_code"), report["output"])
        self.assertEqual(["x" * 80 + ".pdf"], self.pdfs(app))
        self.assertEqual("1", pdf_info(app.file("x" * 80 + ".pdf")).get("Pages"))
        self.assertEqual("ok", self.log_lines(app)[-1][2])
        self.assertEqual([], os.listdir(app.file("tmp")))

    def test_the_name_appears_only_when_the_pdf_is_finished_and_is_never_replaced(self):
        app = self.silent_app("silent-reserve")
        job = app.file("long.ps")
        write_large_job(job, 3000, title="Long job")
        name = "Long job.pdf"
        seen = {"work": 0, "name while working": []}

        def on_listing(names):
            working = [n for n in names if is_work_file(n)]
            if not working:
                return
            seen["work"] += 1
            if name in names and not os.path.exists(app.file("made meanwhile")):
                seen["name while working"].append(sorted(names))
            if seen["work"] == 3:
                # Another job (or the user) takes the name while the engine runs.
                with open(app.file(name), "wb") as f:
                    f.write(b"made during the run")
                open(app.file("made meanwhile"), "wb").close()

        with FolderWatch(app.path, on_listing):
            report = self.run_silent(app, ("file", job))
        self.assertEqual("0", report.get("exit_code"), report["output"])
        self.assertGreaterEqual(seen["work"], 3, "the engine's file was seen while it ran")
        self.assertEqual([], seen["name while working"], "no PDF under the name before it is done")
        with open(app.file(name), "rb") as f:
            self.assertEqual(b"made during the run", f.read())
        self.assertEqual(["Long job (2).pdf", name], self.pdfs(app))
        self.assertEqual("3000", pdf_info(app.file("Long job (2).pdf")).get("Pages"))
        self.assertEqual([windows_path(app.file("Long job (2).pdf")), "ok"],
                         self.log_lines(app)[-1][1:])
        self.assertEqual([], [n for n in os.listdir(app.path) if is_work_file(n)])

    def test_email_to_is_skipped_with_a_log_line(self):
        app = self.silent_app("silent-email")
        app.write_settings("[option]\npost action=email to\n")
        # A recording mail system beside the program: nothing may reach it.
        shutil.copy(FAKE_MAPI, app.file("MAPI32.DLL"))
        use_fake_mapi(self)
        record = app.file("mapi.txt")
        report = app.run(cmdline="/silent", stdin=("file", SAMPLE), watch_windows=True,
                         timeout=300, env=[("ORV_FAKE_MAPI_RECORD", windows_path(record))])
        self.assertEqual("1", report.get("finished"), report)
        self.assertEqual([], report["windows"])
        self.assertEqual("0", report.get("exit_code"), report["output"])
        self.assertFalse(os.path.exists(record), "nothing handed to the mail system")
        pdf = windows_path(app.file("Quarterly report.pdf"))
        self.assertEqual([[pdf, "ok"], [pdf, "EMail to skipped: a silent run opens no mail window"]],
                         [line[1:] for line in self.log_lines(app)])

    def test_no_action_switch_opens_nothing_and_logs_why(self):
        """The port monitor starts a job nobody watches with /no-action: the
        stored "Open" must not start a viewer. The program registered for
        .pdf files is, for the test, one that records its command line; the
        run without the switch shows that it would be started."""
        app = self.silent_app("silent-no-action")
        app.write_settings("[option]\npost action=open\n")
        recorder = app.file("viewer.exe")
        shutil.copy(os.path.join(BUILD_DIR, "tests", "docinfo", "command_recorder.exe"), recorder)
        register_pdf_viewer(self, recorder)
        record = app.file("opened.txt")
        env = [("ORV_SHELL_RECORD", windows_path(record))]
        pdf = windows_path(app.file("Quarterly report.pdf"))

        report = self.run_silent(app, ("file", SAMPLE), cmdline="/silent /no-action", env=env)
        self.assertEqual("0", report.get("exit_code"), report["output"])
        time.sleep(3)
        self.assertFalse(os.path.exists(record), "a viewer was started")
        self.assertEqual([[pdf, "ok"], [pdf, "After creating: skipped (/no-action)"]],
                         [line[1:] for line in self.log_lines(app)])

        os.remove(app.file("Quarterly report.pdf"))
        report = self.run_silent(app, ("file", SAMPLE), cmdline="/silent", env=env)
        self.assertEqual("0", report.get("exit_code"), report["output"])
        self.assertTrue(wait_for_line(record, 60), "without the switch the viewer is started")
        with open(record, "rb") as f:
            self.assertIn(pdf, f.read().decode("latin-1"))

    def test_a_name_that_cannot_be_taken_gives_3_and_keeps_the_pdf_beside_it(self):
        # Windows refuses a name for reasons Wine does not show (a scanner
        # holding the file, a folder's rights); the seam refuses here.
        app = self.silent_app("silent-refused")
        with open(app.file("refuse"), "w") as f:
            f.write("5")
        report = self.run_silent(app, ("file", SAMPLE),
                                 env=[("ORVPDF_TEST_REPLACE_REFUSAL", windows_path(app.file("refuse")))])
        kept = app.file("Quarterly report (2).pdf")
        self.assertEqual("3", report.get("exit_code"), report["output"])
        self.assertEqual(["Quarterly report (2).pdf"], self.pdfs(app))
        self.assertEqual("1", pdf_info(kept).get("Pages"))
        lines = self.our_error_lines(report)
        self.assertEqual(1, len(lines), report["output"])
        self.assertIn("cannot be saved", lines[0])
        self.assertTrue(lines[0].endswith("kept as " + windows_path(kept)), lines[0])
        log = self.log_lines(app)[-1]
        self.assertEqual(windows_path(app.file("Quarterly report.pdf")), log[1])
        self.assertTrue(log[2].startswith("failed: "), log)
        self.assertTrue(log[2].endswith("kept as " + windows_path(kept)), log)
        self.assertEqual([], [n for n in os.listdir(app.path) if is_work_file(n)])
