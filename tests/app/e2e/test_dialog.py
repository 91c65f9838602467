"""The main dialog as a user meets it: "Browse" with the real Save As dialog
and the remembered folder in the registry, the overwrite question, the About
box from the system menu, the keyboard order of the controls, and a picture
of the dialog kept beside the test's files."""
import os
import shutil
import subprocess
import time

from harness import (AppFolder, AppTestCase, BUILD_DIR, wine_reg, wine_reg_value,
                     windows_path)

REMEMBERED_KEY = "Software\\ORV PDF\\Settings"
MACHINE_KEY = "HKLM\\" + REMEMBERED_KEY
USER_KEY = "HKCU\\" + REMEMBERED_KEY
def overwrite_question(path):
    """The "File Exists" question for the file at `path` (a Windows path)."""
    return ("The file " + path + " exists. Replace it, or add the new pages after (Append) "
            "or before (Prepend) its own?")
HELP_PAGE = "orvpdf-help.html"
HTML_EXTENSION_KEY = "HKLM\\Software\\Classes\\.html"
WEB_HANDLER_KEY = "HKLM\\Software\\Classes\\htmlfile\\shell\\open\\command"
RECORDER = os.path.join(BUILD_DIR, "tests", "docinfo", "command_recorder.exe")


def forget_folder():
    """Removes the remembered folder from both roots."""
    for key in (MACHINE_KEY, USER_KEY):
        if wine_reg_value(key, "DefaultDir") is not None:
            wine_reg("delete", key, "/v", "DefaultDir", "/f")


class DialogCase(AppTestCase):
    def setUp(self):
        forget_folder()
        self.addCleanup(forget_folder)

    def browse(self, app, *steps, **kwargs):
        """Runs the application with "Browse" pressed and the given steps,
        then "Exit"; returns the report."""
        report = app.run(steps=("browse",) + steps, finish="exit", timeout=120, **kwargs)
        self.assertEqual("found", report.get("dialog"))
        self.assertEqual("1", report.get("finished"), report)
        self.assertFalse([key for key in report if key.endswith(".failed")], report)
        return report

    def chosen_folder(self, app, name):
        folder = app.file(name)
        os.makedirs(folder, exist_ok=True)
        return folder


