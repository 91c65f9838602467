"""Profiles: named option files beside setting.ini, chosen in the dialog or
with /profile, and a profile that saves automatically without the dialog.
Everything is checked from outside: the files the dialog leaves, the
controls read back, the PDFs (names, pages, PDF/A by PDFBox Preflight) and
the log."""
import getpass
import os
import subprocess
import time

import shutil

from harness import (AppFolder, AppTestCase, BUILD_DIR, DIALOG_TITLE, REAL_ENGINE, SOURCE_DIR, pdf_info,
                     register_pdf_viewer, windows_path)
from large_job import write_large_job
from test_archive import PREFLIGHT_CLASS_PATH

SAMPLE = os.path.join(SOURCE_DIR, "examples", "sample.ps")
START, SAVE_AS = 1, 1005
DO_NOTHING, OPEN = 1001, 1002
PROFILE, NEW, RENAME, DELETE, SAVING = 1050, 1051, 1052, 1053, 1054
NAME_EDIT = 1061
AUTO_SAVE, SAVE_FOLDER, NAME_TEMPLATE = 1065, 1066, 1067
PRESET_SCREEN, PRESET_EBOOK, PRESET_PRINTER = 1016, 1017, 1018
AUTHOR = 1011
GREEK = "\u0391\u03c1\u03c7\u03b5\u03af\u03bf"  # "Archive" in Greek

OLDER_SETTINGS = ("[command]\r\n-dPDFSETTINGS=/printer\r\n[option]\r\npost action=open\r\n"
                  "[description]\r\n/Author=Default Author\r\n").encode("cp1252")


def ini_text(path):
    with open(path, "rb") as f:
        data = f.read()
    return data[2:].decode("utf-16-le") if data.startswith(b"\xff\xfe") else data.decode("cp1252")


def steps_of(report, key):
    """The values recorded under `key` by the steps, by step number."""
    found = {}
    for name, value in report.items():
        number, _, rest = name.partition(".")
        if rest == key and number.startswith("step"):
            found[int(number[4:])] = value
    return found


def preflight(path):
    return subprocess.run(["java", "-cp", PREFLIGHT_CLASS_PATH,
                           "org.apache.pdfbox.preflight.Validator_A1b", path],
                          capture_output=True, timeout=300)


def today_or_just_before(before):
    """The dates a run that started at `before` may have stamped."""
    return {time.strftime("%Y-%m-%d", time.localtime(before)), time.strftime("%Y-%m-%d")}


