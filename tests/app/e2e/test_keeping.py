"""Nothing the user made is lost: a finished PDF that cannot take its name
is kept beside it and the dialog stays with the job; Cancel saves nothing
up to the engine's very end; a session that ends during a conversion
leaves no file of ours and the earlier PDF as it was; a preview of a job
that never ends can be stopped; what a crash left in the temporary folder
goes at the next start."""
import os

from harness import (AppFolder, AppTestCase, FAKE_ENGINE, REAL_ENGINE, TEST_DIR, pdf_info, tool,
                     windows_path)
from large_job import write_large_job

DO_NOTHING, SAVE_AS = 1001, 1005
IDCANCEL, IDRETRY = 2, 4
JOB = (b"%!PS-Adobe-3.0\n%%Title: Kept\n%%EndComments\n"
       b"/Helvetica findfont 24 scalefont setfont 72 700 moveto (Nothing is lost) show showpage\n")
EARLIER = b"%PDF-1.4 the PDF the user had before\n"
CANCELLED_BOX = "ORV PDF Creator|Creating the PDF was cancelled. Nothing was saved."
APP_FILES = ("orvpdf.exe", "orvpdf.dll", "tmp", "report.txt", "output.txt", "setting.ini",
             "job.ps", "refuse", "engine.log")


def others(app):
    """The files of a case's folder that the test did not put there."""
    return sorted(n for n in os.listdir(app.path) if n not in APP_FILES)


