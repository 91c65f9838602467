"""Archive and protect: 256-bit AES encryption written by libqpdf after the
engine, through the real dialog and in silent mode, read back with Linux's
qpdf and poppler."""
import json
import os
import re
import subprocess

from harness import AppFolder, AppTestCase, FAKE_ENGINE, REAL_ENGINE, ini_value, tool, windows_path

COLOUR_JOB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "colour_job.ps")
START, SAVE_AS, DO_NOTHING = 1, 1005, 1001
SECURITY = 2
KEY_AES256 = 1003
APP_FILES = {"orvpdf.exe", "orvpdf.dll", "tmp", "report.txt", "output.txt", "setting.ini",
             "orvpdf.log"}
# A Latin-1 owner password, stored in setting.ini as its CP1252 bytes. A
# Greek one would need the settings file to hold text outside the ANSI code
# page, which it cannot yet.
OWNER = "P\u00e4ssw\u00f6rd"
USER = "user pw"
# Extraction for accessibility (512): libqpdf always allows it from
# revision 3 on.
ACCESSIBILITY = 512
PERMISSION_MASK = 0xF3C


def aes_settings(permissions, key_length="128", encryption="aes256"):
    return (f'[command]\n-sOwnerPassword="{OWNER}"\n-sUserPassword="{USER}"\n'
            f"-dPermissions={permissions}\n-dKeyLength={key_length}\n-dEncryptionR=3\n"
            f"[option]\nset password=true\npost action=do nothing\n"
            + (f"encryption={encryption}\n" if encryption else ""))


def encryption_of(path, password):
    return json.loads(tool("qpdf", "--json", "--json-key=encrypt", "--password=" + password,
                           path))["encrypt"]


class Aes256Test(AppTestCase):
    def assert_aes256(self, output, permissions):
        shown = tool("qpdf", "--show-encryption", "--password=" + USER, output)
        self.assertIn("R = 6", shown)
        self.assertRegex(shown, r"stream encryption method: AESv3")
        p = int(re.search(r"^P = (-?\d+)", shown, re.M).group(1))
        self.assertEqual(permissions | ACCESSIBILITY, p & PERMISSION_MASK, shown)
        self.assertTrue(encryption_of(output, OWNER)["ownerpasswordmatched"])
        text = subprocess.run(["pdftotext", "-upw", USER, output, "-"], capture_output=True,
                              timeout=120)
        self.assertEqual(0, text.returncode, text.stderr)
        refused = subprocess.run(["pdftotext", output, "-"], capture_output=True, timeout=120)
        self.assertNotEqual(0, refused.returncode)
        self.assertIn(b"Incorrect password", refused.stderr)

    def assert_nothing_left(self, app, expected):
        self.assertEqual(sorted(expected), sorted(n for n in os.listdir(app.path)
                                                  if n not in APP_FILES),
                         "no intermediate file beside the PDF")
        self.assertEqual([], os.listdir(app.file("tmp")), "nothing left in %TEMP%")

    def test_dialog_encrypts_with_revision_6_and_the_chosen_permissions(self):
        # 2052 chooses the level by clicking it on the page, from a file an
        # older copy left at 40-bit RC4; the others are stored.
        for permissions in (0, 2052, 3900):
            with self.subTest(permissions=permissions):
                name = f"aes-{permissions}"
                app = AppFolder(name, engine=REAL_ENGINE)
                clicked = permissions == 2052
                app.write_settings(aes_settings(permissions, key_length="40", encryption=None)
                                   if clicked else aes_settings(permissions))
                output = app.file(name + ".pdf")
                steps = (["page:2", f"click:{SECURITY}:{KEY_AES256}"] if clicked else []) + \
                    [f"click:main:{START}"]
                report = app.run(stdin=("file", COLOUR_JOB), texts=[(SAVE_AS, windows_path(output))],
                                 clicks=[DO_NOTHING], steps=steps, finish="exit", timeout=240)
                self.assertEqual([], report["messageboxs"])
                settings = app.settings_text()
                self.assertEqual("aes256", ini_value(settings, "option", "encryption"))
                self.assertEqual("128", ini_value(settings, "command", "-dKeyLength"))
                self.assert_aes256(output, permissions)
                self.assert_nothing_left(app, [name + ".pdf"])

    def test_silent_mode_uses_the_stored_level(self):
        app = AppFolder("aes-silent", engine=REAL_ENGINE)
        app.write_settings(aes_settings(2052))
        output = app.file("silent.pdf")
        report = app.run(cmdline="/silent -sOutputFile=" + windows_path(output),
                         stdin=("file", COLOUR_JOB), watch_windows=True, timeout=300)
        self.assertEqual("1", report.get("finished"), report)
        self.assertEqual("0", report.get("exit_code"), report)
        self.assert_aes256(output, 2052)
        self.assert_nothing_left(app, ["silent.pdf"])

    def test_an_older_copys_rc4_choice_is_obeyed(self):
        # The key an older copy does not know is still there, but the key
        # length it wrote says it chose 40-bit RC4 since.
        app = AppFolder("aes-older-copy", engine=REAL_ENGINE)
        app.write_settings(aes_settings(0, key_length="40"))
        output = app.file("older.pdf")
        app.run(stdin=("file", COLOUR_JOB), texts=[(SAVE_AS, windows_path(output))],
                clicks=[DO_NOTHING], steps=[f"click:main:{START}"], finish="exit", timeout=240)
        parameters = encryption_of(output, USER)["parameters"]
        self.assertEqual({"R": 3, "bits": 40, "method": "RC4"},
                         {k: parameters[k] for k in ("R", "bits", "method")})

    def test_a_pdf_that_cannot_be_encrypted_is_reported_and_deleted(self):
        # The stand-in engine writes a file that is no PDF: libqpdf refuses
        # it, the dialog says so, and the unencrypted file is gone.
        app = AppFolder("aes-refused", engine=FAKE_ENGINE)
        app.write_settings(aes_settings(0))
        output = app.file("refused.pdf")
        report = app.run(stdin=("file", COLOUR_JOB), texts=[(SAVE_AS, windows_path(output))],
                         clicks=[DO_NOTHING], env=[("FAKE_GS_WRITE_OUTPUT", "1")],
                         finish="start", exit_after_box=True, timeout=240)
        self.assertEqual(1, len(report["messageboxs"]), report)
        self.assertIn("could not be created", report["messageboxs"][0])
        self.assertEqual("1", report.get("exited_after_box"), report)
        self.assert_nothing_left(app, [])
