"""Archive and protect: 256-bit AES encryption written by libqpdf after the
engine, and PDF/A, through the real dialog and in silent mode, read back
with Linux's qpdf and poppler and, for PDF/A-1b, validated with Apache
PDFBox Preflight."""
import json
import os
import re
import subprocess

from harness import (AppFolder, AppTestCase, FAKE_ENGINE, REAL_ENGINE, ini_value, pdf_info, tool,
                     windows_path)

COLOUR_JOB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "colour_job.ps")
START, SAVE_AS, DO_NOTHING = 1, 1005, 1001
OPTIMIZATION, SECURITY = 0, 2
KEY_AES256, PDFA, PDFA_NOTE, SET_PASSWORD = 1003, 1031, 1032, 1009
APP_FILES = {"orvpdf.exe", "orvpdf.dll", "tmp", "report.txt", "output.txt", "setting.ini",
             "orvpdf.log"}
# A Greek owner password: setting.ini holds it as UTF-16, and revision 6
# takes it in UTF-8.
OWNER = "\u039a\u03c9\u03b4\u03b9\u03ba\u03cc\u03c2 \u00e4"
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


def boxes(report):
    """Every message box of a run: those answered during the steps and after."""
    during = sorted((int(k[4:].partition(".")[0]), v) for k, v in report.items()
                    if k.startswith("step") and k.endswith(".messagebox"))
    return [v for _, v in during] + report["messageboxs"]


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
                self.assertEqual([], boxes(report))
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


PREFLIGHT_CLASS_PATH = ":".join(
    "/usr/share/java/" + jar for jar in (
        "preflight.jar", "pdfbox2.jar", "fontbox2.jar", "xmpbox.jar", "commons-logging.jar",
        "javax.activation.jar", "jaxb-api.jar"))
# Latin-1, Greek, Japanese and a character beyond the Basic Multilingual
# Plane: the engine's XMP writer must say every one of them as Info does.
TITLE = "Caf\u00e9 report \u00bd \u0391\u03b8\u03ae\u03bd\u03b1 \u65e5\u672c \U0001F600"


def pdfa_job(folder):
    """The colour job (text, an RGB image) with a title in several scripts,
    in UTF-8 as drivers of other systems write it."""
    with open(COLOUR_JOB, "rb") as f:
        job = f.read().replace(b"%%Title: (Colour sample)", b"%%Title: " + TITLE.encode("utf-8"))
    path = os.path.join(folder, "job.ps")
    with open(path, "wb") as f:
        f.write(job)
    return path


def utf8(text):
    """Text the tools printed in UTF-8, which the harness reads as Latin-1."""
    return text.encode("latin-1").decode("utf-8")


def xmp_of(path):
    return tool("pdfinfo", "-meta", path)


