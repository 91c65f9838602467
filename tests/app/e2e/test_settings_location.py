"""setting.ini and orvpdf.log of a copy a user cannot write to (Program
Files on Windows) live in the user's own folders: the settings in
%APPDATA%\\ORV PDF (seeded from the ones beside the executable), the log
in %LOCALAPPDATA%\\ORV PDF. Wine lets every user write everywhere, so the
refusal comes through the seam ORVPDF_TEST_UNWRITABLE_FOLDER, which makes
the application's probe answer as Windows would.

A copy the installer's record names keeps its settings in the user's
folder even where it could write its own, proposes the user's Documents
folder while none is remembered and remembers the user's choice in their
own branch of the registry."""
import os
import shutil
import subprocess

from harness import (AppFolder, AppTestCase, REAL_ENGINE, SOURCE_DIR, TEST_DIR, WINE64, ini_value,
                     windows_path, wine_reg, wine_reg_value)

SAMPLE = os.path.join(SOURCE_DIR, "examples", "sample.ps")
# Written by the installer: its default value names the installed folder.
PUBLISHER_KEY = r"HKLM\Software\ORV"
INSTALL_KEY = PUBLISHER_KEY + r"\ORV PDF Creator"
MACHINE_FOLDER_KEY = r"HKLM\Software\ORV PDF\Settings"
USER_FOLDER_KEY = r"HKCU\Software\ORV PDF\Settings"
# Where a user's known folders are; "Personal" is FOLDERID_Documents. The
# system copies what it finds there into the older "Shell Folders" key,
# which is put back as well.
EXPLORER_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer"
SHELL_FOLDERS_KEY = EXPLORER_KEY + r"\User Shell Folders"
SHELL_FOLDERS_COPY_KEY = EXPLORER_KEY + r"\Shell Folders"


def wine_key_exists(key):
    env = dict(os.environ, WINEDEBUG="-all")
    # Output to nowhere, never a pipe: a Wine server this call starts would
    # hold it open.
    return subprocess.run([WINE64, "reg", "query", key], env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          timeout=120).returncode == 0


def set_or_restore(key, name, value, kind="REG_SZ"):
    """Sets a value (the key's default one when name is None) or, for
    value None, deletes it."""
    which = ["/ve"] if name is None else ["/v", name]
    if value is None:
        if wine_reg_value(key, name) is not None:
            wine_reg("delete", key, *which, "/f")
    else:
        wine_reg("add", key, *which, "/t", kind, "/d", value, "/f")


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


