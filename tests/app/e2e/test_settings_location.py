"""setting.ini and orvpdf.log of an installed copy a user cannot write to
(Program Files on Windows) live in the user's own folders: the settings in
%APPDATA%\\ORV PDF (seeded from the ones beside the executable), the log
in %LOCALAPPDATA%\\ORV PDF. Wine lets every user write everywhere, so the
refusal comes through the seam ORVPDF_TEST_UNWRITABLE_FOLDER, which makes
the application's probe answer as Windows would."""
import os
import shutil

from harness import AppFolder, AppTestCase, REAL_ENGINE, SOURCE_DIR, TEST_DIR, ini_value, windows_path

SAMPLE = os.path.join(SOURCE_DIR, "examples", "sample.ps")


class SettingsLocationTest(AppTestCase):
    def setUp(self):
        self.app = AppFolder("read-only-copy", engine=REAL_ENGINE)
        self.app.write_settings("[option]\npost action=do nothing\n")
        self.roaming = os.path.join(TEST_DIR, "roaming")
        self.local = os.path.join(TEST_DIR, "local")
        for folder in (self.roaming, self.local):
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
        self.env = [("ORVPDF_TEST_UNWRITABLE_FOLDER", windows_path(self.app.path)),
                    ("APPDATA", windows_path(self.roaming)),
                    ("LOCALAPPDATA", windows_path(self.local))]

    def users_settings(self):
        with open(os.path.join(self.roaming, "ORV PDF", "setting.ini"), "rb") as f:
            return f.read().decode("latin-1")

    def test_silent_run_logs_in_the_users_folder_with_the_shipped_settings(self):
        report = self.app.run(cmdline="/silent -sOutputFile=located", stdin=("file", SAMPLE),
                              watch_windows=True, timeout=300, env=self.env)
        self.assertEqual("0", report.get("exit_code"), report["output"])
        with open(os.path.join(self.local, "ORV PDF", "orvpdf.log"), "rb") as f:
            self.assertIn("located.pdf\tok", f.read().decode("latin-1"))
        self.assertFalse(os.path.exists(self.app.file("orvpdf.log")))
        self.assertEqual("do nothing", ini_value(self.users_settings(), "option", "post action"))

    def test_a_choice_in_the_dialog_goes_to_the_users_settings_only(self):
        shipped = self.app.settings_text()
        self.app.run(clicks=[1003], finish="exit", timeout=120, env=self.env)
        self.assertEqual("open folder", ini_value(self.users_settings(), "option", "post action"))
        self.assertEqual(shipped, self.app.settings_text())