class BrowseTest(DialogCase):
    def test_chosen_folder_is_remembered_under_the_key_read_at_start(self):
        app = AppFolder("browse-remember")
        chosen = self.chosen_folder(app, "Chosen PDFs")
        report = self.browse(app, "saveas:" + windows_path(os.path.join(chosen, "Invoice 12.pdf")),
                             cmdline='"-sOutputFile=Invoice 12"')
        self.assertEqual(windows_path(app.path) + "\\Invoice 12.pdf", report["save_as"])
        self.assertEqual("Invoice 12.pdf", report["step2.saveas_name"], "the proposed name")
        self.assertEqual(windows_path(os.path.join(chosen, "Invoice 12.pdf")),
                         report["step2.save_as"])
        self.assertEqual(windows_path(chosen), wine_reg_value(MACHINE_KEY, "DefaultDir"))
        self.assertIsNone(wine_reg_value(USER_KEY, "DefaultDir"))
        self.assertEqual([], report["messageboxs"])

        report = app.run(finish="exit", timeout=60)
        self.assertEqual(windows_path(chosen) + "\\out.pdf", report["save_as"],
                         "the next start proposes the chosen folder")

    def test_a_name_in_any_script_goes_through_the_save_as_dialog(self):
        """The proposed name goes into the dialog, the chosen path comes back
        into "Save as:", and the file it names is found for the overwrite
        question."""
        app = AppFolder("browse-any-script")
        folder = self.chosen_folder(app, "Ελληνικά 日本語 العربية")
        existing = os.path.join(folder, "αρχείο 😀.pdf")
        with open(existing, "wb") as f:
            f.write(b"%PDF-1.4 the user's earlier file\n")
        report = self.browse(app, "saveas:" + windows_path(existing), "answer:yes",
                             cmdline='"-sOutputFile=報告 😀"')
        self.assertEqual(windows_path(app.path) + "\\報告 😀.pdf", report["save_as"])
        self.assertEqual("報告 😀.pdf", report["step2.saveas_name"])
        self.assertEqual(overwrite_question(windows_path(existing)), report.get("step3.question"))
        self.assertEqual(windows_path(existing), report["step3.save_as"])

    def test_cancel_changes_nothing(self):
        app = AppFolder("browse-cancel")
        wine_reg("add", MACHINE_KEY, "/v", "DefaultDir", "/d", "C:\\windows", "/f")
        report = self.browse(app, "saveas-cancel")
        self.assertEqual("C:\\windows\\out.pdf", report["save_as"])
        self.assertEqual("C:\\windows\\out.pdf", report["step2.save_as"])
        self.assertEqual("C:\\windows", wine_reg_value(MACHINE_KEY, "DefaultDir"))
        self.assertEqual([], report["messageboxs"])
        self.assertNotIn("step2.question", report)

    def test_save_as_dialog_opens_on_the_remembered_folder(self):
        app = AppFolder("browse-initial-folder")
        # A name of its own each run: the Save As dialog also opens on the
        # folder it last saved to, which must not be this one.
        remembered = self.chosen_folder(app, f"remembered {time.time_ns()}")
        wine_reg("add", MACHINE_KEY, "/v", "DefaultDir", "/d", windows_path(remembered), "/f")
        report = self.browse(app, "saveas:typed.pdf")
        self.assertEqual(windows_path(os.path.join(remembered, "typed.pdf")),
                         report["step2.save_as"], "a bare name lands in the remembered folder")

    def test_user_key_serves_where_the_machine_key_cannot_be_opened(self):
        app = AppFolder("browse-user-key")
        chosen = self.chosen_folder(app, "mine")
        report = self.browse(app, "saveas:" + windows_path(os.path.join(chosen, "a.pdf")),
                             locked_roots=["HKLM"])
        self.assertEqual(windows_path(app.path) + "\\out.pdf", report["save_as"],
                         "the executable's folder, never a lone backslash")
        self.assertEqual(windows_path(chosen), wine_reg_value(USER_KEY, "DefaultDir"))
        self.assertIsNone(wine_reg_value(MACHINE_KEY, "DefaultDir"))

        report = app.run(finish="exit", timeout=60, locked_roots=["HKLM"])
        self.assertEqual(windows_path(chosen) + "\\out.pdf", report["save_as"])

        report = app.run(finish="exit", timeout=60, locked_roots=["HKLM", "HKCU"])
        self.assertEqual(windows_path(app.path) + "\\out.pdf", report["save_as"],
                         "neither key opens: the executable's folder")

    def test_remembered_folder_with_a_full_or_relative_proposed_name(self):
        app = AppFolder("browse-proposal")
        wine_reg("add", MACHINE_KEY, "/v", "DefaultDir", "/t", "REG_EXPAND_SZ",
                 "/d", "%ORV_PDF_HOME%\\PDF", "/f")
        cases = [
            ('"-sOutputFile=Invoice 12"', "D:\\Users\\ann\\PDF\\Invoice 12.pdf"),
            ('"-sOutputFile=C:\\My Docs\\a.pdf"', "C:\\My Docs\\a.pdf"),
            ("-sOutputFile=\\\\server\\share\\b", "\\\\server\\share\\b.pdf"),
        ]
        for cmdline, expected in cases:
            with self.subTest(cmdline=cmdline):
                report = app.run(cmdline=cmdline, finish="exit", timeout=60,
                                 env=[("ORV_PDF_HOME", "D:\\Users\\ann")])
                self.assertEqual(expected, report["save_as"])
                self.assertNotIn("error:", report["output"], "privilege messages")


