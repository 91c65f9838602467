"""Names and texts in any script, end to end: typed into "Save as" and the
Description page of the real dialog, given with -sOutputFile=, chosen with
Browse, taken from a job's title in silent mode and from the printer's
document name. Checked from this machine's side: the file's Linux name
(UTF-8), the PDF's Info dictionary (pdfinfo) and its XMP packet (parsed as
XML), setting.ini's bytes.

Run once more with a Japanese locale (ORV_CP932=1, Wine's ANSI code page
932), where double-byte names and a job whose header is in code page 932
must work too."""
import os
import re
import subprocess
import unittest
import xml.etree.ElementTree as ElementTree

from harness import (AppFolder, AppTestCase, REAL_ENGINE, ini_value, windows_path, wine_reg,
                     wine_reg_value)

SAVE_AS, START, DO_NOTHING = 1005, 1, 1001
DESCRIPTION, TITLE = 1, 1010
CP932 = os.environ.get("ORV_CP932") == "1"
# Python's name of the ANSI code page Wine runs with.
ANSI = "cp932" if CP932 else "cp1252"

# (label, name): each is the PDF's file name and the title typed for it.
NAMES = [
    ("greek", "Αναφορά τριμήνου"),
    ("cyrillic", "Отчёт за квартал"),
    ("japanese", "四半期報告書 ソ表"),
    ("arabic", "تقرير ربع سنوي"),
    ("combining accent", "Cafe\u0301 menu"),
    ("emoji", "Plan \U0001F600 2027"),
]

SAMPLE_JOB = (b"%!PS-Adobe-3.0\n%%Title: (Sample)\n%%EndComments\n"
              b"/Times-Roman findfont 24 scalefont setfont 72 700 moveto (Sample page) show\n"
              b"showpage\n")


def forget_folder():
    """Removes the remembered folder from both roots, so that each case
    starts where a first start would (the remembered folder is where a
    silent run puts its PDF)."""
    for root in ("HKLM", "HKCU"):
        key = root + "\\Software\\ORV PDF\\Settings"
        if wine_reg_value(key, "DefaultDir") is not None:
            wine_reg("delete", key, "/v", "DefaultDir", "/f")


def titled_job(folder, title_bytes, name="job.ps"):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(SAMPLE_JOB.replace(b"(Sample)", title_bytes))
    return path


def info_title(path):
    completed = subprocess.run(["pdfinfo", "-enc", "UTF-8", path], capture_output=True,
                               timeout=120)
    if completed.returncode != 0:
        raise AssertionError("pdfinfo failed: " + completed.stderr.decode(errors="replace"))
    for line in completed.stdout.decode("utf-8").splitlines():
        key, _, value = line.partition(":")
        if key == "Title":
            return value.strip()
    return None


def xmp_title(path):
    """dc:title of the PDF's XMP packet, read with an XML parser."""
    with open(path, "rb") as f:
        data = f.read()
    packet = re.search(rb"<x:xmpmeta.*?</x:xmpmeta>", data, re.S)
    if not packet:
        raise AssertionError("no XMP packet (or a compressed one) in " + path)
    root = ElementTree.fromstring(packet.group(0))
    namespaces = {"dc": "http://purl.org/dc/elements/1.1/",
                  "rdf": "http://www.w3.org/1999/02/22-rdf-syntax-ns#"}
    item = root.find(".//dc:title/rdf:Alt/rdf:li", namespaces)
    return item.text if item is not None else None


class UnicodeCase(AppTestCase):
    def setUp(self):
        forget_folder()
        self.addCleanup(forget_folder)

    def convert_through_dialog(self, app, output, title, job=None, settings=""):
        """Types the path into "Save as" and the title on the Description
        page, presses Start; returns the report."""
        app.write_settings("[option]\npost action=do nothing\n" + settings)
        report = app.run(stdin=("file", job or titled_job(app.path, b"(Sample)")),
                         texts=[(SAVE_AS, windows_path(output))], clicks=[DO_NOTHING],
                         steps=["page:1", f"click:{DESCRIPTION}:{TITLE}", "key:ctrl+a",
                                "type:" + title, f"click:main:{START}"],
                         finish="exit", timeout=300)
        self.assertEqual("1", report.get("finished"), report)
        return report

    def assert_pdf(self, output, title, report=None):
        self.assertTrue(os.path.exists(output),
                        f"{output!r} missing; the folder holds {os.listdir(os.path.dirname(output))}"
                        + (f"; report {report}" if report else ""))
        self.assertEqual(title, info_title(output))
        self.assertEqual(title, xmp_title(output))


