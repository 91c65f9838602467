"""/silent: the job is converted without any window, as a printer queue
would run it, and the result is told by the exit status, standard error and
orvpdf.log."""
import os

from harness import AppFolder, AppTestCase, REAL_ENGINE, SOURCE_DIR, pdf_info, windows_path

SAMPLE = os.path.join(SOURCE_DIR, "examples", "sample.ps")
TITLED_NAME = "Q3 report_ draft_2"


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

    def run_silent(self, app, stdin, cmdline="/silent"):
        report = app.run(cmdline=cmdline, stdin=stdin, watch_windows=True, timeout=300)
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