class KeepingTest(AppTestCase):
    def prepare(self, name, engine=REAL_ENGINE, earlier=True, job=JOB):
        app = AppFolder(name, engine=engine)
        with open(app.file("job.ps"), "wb") as f:
            f.write(job)
        target = app.file("out.pdf")
        if earlier:
            with open(target, "wb") as f:
                f.write(EARLIER)
        return app, target

    def convert(self, app, target, **kwargs):
        kwargs.setdefault("timeout", 240)
        return app.run(stdin=("file", app.file("job.ps")), texts=[(SAVE_AS, windows_path(target))],
                       clicks=[DO_NOTHING], finish="start", **kwargs)

    def assert_earlier_intact(self, target):
        with open(target, "rb") as f:
            self.assertEqual(EARLIER, f.read(), "the earlier PDF is as it was")

    def assert_is_the_job(self, path):
        self.assertEqual("1", pdf_info(path).get("Pages"), path)
        self.assertIn("Nothing is lost", tool("pdftotext", path, "-"))

    def test_a_refused_name_keeps_the_finished_pdf_and_the_dialog(self):
        # Windows refuses to replace a PDF open in a viewer (32) or one it
        # may not write (5); Wine replaces both, so the seam refuses here.
        for code in (32, 5):
            with self.subTest(code=code):
                app, target = self.prepare(f"refused-{code}")
                with open(app.file("refuse"), "w") as f:
                    f.write(str(code))
                report = self.convert(app, target, env=[("ORVPDF_TEST_REPLACE_REFUSAL",
                                                         windows_path(app.file("refuse")))],
                                      box_answer=IDCANCEL, exit_after_box=True)
                kept = app.file("out (2).pdf")
                self.assertEqual(1, len(report["messageboxs"]), report)
                box = report["messageboxs"][0]
                self.assertIn("could not be saved as:\\n" + windows_path(target), box)
                self.assertIn("kept as:\\n" + windows_path(kept), box)
                self.assertEqual(windows_path(target), report.get("save_as_at_box"),
                                 "the dialog is still there with its options")
                self.assertEqual("1", report.get("exited_after_box"), report)
                self.assertEqual("0", report.get("exit_code"))
                self.assert_earlier_intact(target)
                self.assert_is_the_job(kept)
                self.assertEqual(["out (2).pdf", "out.pdf"], others(app),
                                 "no file of the engine's is left beside them")
                self.assertEqual([], os.listdir(app.file("tmp")))

    def test_try_again_once_the_cause_is_gone_replaces_the_earlier_pdf(self):
        app, target = self.prepare("refused-then-retried")
        with open(app.file("refuse"), "w") as f:
            f.write("32")
        report = self.convert(app, target, env=[("ORVPDF_TEST_REPLACE_REFUSAL",
                                                 windows_path(app.file("refuse")))],
                              box_answer=IDRETRY, remove_after_box=app.file("refuse"))
        self.assertEqual(1, len(report["messageboxs"]), report)
        self.assertEqual("1", report.get("finished"), report)
        self.assertEqual("0", report.get("exit_code"))
        self.assert_is_the_job(target)
        self.assertEqual(["out.pdf"], others(app), "the kept PDF became the PDF")

    def test_refusals_wine_shows_without_a_seam(self):
        # A read-only PDF (Wine would replace it and drop the mark; we refuse
        # as Windows does) and a name the file system rejects.
        cases = (("read-only", "out.pdf", "out (2).pdf"), ("bad-name", "Q?.pdf", None))
        for name, file_name, kept_name in cases:
            with self.subTest(name):
                app, _ = self.prepare("refused-" + name, earlier=False)
                target = app.file(file_name)
                if name == "read-only":
                    with open(target, "wb") as f:
                        f.write(EARLIER)
                    os.chmod(target, 0o444)
                report = self.convert(app, target, box_answer=IDCANCEL, exit_after_box=True)
                self.assertEqual(1, len(report["messageboxs"]), report)
                box = report["messageboxs"][0]
                self.assertIn("could not be saved as", box)
                self.assertEqual("1", report.get("exited_after_box"), report)
                kept = [n for n in others(app) if n != file_name]
                self.assertEqual(1, len(kept), others(app))
                if kept_name:
                    self.assertEqual(kept_name, kept[0])
                    self.assert_earlier_intact(target)
                self.assertIn("kept as:\\n" + windows_path(app.file(kept[0])), box)
                self.assert_is_the_job(app.file(kept[0]))

    def test_cancel_while_the_engine_closes_its_output_saves_nothing(self):
        # The stand-in engine writes its output, then takes eight seconds to
        # close, polling all the while, as the engine does when it writes out
        # a large file: the progress window stands at the end of the job.
        app, target = self.prepare("cancel-at-close", engine=FAKE_ENGINE)
        report = self.convert(app, target, env=[("FAKE_GS_WRITE_OUTPUT", "1"),
                                                ("FAKE_GS_EXIT_POLL_MS", "8000")],
                              progress="button", exit_after_box=True)
        self.assertNotEqual("never", report.get("progress_shown_ms"), report)
        self.assertEqual([CANCELLED_BOX], report["messageboxs"])
        self.assertEqual("1", report.get("exited_after_box"), report)
        self.assert_earlier_intact(target)
        self.assertEqual(["out.pdf"], others(app))
        self.assertEqual([], os.listdir(app.file("tmp")))

    def test_the_session_ending_during_a_conversion_leaves_nothing_of_ours(self):
        # "running": the end comes while the engine works through a large
        # job. "unwinding": the engine stops at the query and returns only
        # after the end was sent, so the end arrives when the engine is gone
        # but the conversion has not yet finished.
        for case in ("running", "unwinding"):
            with self.subTest(case):
                if case == "running":
                    app, target = self.prepare("session-end", earlier=True)
                    write_large_job(app.file("job.ps"), 12000)
                    env, progress = [], "endsession"
                else:
                    app, target = self.prepare("session-end-unwinding", engine=FAKE_ENGINE)
                    env = [("FAKE_GS_WRITE_OUTPUT", "1"), ("FAKE_GS_RUN_POLL_MS", "60000"),
                           ("FAKE_GS_STOP_MS", "2000"), ("FAKE_GS_LOG", windows_path(
                               app.file("engine.log")))]
                    progress = "endsession-late"
                report = self.convert(app, target, env=env, progress=progress, timeout=600)
                if case == "unwinding":
                    with open(app.file("engine.log"), encoding="utf-8") as f:
                        self.assertIn("stopping", f.read(), "the engine stopped at the query")
                self.assertNotEqual("never", report.get("progress_shown_ms"), report)
                self.assertEqual("1", report.get("query_end_session"), "the session may end")
                self.assertEqual("1", report.get("finished"), report)
                self.assertEqual("0", report.get("exit_code"), report)
                self.assertEqual([], report["messageboxs"])
                self.assert_earlier_intact(target)
                self.assertEqual(["out.pdf"], others(app), "no file of the engine's beside the PDF")
                self.assertEqual([], os.listdir(app.file("tmp")),
                                 "the kept job and its copy are gone")

    def test_the_session_ending_under_a_message_box_leaves_nothing_of_ours(self):
        # The work file lives until the conversion's last message box is
        # answered; the session may end before that.
        cases = {"cancelled": ([("FAKE_GS_RUN_POLL_MS", "60000")], "button"),
                 "engine-failed": ([("FAKE_GS_INIT_RESULT", "-100")], None)}
        for case, (env, progress) in cases.items():
            with self.subTest(case):
                app, target = self.prepare("session-end-at-box-" + case, engine=FAKE_ENGINE)
                report = self.convert(app, target, env=[("FAKE_GS_WRITE_OUTPUT", "1")] + env,
                                      progress=progress, end_session_at_box=True, timeout=120)
                self.assertEqual(1, len(report["messageboxs"]), report)
                if case == "cancelled":
                    self.assertEqual(CANCELLED_BOX, report["messageboxs"][0])
                self.assertEqual("1", report.get("query_end_session"), "the session may end")
                self.assertEqual("1", report.get("finished"), report)
                self.assertEqual("0", report.get("exit_code"), report)
                self.assert_earlier_intact(target)
                self.assertEqual(["out.pdf"], others(app), "the work file is gone")
                self.assertEqual([], os.listdir(app.file("tmp")),
                                 "the kept job and its copy are gone")

    def test_the_session_ending_while_the_dialog_waits_ends_the_program_cleanly(self):
        app, target = self.prepare("session-end-waiting")
        report = app.run(stdin=("file", app.file("job.ps")), steps=["end-session"], finish="wait",
                         timeout=60)
        self.assertEqual("1", report.get("step1.query_end_session"), "the session may end")
        self.assertEqual("1", report.get("finished"), "the program ended on its own")
        self.assertEqual("0", report.get("exit_code"), report)
        self.assert_earlier_intact(target)
        self.assertEqual([], os.listdir(app.file("tmp")), "the kept job and its copy are gone")

    def test_a_looping_job_in_the_preview_stops_on_escape_or_close(self):
        # The first page shows; after Return the job runs on for ever.
        looping = (b"%!PS\n1 0 0 setrgbcolor 72 72 300 300 rectfill showpage\n"
                   b"{ 1 1 add pop } loop\n")
        for keys, name in (("Re", "escape"), ("Rc", "close")):
            with self.subTest(name):
                app, _ = self.prepare("preview-loop-" + name, earlier=False, job=looping)
                report = app.run(stdin=("pipe", app.file("job.ps")), steps=[f"preview:{keys}"],
                                 finish="exit", timeout=180)
                self.assertEqual(1, len(report.get("step1.pages", "").split()), report)
                self.assertEqual("closed", report.get("step1.window"))
                self.assertEqual("1", report.get("step1.dialog_enabled"))
                self.assertEqual([], report["messageboxs"], "a stop asked for is no failure")
                self.assertEqual("1", report.get("finished"), report)

    def test_what_a_crash_left_in_the_temporary_folder_goes_at_the_next_start(self):
        app, _ = self.prepare("leftovers", earlier=False)
        # Process ids are multiples of four under Windows and Wine: 0xFFFFFFF0
        # names none that runs. A file of another program stays.
        leftovers = ["~orvfffffff0_0.tmp", "~orvfffffff0_1.tmp"]
        for name in leftovers + ["~orvAB12.tmp", "other.tmp"]:
            with open(app.file("tmp", name), "wb") as f:
                f.write(b"%!PS\n")
        report = app.run(finish="exit", timeout=120)
        self.assertEqual("1", report.get("finished"), report)
        self.assertEqual(["other.tmp", "~orvAB12.tmp"], sorted(os.listdir(app.file("tmp"))))

    def test_a_preview_waiting_for_a_key_without_a_window_gives_up(self):
        # The stand-in engine reads its standard input at once and opens no
        # display: the engine waits for a key that no window can give.
        app, _ = self.prepare("preview-no-window", engine=FAKE_ENGINE, earlier=False)
        report = app.run(stdin=("file", app.file("job.ps")), steps=["preview:R"],
                         env=[("FAKE_GS_ECHO", "1")], finish="exit", timeout=180)
        self.assertEqual("ORV PDF Creator|The preview window could not be shown.",
                         report.get("step1.messagebox"), report)
        self.assertEqual("1", report.get("step1.dialog_enabled"))
        self.assertEqual("1", report.get("finished"), report)

    def test_an_engine_stack_overflow_leaves_no_file_of_the_engine(self):
        # The stand-in engine opens its output, writes a little and then
        # overflows the stack with the file still open.
        app, target = self.prepare("overflow", engine=FAKE_ENGINE)
        report = self.convert(app, target, env=[("FAKE_GS_WRITE_OUTPUT", "2"),
                                                ("FAKE_GS_OVERFLOW", "1")],
                              exit_after_box=True)
        self.assertEqual(1, len(report["messageboxs"]), report)
        self.assertIn("could not be created", report["messageboxs"][0])
        self.assertIn("stack overflow", report["messageboxs"][0])
        self.assertEqual("1", report.get("exited_after_box"), report)
        self.assert_earlier_intact(target)
        self.assertEqual(["out.pdf"], others(app), "the engine's file beside the PDF is deleted")