class NamesThroughTheDialogTest(UnicodeCase):
    def test_each_name_is_the_file_and_the_title(self):
        for label, name in NAMES:
            with self.subTest(name=label):
                app = AppFolder("dialog-" + label.replace(" ", "-"), engine=REAL_ENGINE)
                output = app.file(name + ".pdf")
                report = self.convert_through_dialog(app, output, name)
                self.assertEqual([], report["messageboxs"])
                self.assert_pdf(output, name, report)
                # The title went into setting.ini: in the ANSI code page
                # where it fits, else the file became UTF-16 with its mark.
                with open(app.file("setting.ini"), "rb") as f:
                    stored = f.read()
                try:
                    name.encode(ANSI)
                    fits = True
                except UnicodeEncodeError:
                    fits = False
                self.assertEqual(not fits, stored.startswith(b"\xff\xfe"), stored[:40])
                text = stored.decode(ANSI) if fits else stored[2:].decode("utf-16-le")
                self.assertEqual(name, ini_value(text, "description", "/Title"))
                self.assertEqual([], os.listdir(app.file("tmp")), "no temporary file is left")

    def test_a_path_at_the_length_limit(self):
        """The whole Windows path 259 characters long, Greek among them (the
        Linux name stays within its 255 bytes)."""
        app = AppFolder("dialog-limit", engine=REAL_ENGINE)
        folder = windows_path(app.path) + "\\"
        stem_length = 259 - len(folder) - len(".pdf")
        self.assertGreater(stem_length, 40, "the test folder leaves room for a long name")
        stem = ("Μήκος " * 8)[:40] + "x" * (stem_length - 40)
        output = app.file(stem + ".pdf")
        self.assertEqual(259, len(windows_path(output)))
        report = self.convert_through_dialog(app, output, "Μήκος")
        self.assertEqual([], report["messageboxs"])
        self.assert_pdf(output, "Μήκος", report)

    def test_the_output_file_argument_in_any_script(self):
        for label, name in NAMES[:3] + NAMES[5:]:
            with self.subTest(name=label):
                app = AppFolder("argument-" + label, engine=REAL_ENGINE)
                app.write_settings("[option]\npost action=do nothing\n")
                output = app.file(name + ".pdf")
                report = app.run(cmdline=f'"-sOutputFile={windows_path(output)}"',
                                 stdin=("file", titled_job(app.path, b"(Sample)")),
                                 clicks=[DO_NOTHING], finish="start", timeout=300)
                self.assertEqual(windows_path(output), report.get("save_as"))
                self.assertEqual("0", report.get("exit_code"), report)
                self.assertTrue(os.path.exists(output), os.listdir(app.path))


class BrowseTest(UnicodeCase):
    def test_a_folder_in_any_script_is_remembered_and_proposed_at_the_next_start(self):
        app = AppFolder("browse-folder")
        chosen = app.file("Φάκελος 報告 \U0001F4C1")
        os.makedirs(chosen, exist_ok=True)
        target = os.path.join(chosen, "Σημείωμα.pdf")
        report = app.run(steps=("browse", "saveas:" + windows_path(target)), finish="exit",
                         timeout=120)
        self.assertEqual(windows_path(target), report.get("step2.save_as"), report)
        # The next start proposes the remembered folder.
        report = app.run(cmdline="-sOutputFile=next.pdf", finish="exit", timeout=120)
        self.assertEqual(windows_path(os.path.join(chosen, "next.pdf")), report.get("save_as"))


class SilentNamingTest(UnicodeCase):
    def silent(self, app, job, cmdline="/silent"):
        app.write_settings("[option]\npost action=do nothing\n")
        report = app.run(cmdline=cmdline, stdin=("file", job), watch_windows=True, timeout=300)
        self.assertEqual("0", report.get("exit_code"), report["output"])
        return sorted(name for name in os.listdir(app.path) if name.endswith(".pdf"))

    def test_the_title_names_the_pdf_in_any_script(self):
        """UTF-8 in the header (as drivers of other systems write it) is read
        as UTF-8; the refused characters still become '_'."""
        for label, name in NAMES:
            with self.subTest(name=label):
                app = AppFolder("silent-" + label.replace(" ", "-"), engine=REAL_ENGINE)
                title = name + ": draft"
                pdfs = self.silent(app, titled_job(app.path, title.encode("utf-8")))
                self.assertEqual([name + "_ draft.pdf"], pdfs)
                self.assert_pdf(app.file(pdfs[0]), title)

    def test_a_title_of_question_marks_takes_the_printers_document_name(self):
        """Drivers that write the title in the ANSI code page turn a Greek
        document name into question marks; the spooler's own name, which
        the printer hands over, names the PDF and becomes its title."""
        app = AppFolder("silent-document-name", engine=REAL_ENGINE)
        document = "Ημερολόγιο \U0001F4C5"
        pdfs = self.silent(app, titled_job(app.path, b"?????????? ?"),
                           cmdline=f'/silent "-sDocumentName={document}"')
        self.assertEqual([document + ".pdf"], pdfs)
        self.assert_pdf(app.file(pdfs[0]), document)


@unittest.skipUnless(CP932, "runs under the Japanese locale only")
class CodePage932Test(UnicodeCase):
    def test_a_header_in_code_page_932_and_double_byte_names(self):
        """The job's title in Shift-JIS (ソ and 表 have 0x5C, the backslash,
        as their second byte) names the PDF in silent mode and reaches the
        PDF as the same characters; a double-byte name through the dialog."""
        title = "表計算 ソフト"
        app = AppFolder("cp932-silent", engine=REAL_ENGINE)
        app.write_settings("[option]\npost action=do nothing\n")
        # In the string form, as drivers write it: the trail bytes that equal
        # the backslash are escaped.
        literal = b"(" + title.encode("cp932").replace(b"\\", b"\\\\") + b")"
        report = app.run(cmdline="/silent", stdin=("file", titled_job(app.path, literal)),
                         watch_windows=True, timeout=300)
        self.assertEqual("0", report.get("exit_code"), report["output"])
        self.assert_pdf(app.file(title + ".pdf"), title)

        app = AppFolder("cp932-dialog", engine=REAL_ENGINE)
        output = app.file("予定表 ソ.pdf")
        report = self.convert_through_dialog(app, output, "予定表")
        self.assertEqual([], report["messageboxs"])
        self.assert_pdf(output, "予定表", report)
        # Japanese fits code page 932: setting.ini stays in it, no mark.
        with open(app.file("setting.ini"), "rb") as f:
            stored = f.read()
        self.assertFalse(stored.startswith(b"\xff\xfe"))
        self.assertEqual("予定表", ini_value(stored.decode("cp932"), "description", "/Title"))