class ProfilesInTheDialogTest(AppTestCase):
    def test_switch_change_new_and_saving_options(self):
        """The dialog starts on the profile shown last; choosing "Default"
        shows its values on every page; a change goes to the shown profile's
        file only; "New..." copies the shown profile under a Greek name;
        "Saving..." refuses an unknown token and stores the templates;
        setting.ini stays byte for byte what an older copy wrote."""
        app = AppFolder("dialog", engine=REAL_ENGINE)
        with open(app.file("setting.ini"), "wb") as f:
            f.write(OLDER_SETTINGS)
        app.write_settings("[command]\n-dPDFSETTINGS=/screen\n[option]\npost action=do nothing\n"
                           "[description]\n/Author=Mail Author\n", profile="Mail")
        with open(app.file("profiles", "last profile.txt"), "wb") as f:
            f.write(b"Mail")
        picture = app.file("dropdown.bmp")
        steps = [
            f"state:main:{PROFILE}",          # 1: Mail shown
            f"state:0:{PRESET_SCREEN}",       # 2
            f"state:main:{DO_NOTHING}",       # 3
            f"state:1:{AUTHOR}",              # 4
            f"select:main:{PROFILE}:0",       # 5: Default
            f"state:0:{PRESET_PRINTER}",      # 6
            f"state:main:{OPEN}",             # 7
            f"state:1:{AUTHOR}",              # 8
            f"state:main:{RENAME}",           # 9: off for Default
            f"select:main:{PROFILE}:1",       # 10: Mail again
            f"click:0:{PRESET_EBOOK}",        # 11: into Mail.ini
            f"click:main:{NEW}",              # 12
            f"fill:Profile:{NAME_EDIT}:{GREEK}",
            "press:Profile:1",                # 14
            f"state:main:{PROFILE}",          # 15: the new one shown
            f"state:0:{PRESET_EBOOK}",        # 16: a copy of Mail
            f"click:main:{SAVING}",           # 17
            f"press:Saving:{AUTO_SAVE}",
            f"fill:Saving:{SAVE_FOLDER}:C:\\Archive\\<User>",
            f"fill:Saving:{NAME_TEMPLATE}:<Foo>_<Title>",
            "press:Saving:1",                 # 21: refused with a note
            f"fill:Saving:{NAME_TEMPLATE}:<DateTime:yyyy-MM-dd>_<Title>_<Counter:3>",
            "press:Saving:1",                 # 23
            f"click:main:{PROFILE}",          # 24: the list dropped down
            "screenshot:" + windows_path(picture),
            "key:escape",
        ]
        report = app.run(stdin=("file", SAMPLE), steps=steps, finish="exit", timeout=240)
        self.assertEqual("found", report.get("dialog"), report)
        states = steps_of(report, "state")
        self.assertEqual("Mail", states[1].split("|")[0])
        self.assertEqual("1", states[2].split("|")[1], "Mail's preset")
        self.assertEqual("1", states[3].split("|")[1], "Mail's action")
        self.assertEqual("Mail Author", states[4].split("|")[0])
        self.assertEqual("1", states[6].split("|")[1], "Default's preset")
        self.assertEqual("1", states[7].split("|")[1], "Default's action")
        self.assertEqual("Default Author", states[8].split("|")[0])
        self.assertEqual("0", states[9].split("|")[2], "Default is never renamed")
        self.assertEqual(GREEK, states[15].split("|")[0])
        self.assertEqual("1", states[16].split("|")[1])
        boxes = list(steps_of(report, "messagebox").values())
        self.assertEqual(1, len(boxes), report)
        self.assertIn("<Foo>", boxes[0])

        with open(app.file("setting.ini"), "rb") as f:
            self.assertEqual(OLDER_SETTINGS, f.read())
        mail = ini_text(app.file("profiles", "Mail.ini"))
        self.assertIn("-dPDFSETTINGS=/ebook", mail)
        self.assertNotIn("auto save", mail)
        greek = ini_text(app.file("profiles", GREEK + ".ini"))
        self.assertIn("-dPDFSETTINGS=/ebook", greek)
        self.assertIn("auto save=true", greek)
        self.assertIn("save folder=C:\\Archive\\<User>", greek)
        self.assertIn("name template=<DateTime:yyyy-MM-dd>_<Title>_<Counter:3>", greek)
        with open(app.file("profiles", "last profile.txt"), "rb") as f:
            self.assertEqual(GREEK, f.read().decode("utf-8"))

        self.assertTrue(os.path.exists(picture), report)
        png = app.file("dropdown.png")
        subprocess.run(["convert", picture, png], check=True, timeout=60)

    def test_unknown_profile_is_said_and_the_job_kept(self):
        app = AppFolder("unknown", engine=REAL_ENGINE)
        app.write_settings("[option]\npost action=do nothing\n")
        output = app.file("kept.pdf")
        report = app.run(cmdline="/profile Nope", stdin=("file", SAMPLE),
                         texts=[(SAVE_AS, windows_path(output))],
                         steps=["boxes:1", f"state:main:{PROFILE}", f"click:main:{START}"],
                         finish="exit", timeout=240)
        boxes = list(steps_of(report, "messagebox").values())
        self.assertEqual(1, len(boxes), report)
        self.assertIn('"Nope"', boxes[0])
        self.assertEqual("Default", steps_of(report, "state")[2].split("|")[0])
        self.assertEqual("1", pdf_info(output)["Pages"])

        silent = app.run(cmdline="/silent /profile Nope", stdin=("file", SAMPLE),
                         watch_windows=True, timeout=240)
        self.assertEqual("2", silent.get("exit_code"), silent)
        self.assertIn("Nope", silent["output"])
        self.assertEqual(["kept.pdf"], sorted(n for n in os.listdir(app.path) if n.endswith(".pdf")))