class InstalledCopyTest(AppTestCase):
    """The install record names this case's copy, as the installer names the
    folder it installed into. The user's Documents folder is moved to one of
    the case's own for the run, as a user may move it: the proposal must
    follow it, not guess its usual place."""

    def setUp(self):
        self.app = AppFolder("installed-copy", engine=REAL_ENGINE)
        self.shipped = "[option]\npost action=do nothing\n"
        self.app.write_settings(self.shipped)
        self.roaming = os.path.join(TEST_DIR, "installed-roaming")
        self.local = os.path.join(TEST_DIR, "installed-local")
        self.documents = os.path.join(TEST_DIR, "installed-documents")
        self.machine_folder = os.path.join(TEST_DIR, "machine-folder")
        for folder in (self.roaming, self.local, self.documents, self.machine_folder):
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
        self.env = [("APPDATA", windows_path(self.roaming)),
                    ("LOCALAPPDATA", windows_path(self.local))]
        self.record_install(windows_path(self.app.path))
        self.restore_afterwards(SHELL_FOLDERS_COPY_KEY, "Personal")
        self.remember(SHELL_FOLDERS_KEY, "Personal", windows_path(self.documents), "REG_EXPAND_SZ")
        # What a portable copy of this machine remembered: an installed one
        # never proposes it, nor writes there.
        self.remember(MACHINE_FOLDER_KEY, "DefaultDir", windows_path(self.machine_folder))
        self.remember(USER_FOLDER_KEY, "DefaultDir", None)

    def restore_afterwards(self, key, name, kind="REG_SZ"):
        self.addCleanup(set_or_restore, key, name, wine_reg_value(key, name), kind)

    def remember(self, key, name, value, kind="REG_SZ"):
        """Sets the value for this case; the one before comes back after it
        (the registry's own Documents entry is an expandable one)."""
        self.restore_afterwards(key, name, kind)
        set_or_restore(key, name, value, kind)

    def record_install(self, folder):
        """Records `folder` as the installer does. Afterwards the registry
        is as before: an installation's record back, or no key left where
        there was none (an empty one would still read as a record to an
        uninstall check)."""
        if wine_key_exists(INSTALL_KEY):
            self.addCleanup(set_or_restore, INSTALL_KEY, None, wine_reg_value(INSTALL_KEY))
        elif wine_key_exists(PUBLISHER_KEY):
            self.addCleanup(wine_reg, "delete", INSTALL_KEY, "/f")
        else:
            self.addCleanup(wine_reg, "delete", PUBLISHER_KEY, "/f")
        set_or_restore(INSTALL_KEY, None, folder)

    def users_settings(self):
        with open(os.path.join(self.roaming, "ORV PDF", "setting.ini"), "rb") as f:
            return f.read().decode("latin-1")

    def test_dialog_proposes_documents_and_keeps_the_users_choices_as_theirs(self):
        chosen = os.path.join(TEST_DIR, "installed-chosen")
        os.makedirs(chosen, exist_ok=True)
        # "Open folder" clicked, then "Browse" to a folder of the user's.
        report = self.app.run(cmdline="-sOutputFile=letter", clicks=[1003],
                              steps=("browse", "saveas:" + windows_path(os.path.join(chosen, "letter.pdf"))),
                              finish="exit", timeout=120, env=self.env)
        self.assertEqual("found", report.get("dialog"))
        self.assertEqual(windows_path(self.documents) + "\\letter.pdf", report["save_as"])
        self.assertEqual(windows_path(os.path.join(chosen, "letter.pdf")), report["step2.save_as"])
        self.assertEqual(windows_path(chosen), wine_reg_value(USER_FOLDER_KEY, "DefaultDir"))
        self.assertEqual(windows_path(self.machine_folder), wine_reg_value(MACHINE_FOLDER_KEY, "DefaultDir"))
        self.assertEqual("open folder", ini_value(self.users_settings(), "option", "post action"))
        self.assertEqual(self.shipped.replace("\n", "\r\n"), self.app.settings_text(),
                         "the shipped settings stay as installed")

        report = self.app.run(finish="exit", timeout=60, env=self.env)
        self.assertEqual(windows_path(chosen) + "\\out.pdf", report["save_as"],
                         "the next start proposes the user's own choice")

    def test_silent_run_writes_into_documents_with_the_shipped_settings(self):
        report = self.app.run(cmdline="/silent -sOutputFile=located", stdin=("file", SAMPLE),
                              watch_windows=True, timeout=300, env=self.env)
        self.assertEqual("0", report.get("exit_code"), report["output"])
        self.assertTrue(os.path.getsize(os.path.join(self.documents, "located.pdf")) > 0)
        self.assertEqual("do nothing", ini_value(self.users_settings(), "option", "post action"))
        # The log keeps its own rule: beside the executable where that can
        # be written (under Wine, always).
        with open(self.app.file("orvpdf.log"), "rb") as f:
            self.assertIn("located.pdf\tok", f.read().decode("latin-1"))

    def test_a_record_of_another_folder_leaves_this_copy_portable(self):
        other = os.path.join(TEST_DIR, "installed-elsewhere")
        os.makedirs(other, exist_ok=True)
        set_or_restore(INSTALL_KEY, None, windows_path(other))
        report = self.app.run(clicks=[1003], finish="exit", timeout=120, env=self.env)
        self.assertEqual(windows_path(self.machine_folder) + "\\out.pdf", report["save_as"])
        self.assertEqual("open folder", ini_value(self.app.settings_text(), "option", "post action"))
        self.assertFalse(os.path.exists(os.path.join(self.roaming, "ORV PDF")))