class OverwriteQuestionTest(DialogCase):
    def existing_file(self, app):
        folder = self.chosen_folder(app, "out")
        path = os.path.join(folder, "old.pdf")
        with open(path, "wb") as f:
            f.write(b"%PDF-1.4 the user's earlier file\n")
        return path

    def test_yes_then_exit_keeps_the_existing_file(self):
        app = AppFolder("overwrite-yes")
        existing = self.existing_file(app)
        report = self.browse(app, "saveas:" + windows_path(existing), "answer:yes")
        self.assertEqual(overwrite_question(windows_path(existing)), report["step3.question"])
        self.assertEqual("&Replace &Append &Prepend Cancel", report["step3.question_buttons"])
        self.assertEqual("0", report["step3.question_icon"])
        self.assertEqual(windows_path(existing), report["step3.save_as"])
        with open(existing, "rb") as f:
            self.assertEqual(b"%PDF-1.4 the user's earlier file\n", f.read())

    def test_no_asks_again_and_cancel_then_keeps_the_earlier_path(self):
        app = AppFolder("overwrite-no")
        existing = self.existing_file(app)
        earlier = windows_path(app.path) + "\\out.pdf"
        report = self.browse(app, "saveas:" + windows_path(existing), "answer:no",
                             "saveas-cancel")
        self.assertEqual(overwrite_question(windows_path(existing)), report["step3.question"])
        self.assertEqual(earlier, report["step3.save_as"], "the refused path is taken back")
        self.assertIn("step4.saveas_name", report, "the Save As dialog opened again")
        self.assertEqual(earlier, report["step4.save_as"])
        self.assertTrue(os.path.exists(existing))

    def test_no_then_a_new_file_takes_the_new_file(self):
        app = AppFolder("overwrite-no-new")
        existing = self.existing_file(app)
        # Typed without its extension: the Save As dialog adds ".pdf", so the
        # overwrite question looks at the file the conversion will write.
        fresh = windows_path(os.path.join(os.path.dirname(existing), "new"))
        report = self.browse(app, "saveas:" + windows_path(existing), "answer:no",
                             "saveas:" + fresh)
        self.assertEqual(fresh + ".pdf", report["step4.save_as"])
        self.assertNotIn("step4.question", report)
        self.assertEqual(windows_path(os.path.dirname(existing)),
                         wine_reg_value(MACHINE_KEY, "DefaultDir"))


class WebPageTest(DialogCase):
    """The banner and the About box's link open the help page beside the
    executable (the README as HTML; the product has no web site): the
    program registered for .html files is, for the test, one that records
    its command line."""

    def setUp(self):
        super().setUp()
        browser = wine_reg_value(WEB_HANDLER_KEY)
        if wine_reg_value(HTML_EXTENSION_KEY) is None:
            wine_reg("add", HTML_EXTENSION_KEY, "/ve", "/d", "htmlfile", "/f")
            self.addCleanup(wine_reg, "delete", HTML_EXTENSION_KEY, "/f")
        self.app = AppFolder("web-page")
        shutil.copy(os.path.join(BUILD_DIR, "app", HELP_PAGE), self.app.file(HELP_PAGE))
        recorder = self.app.file("browser.exe")
        shutil.copy(RECORDER, recorder)
        wine_reg("add", WEB_HANDLER_KEY, "/ve", "/d", f'"{windows_path(recorder)}" "%1"', "/f")
        if browser is not None:
            self.addCleanup(wine_reg, "add", WEB_HANDLER_KEY, "/ve", "/d", browser, "/f")
        self.record = self.app.file("opened.txt")

    def opened(self, step):
        report = self.app.run(steps=[step], finish="exit", timeout=120,
                              env=[("ORV_SHELL_RECORD", windows_path(self.record))])
        self.assertNotIn("step1.failed", report)
        # The recorder writes its line after making the file.
        text = ""
        for _ in range(100):
            if os.path.exists(self.record):
                with open(self.record, "rb") as f:
                    text = f.read().decode("latin-1")
                if text.endswith("\n"):
                    break
            time.sleep(0.3)
        if os.path.exists(self.record):
            os.remove(self.record)
        return text

    def test_banner_and_about_link_open_the_help_page(self):
        for step in ("click-banner", "about:link"):
            with self.subTest(step=step):
                self.assertIn(f'"{windows_path(self.app.file(HELP_PAGE))}"', self.opened(step))