class AutoSaveTest(AppTestCase):
    def run_without_dialog(self, app, profile):
        report = app.run(cmdline=f'/profile "{profile}"' if profile else "", stdin=("file", SAMPLE),
                         watch_windows=True, timeout=300)
        self.assertEqual("1", report.get("finished"), report)
        self.assertEqual("0", report.get("exit_code"), report)
        self.assertFalse([w for w in report["windows"] if DIALOG_TITLE in w], report["windows"])
        return report

    def test_archive_profile_names_places_and_validates(self):
        """Two jobs of a PDF/A-1b profile that saves into <folder>\\<User>
        named <DateTime:yyyy-MM-dd>_<Title>_<Counter:3>: two PDFs with
        exactly those names, no dialog, both valid PDF/A-1b, a log line
        each; the folder is made on the way."""
        app = AppFolder("archive", engine=REAL_ENGINE)
        out = app.file("out")
        app.write_settings(f"[option]\nauto save=true\nsave folder={windows_path(out)}\\<User>\n"
                           "name template=<DateTime:yyyy-MM-dd>_<Title>_<Counter:3>\n"
                           "pdfa=1b\npost action=do nothing\n", profile="Archive")
        started = time.time()
        for _ in range(2):
            self.run_without_dialog(app, "Archive")
        user_folder = os.path.join(out, getpass.getuser())
        self.assertEqual([getpass.getuser()], os.listdir(out))
        names = sorted(os.listdir(user_folder))
        self.assertEqual(2, len(names), names)
        self.assertIn(names[0][:10], today_or_just_before(started))
        self.assertEqual(["_Quarterly report_001.pdf", "_Quarterly report_002.pdf"],
                         [name[10:] for name in names])
        for name in names:
            result = preflight(os.path.join(user_folder, name))
            self.assertEqual(0, result.returncode, result.stdout + result.stderr)
        with open(app.file("orvpdf.log"), "rb") as f:
            log = f.read().decode("cp1252")
        self.assertEqual(2, log.count('auto-save, profile "Archive"'), log)

    def test_never_overwrites_and_a_failure_opens_the_dialog(self):
        app = AppFolder("daily", engine=REAL_ENGINE)
        out = app.file("daily")
        app.write_settings(f"[option]\nauto save=true\nsave folder={windows_path(out)}\n"
                           "post action=do nothing\n", profile="Daily")
        os.makedirs(out)
        with open(os.path.join(out, "Quarterly report.pdf"), "wb") as f:
            f.write(b"earlier")
        self.run_without_dialog(app, "Daily")
        self.run_without_dialog(app, "Daily")
        self.assertEqual(["Quarterly report (2).pdf", "Quarterly report (3).pdf", "Quarterly report.pdf"],
                         sorted(os.listdir(out)))
        with open(os.path.join(out, "Quarterly report.pdf"), "rb") as f:
            self.assertEqual(b"earlier", f.read())

        # A level of the folder is a file: nothing can be saved there, and
        # the dialog opens with the job and says why.
        with open(app.file("blocked"), "wb") as f:
            f.write(b"a file, not a folder")
        app.write_settings(f"[option]\nauto save=true\nsave folder={windows_path(app.file('blocked'))}\\x\n"
                           "post action=do nothing\n", profile="Blocked")
        output = app.file("saved by hand.pdf")
        report = app.run(cmdline="/profile Blocked", stdin=("file", SAMPLE),
                         texts=[(SAVE_AS, windows_path(output))],
                         steps=["boxes:1", f"click:main:{START}"], finish="exit", timeout=300)
        self.assertEqual("found", report.get("dialog"), report)
        boxes = list(steps_of(report, "messagebox").values())
        self.assertEqual(1, len(boxes), report)
        self.assertIn("could not be saved automatically", boxes[0])
        self.assertEqual("1", pdf_info(output)["Pages"], "the job was not lost")

    def test_a_job_without_profile_is_the_main_printers(self):
        """Without /profile a job belongs to "Default": a profile that saves
        by itself, chosen last in the dialog, neither sends the next job past
        the dialog nor decides a silent run; "Default" saving by itself
        does."""
        app = AppFolder("unnamed", engine=REAL_ENGINE)
        app.write_settings("[option]\npost action=do nothing\n")
        app.write_settings(f"[option]\nauto save=true\nsave folder={windows_path(app.file('auto'))}\n"
                           "name template=auto-<Title>\npost action=do nothing\n", profile="Auto")
        with open(app.file("profiles", "last profile.txt"), "wb") as f:
            f.write(b"Auto")
        report = app.run(stdin=("file", SAMPLE), steps=[f"state:main:{PROFILE}"], finish="exit",
                         timeout=240)
        self.assertEqual("found", report.get("dialog"), report)
        self.assertEqual("Auto", steps_of(report, "state")[1].split("|")[0], "shown, not used to save")
        self.assertFalse(os.path.exists(app.file("auto")))

        silent = app.run(cmdline="/silent", stdin=("file", SAMPLE), watch_windows=True, timeout=240)
        self.assertEqual("0", silent.get("exit_code"), silent)
        self.assertTrue(os.path.exists(app.file("Quarterly report.pdf")), os.listdir(app.path))

        app.write_settings(f"[option]\nauto save=true\nsave folder={windows_path(app.file('main'))}\n"
                           "post action=do nothing\n")
        self.run_without_dialog(app, None)
        self.assertEqual(["Quarterly report.pdf"], os.listdir(app.file("main")))

    def test_a_long_job_shows_its_progress_and_the_action_runs(self):
        """Saving by itself, a long job still shows "Creating PDF", and the
        "Open" chosen for after creating opens the PDF (the program
        registered for .pdf files records what it was given)."""
        app = AppFolder("long", engine=REAL_ENGINE)
        recorder = app.file("viewer.exe")
        shutil.copy(os.path.join(BUILD_DIR, "tests", "docinfo", "command_recorder.exe"), recorder)
        register_pdf_viewer(self, recorder)
        app.write_settings(f"[option]\nauto save=true\nsave folder={windows_path(app.file('out'))}\n"
                           "post action=open\n", profile="Long")
        job = app.file("long.ps")
        write_large_job(job, 6000)  # long enough to outlast the half second before the window
        record = app.file("opened.txt")
        report = app.run(cmdline="/profile Long", stdin=("file", job), watch_windows=True, timeout=300,
                         env=[("ORV_SHELL_RECORD", windows_path(record))])
        self.assertEqual("0", report.get("exit_code"), report)
        self.assertTrue([w for w in report["windows"] if w.endswith("|Creating PDF")], report["windows"])
        self.assertFalse([w for w in report["windows"] if DIALOG_TITLE in w], report["windows"])
        pdf = app.file("out", "Long job.pdf")
        self.assertEqual("6000", pdf_info(pdf)["Pages"])
        # The viewer is started after the run and writes its line in its own
        # time: the file may be there before the line is.
        recorded = ""
        for _ in range(300):
            if os.path.exists(record):
                with open(record, "rb") as f:
                    recorded = f.read().decode("latin-1")
                if windows_path(pdf) in recorded:
                    break
            time.sleep(0.2)
        self.assertIn(windows_path(pdf), recorded)