class PdfaTest(AppTestCase):
    def convert(self, name, settings, steps=(), finish="exit"):
        app = AppFolder(name, engine=REAL_ENGINE)
        app.write_settings(settings)
        output = app.file(name + ".pdf")
        report = app.run(stdin=("file", pdfa_job(app.path)), texts=[(SAVE_AS, windows_path(output))],
                         clicks=[DO_NOTHING], steps=list(steps) + [f"click:main:{START}"],
                         finish=finish, timeout=300)
        return app, output, report

    def assert_structure(self, output, part):
        """What a PDF/A-Nb file must hold that Linux's tools can show: the
        XMP identification, an OutputIntent with a 3-component ICC profile,
        every font embedded, no encryption, a clean qpdf --check."""
        xmp = xmp_of(output)
        self.assertRegex(xmp, rf"pdfaid:part=['\"]{part}['\"]")
        self.assertRegex(xmp, r"pdfaid:conformance=['\"]B['\"]")
        objects = json.loads(tool("qpdf", "--json=2", "--json-key=qpdf", output))["qpdf"][1]
        dictionaries = {name: o.get("value", o.get("stream", {}).get("dict"))
                        for name, o in objects.items()}
        intents = [d for d in dictionaries.values()
                   if isinstance(d, dict) and d.get("/Type") == "/OutputIntent"]
        self.assertEqual(1, len(intents), intents)
        self.assertEqual("/GTS_PDFA1", intents[0]["/S"])
        self.assertEqual(3, dictionaries["obj:" + intents[0]["/DestOutputProfile"]]["/N"])
        fonts = tool("pdffonts", output).splitlines()[2:]
        self.assertTrue(fonts)
        self.assertTrue(all(line.split()[-5] == "yes" for line in fonts), fonts)
        self.assertEqual("File is not encrypted", tool("qpdf", "--show-encryption", output).strip())
        tool("qpdf", "--check", output)

    def preflight(self, output):
        return subprocess.run(["java", "-cp", PREFLIGHT_CLASS_PATH,
                               "org.apache.pdfbox.preflight.Validator_A1b", output],
                              capture_output=True, timeout=300)

    def test_each_level_through_the_dialog(self):
        """1b passes PDFBox Preflight; 2b and 3b, for which no validator is
        at hand, pass the structural checks. Chosen on the page for 1b,
        stored for the others; a stored password and the 256-bit level are
        kept in setting.ini but not used."""
        for part in (1, 2, 3):
            with self.subTest(part=part):
                name = f"pdfa-{part}b"
                settings = aes_settings(2052)
                chosen = part == 1
                if not chosen:
                    settings += f"pdfa={part}b\n"
                steps = ([f"select:{OPTIMIZATION}:{PDFA}:{part}"] if chosen else [])
                app, output, report = self.convert(name, settings, steps)
                stored = app.settings_text()
                self.assertEqual(f"{part}b", ini_value(stored, "option", "pdfa"))
                self.assertEqual(f'"{OWNER}"', ini_value(stored, "command", "-sOwnerPassword"))
                self.assert_structure(output, part)
                self.assertEqual([], boxes(report), "nothing left out")
                info = pdf_info(output, "-enc", "UTF-8")
                self.assertEqual("1.4" if part == 1 else "1.7", info["PDF version"])
                # The title reaches Info and XMP alike.
                self.assertEqual(TITLE, utf8(info["Title"]))
                xmp_title = re.search(r"<dc:title>.*?<rdf:li[^>]*>(.*?)</rdf:li>", xmp_of(output), re.S)
                self.assertEqual(TITLE, utf8(xmp_title.group(1)))
                self.assertEqual("no", info["Encrypted"])
                if part == 1:
                    result = self.preflight(output)
                    self.assertEqual(0, result.returncode, result.stdout)
                    self.assertIn(b"is a valid PDF/A-1b file", result.stdout)

    def test_what_the_engine_left_out_is_reported(self):
        """A job with an annotation PDF/A-1 does not allow: the engine
        leaves it out, and the dialog says so once the PDF is saved."""
        app = AppFolder("pdfa-report", engine=REAL_ENGINE)
        app.write_settings("[option]\npdfa=1b\npost action=do nothing\n")
        job = app.file("job.ps")
        with open(job, "wb") as f:
            f.write(b"%!PS-Adobe-3.0\n%%EndComments\n/Helvetica findfont 20 scalefont setfont "
                    b"72 700 moveto (Note) show\n"
                    b"[ /Rect [72 600 172 650] /Contents (A note) /Subtype /Text /ANN pdfmark\n"
                    b"showpage\n")
        output = app.file("report.pdf")
        report = app.run(stdin=("file", job), texts=[(SAVE_AS, windows_path(output))],
                         clicks=[DO_NOTHING], steps=[f"click:main:{START}"], finish="exit",
                         timeout=300)
        self.assertEqual(1, len(boxes(report)), report)
        box = boxes(report)[0]
        self.assertIn("The PDF/A file was saved as:\\n" + windows_path(output), box)
        self.assertIn("not permitted in PDF/A", box)
        self.assert_structure(output, 1)
        self.assertEqual(0, self.preflight(output).returncode)

    def test_an_old_settings_file_gives_todays_pdf(self):
        """No pdfa key: no PDF/A identification, no OutputIntent, the
        stored passwords encrypt as before."""
        app, output, report = self.convert("pdfa-absent", aes_settings(0, key_length="128",
                                                                       encryption=None))
        self.assertEqual([], boxes(report))
        self.assertNotIn("pdfaid", tool("pdfinfo", "-meta", "-upw", USER, output))
        self.assertNotIn("OutputIntent", tool("qpdf", "--qdf", "--object-streams=disable",
                                              "--password=" + USER, output, "-"))
        parameters = encryption_of(output, USER)["parameters"]
        self.assertEqual({"R": 3, "bits": 128, "method": "RC4"},
                         {k: parameters[k] for k in ("R", "bits", "method")})

    def test_silent_mode_uses_the_stored_level(self):
        app = AppFolder("pdfa-silent", engine=REAL_ENGINE)
        app.write_settings("[option]\npdfa=2b\npost action=do nothing\n")
        output = app.file("silent.pdf")
        report = app.run(cmdline="/silent -sOutputFile=" + windows_path(output),
                         stdin=("file", pdfa_job(app.path)), watch_windows=True, timeout=300)
        self.assertEqual("0", report.get("exit_code"), report)
        self.assert_structure(output, 2)

    def test_a_stored_creation_date_without_offset_still_validates(self):
        """The Description page's date without an offset: the engine writes
        it to the XMP as UTC, so Info must say so too."""
        app, output, report = self.convert(
            "pdfa-stored-date",
            "[option]\npdfa=1b\npost action=do nothing\n[description]\n/CreationDate=D:20240105093000\n")
        self.assertEqual([], boxes(report))
        self.assertEqual("2024-01-05T09:30:00Z", pdf_info(output, "-isodates")["CreationDate"])
        result = self.preflight(output)
        self.assertEqual(0, result.returncode, result.stdout)