class DialogLookTest(DialogCase):
    def test_about_box_opens_from_the_system_menu_with_its_link(self):
        app = AppFolder("about")
        picture = app.file("about.bmp")
        report = app.run(steps=["about:" + windows_path(picture)], finish="exit", timeout=120)
        self.assertNotIn("step1.failed", report)
        self.assertEqual("SysLink", report["step1.about_link_class"])
        self.assertEqual("<a>For more information: the help page orvpdf-help.html</a>",
                         report["step1.about_link_text"])
        self.assertEqual("1", report["step1.about_link_visible"])
        self.assertIn("Freeware ORV PDF Creator, Version 4.0", report["step1.about_text"])
        self.assertEqual("1", report.get("finished"))
        # Read from the main dialog after the About box has gone; the exit
        # code is 0 however the dialog ends, so it cannot tell.
        self.assertEqual(report["save_as"], report["step1.save_as"],
                         "OK leaves the main dialog open")
        # Kept as about.png for a person to look at.
        subprocess.run(["convert", picture, app.file("about.png")], check=True, timeout=60)

    def test_tab_moves_through_the_controls_in_template_order(self):
        # The checked radio button is a tab stop of its own (the system gives
        # the style to whichever button of the group is checked); the tab
        # strip (1007) follows "Browse" as in the template, the profile's
        # drop-down (1050), "New..." (1051) and "Saving..." (1054) come
        # before "Save as" ("Rename..." and "Delete" are off for "Default"),
        # and "EMail to" is
        # the template's last control, so it comes after the strip. The
        # Optimization page follows the dialog's own controls: its checked
        # preset (1016) and colour model (1014), then its font box (1022) and
        # its PDF/A drop-down (1031).
        app = AppFolder("tab-order")
        report = app.run(steps=["tab:10"], finish="exit", timeout=120)
        self.assertEqual("1 2 1002 1050 1051 1054 1005 1006 1007 1016 1014",
                         report["step1.focus_order"])

        app.write_settings("[option]\npost action=email to\n")
        report = app.run(steps=["tab:10"], finish="exit", timeout=120)
        self.assertEqual("1 2 1050 1051 1054 1005 1006 1007 1004 1016 1014",
                         report["step1.focus_order"])

    def test_screenshot_of_the_whole_dialog(self):
        """Kept as look/dialog.png below the test's folder, for a person to look at."""
        app = AppFolder("look")
        picture = app.file("dialog.bmp")
        report = app.run(cmdline="-sOutputFile=sample",
                         steps=["screenshot:" + windows_path(picture)], finish="exit",
                         timeout=120)
        width, height = (int(n) for n in report["step1.screenshot"].split("x"))
        self.assertGreater(width, 481, "wider than the banner")
        self.assertGreater(height, 294)
        png = app.file("dialog.png")
        subprocess.run(["convert", picture, png], check=True, timeout=60)
        # The banner (bitmap 132, 481 x 35 pixels) fills the top-left corner
        # of the client area with its blue; beside it the dialog is plain.
        red, green, blue = pixel(png, 450, 30)
        self.assertGreater(blue, red + 50, "banner blue")
        red, green, blue = pixel(png, 550, 40)
        self.assertLess(abs(blue - red), 20, "no banner beyond its width")


def pixel(png, x, y):
    """The (red, green, blue) of one pixel of a picture."""
    text = subprocess.run(["convert", png, "-crop", f"1x1+{x}+{y}", "txt:-"], check=True,
                          capture_output=True, timeout=60).stdout.decode()
    values = text.splitlines()[1].split("(", 1)[1].split(")", 1)[0]
    return tuple(int(float(v)) for v in values.split(",")[:3])
