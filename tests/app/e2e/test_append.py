"""Appending to and prepending before an existing PDF: through the dialog's
"File Exists" question (with the password of a protected file asked for),
and by a profile that saves automatically with "if exists=append" into a
daily <Date>.pdf. Checked from outside with qpdf, pdfinfo, pdftotext and,
for PDF/A-1b, PDFBox Preflight."""
import os
import re
import subprocess

from harness import (AppFolder, AppTestCase, DIALOG_TITLE, REAL_ENGINE, ini_value, pdf_info, tool,
                     windows_path)
from test_profiles import preflight

START, SAVE_AS, DO_NOTHING, SAVING = 1, 1005, 1001, 1054
PASSWORD_EDIT, IF_EXISTS = 1074, 1075
NEW_JOB = (b"%!PS-Adobe-3.0\n%%Title: Added\n%%EndComments\n"
           b"/Helvetica findfont 24 scalefont setfont\n"
           b"72 700 moveto (New page one) show showpage\n"
           b"72 700 moveto (New page two) show showpage\n")


def plain_pdf(pages, title):
    """A PDF with one uncompressed content stream per page, document
    information and an outline item pointing at its first page."""
    count = len(pages)
    objects = [
        "<< /Type /Catalog /Pages 2 0 R /Outlines 3 0 R >>",
        "<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join(f"{6 + 2 * i} 0 R" for i in range(count)), count),
        "<< /Type /Outlines /First 4 0 R /Last 4 0 R /Count 1 >>",
        f"<< /Title ({title}) /Parent 3 0 R /Dest [6 0 R /Fit] >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    for i, text in enumerate(pages):
        content = f"BT /F1 24 Tf 72 700 Td ({text}) Tj ET"
        objects.append(f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                       f"/Resources << /Font << /F1 5 0 R >> >> /Contents {7 + 2 * i} 0 R >>")
        objects.append(f"<< /Length {len(content)} >>\nstream\n{content}\nendstream")
    objects.append(f"<< /Title ({title}) /Author (Someone earlier) >>")
    data = b"%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(data))
        data += f"{number} 0 obj\n{body}\nendobj\n".encode("latin-1")
    xref = len(data)
    data += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode()
    for offset in offsets:
        data += f"{offset:010d} 00000 n \n".encode()
    data += (f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R /Info {len(objects)} 0 R >>\n"
             f"startxref\n{xref}\n%%EOF\n").encode()
    return data


def qpdf(*args):
    return subprocess.run(["qpdf", *args], capture_output=True)


def page_streams(path, password=None):
    """Each page's content stream as stored (filters and all), by qpdf."""
    extra = [f"--password={password}"] if password else []
    pages = qpdf(*extra, "--show-pages", path).stdout.decode()
    streams = []
    for block in re.split(r"^page \d+:", pages, flags=re.M)[1:]:
        content = re.search(r"content:\s+(\d+) 0 R", block).group(1)
        streams.append(qpdf(*extra, f"--show-object={content}", "--raw-stream-data", path).stdout)
    return streams


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def boxes(report):
    """The message boxes the driver answered, at the end or in a step."""
    return report["messageboxs"] + [value for key, value in report.items() if key.endswith(".messagebox")]


def texts(path, *options):
    """The text of each page, in order."""
    return [page.split() for page in tool("pdftotext", *options, path, "-").split("\f") if page.strip()]


class AppendThroughTheDialogTest(AppTestCase):
    def prepare(self, name, encrypt=False):
        app = AppFolder(name, engine=REAL_ENGINE)
        with open(app.file("job.ps"), "wb") as f:
            f.write(NEW_JOB)
        target = app.file("existing.pdf")
        with open(target, "wb") as f:
            f.write(plain_pdf(["Old page one", "Old page two"], "Earlier report"))
        if encrypt:
            plain = app.file("plain.pdf")
            os.replace(target, plain)
            completed = qpdf("--encrypt", "open-me", "owner", "256", "--", plain, target)
            self.assertEqual(0, completed.returncode, completed.stderr)
        return app, target

    def convert(self, app, target, answer, *more_steps):
        report = app.run(stdin=("file", app.file("job.ps")), clicks=[DO_NOTHING],
                         steps=["browse", "saveas:" + windows_path(target), "answer:" + answer,
                                f"click:main:{START}", *more_steps],
                         finish="exit", timeout=300)
        self.assertFalse([key for key in report if key.endswith(".failed")], report)
        return report

    def test_append_and_prepend_keep_the_old_pages_as_they_were(self):
        for answer, order in (("append", ["Old", "Old", "New", "New"]),
                              ("prepend", ["New", "New", "Old", "Old"])):
            with self.subTest(answer=answer):
                app, target = self.prepare("dialog-" + answer)
                before = page_streams(target)
                report = self.convert(app, target, answer)
                self.assertEqual([], boxes(report), report)
                self.assertEqual(0, qpdf("--check", target).returncode, qpdf("--check", target).stdout)
                info = pdf_info(target)
                self.assertEqual("4", info["Pages"])
                self.assertEqual("Earlier report", info["Title"], "the existing file's information")
                self.assertEqual(order, [page[0] for page in texts(target)])
                after = page_streams(target)
                old = after[:2] if answer == "append" else after[2:]
                self.assertEqual(before, old, "the old pages' content streams byte for byte")
                self.assertIn("Earlier report", qpdf("--json", "--json-key=outlines", target).stdout.decode())
                self.assertEqual(["existing.pdf"], [n for n in os.listdir(app.path) if n.endswith(".pdf")],
                                 "no work file is left beside it")

    def test_a_protected_existing_pdf_asks_for_its_password(self):
        """A wrong password asks again; the right one adds the pages.
        Cancel leaves the file as it was. The result is protected as the
        Security page says: here not at all."""
        app, target = self.prepare("dialog-password", encrypt=True)
        self.convert(app, target, "append",
                     f"fill:Password:{PASSWORD_EDIT}:wrong", "press:Password:1",
                     f"fill:Wrong password:{PASSWORD_EDIT}:open-me", "press:Wrong password:1")
        self.assertEqual(0, qpdf("--check", target).returncode)
        self.assertEqual("no", pdf_info(target)["Encrypted"])
        self.assertEqual(["Old", "Old", "New", "New"], [page[0] for page in texts(target)])

        app, target = self.prepare("dialog-password-cancel", encrypt=True)
        earlier = read_bytes(target)
        report = self.convert(app, target, "append", "press:Password:2", "boxes:1")
        self.assertTrue(any("Nothing was added" in box for box in boxes(report)), report)
        self.assertEqual(earlier, read_bytes(target))

    def test_cancel_in_the_question_asks_for_another_name(self):
        app, target = self.prepare("dialog-cancel")
        report = app.run(steps=["browse", "saveas:" + windows_path(target), "answer:cancel", "saveas-cancel"],
                         finish="exit", timeout=120)
        self.assertIn("step4.saveas_name", report, "the Save As dialog opened again")
        self.assertNotEqual(windows_path(target), report["step4.save_as"])


class IfExistsOptionTest(AppTestCase):
    def test_the_saving_window_stores_the_choice_and_ask_removes_it(self):
        app = AppFolder("saving-if-exists")
        for label, stored in (("Prepend the new pages", "prepend"), ("Save under a new name", "new name"),
                              ("Ask (auto-save: new name)", None)):
            with self.subTest(label=label):
                report = app.run(steps=[f"click:main:{SAVING}", f"fill:Saving:{IF_EXISTS}:{label}",
                                        "press:Saving:1"], finish="exit", timeout=120)
                self.assertFalse([key for key in report if key.endswith(".failed")], report)
                self.assertEqual(stored, ini_value(app.settings_text(), "option", "if exists"))


class AppendByAutoSaveTest(AppTestCase):
    def print_job(self, app):
        report = app.run(cmdline='/profile "Daily"', stdin=("file", app.file("job.ps")),
                         watch_windows=True, timeout=300)
        self.assertEqual("1", report.get("finished"), report)
        return report

    def daily(self, name, extra=""):
        app = AppFolder(name, engine=REAL_ENGINE)
        with open(app.file("job.ps"), "wb") as f:
            f.write(NEW_JOB)
        out = app.file("daily")
        app.write_settings(f"[option]\nauto save=true\nsave folder={windows_path(out)}\n"
                           f"name template=<Date>\nif exists=append\npost action=do nothing\n{extra}",
                           profile="Daily")
        return app, out

    def test_each_print_adds_to_the_days_file(self):
        app, out = self.daily("daily-append")
        for _ in range(2):
            report = self.print_job(app)
            self.assertFalse([w for w in report["windows"] if DIALOG_TITLE in w], report["windows"])
        names = os.listdir(out)
        self.assertEqual(1, len(names), names)
        path = os.path.join(out, names[0])
        self.assertRegex(names[0], r"^\d{4}-\d{2}-\d{2}\.pdf$")
        self.assertEqual("4", pdf_info(path)["Pages"])
        self.assertEqual(0, qpdf("--check", path).returncode)
        with open(app.file("orvpdf.log"), "rb") as f:
            self.assertIn("appended", f.read().decode("cp1252"))

    def test_pdfa_1b_appended_still_validates(self):
        app, out = self.daily("daily-pdfa", "pdfa=1b\n")
        for _ in range(2):
            self.print_job(app)
        names = os.listdir(out)
        self.assertEqual(1, len(names), names)
        path = os.path.join(out, names[0])
        self.assertEqual("4", pdf_info(path)["Pages"])
        result = preflight(path)
        self.assertEqual(0, result.returncode, result.stdout + result.stderr)

    def test_a_protected_days_file_opens_the_dialog_and_stays(self):
        app, out = self.daily("daily-protected")
        os.makedirs(out)
        self.print_job(app)
        path = os.path.join(out, os.listdir(out)[0])
        os.replace(path, app.file("plain.pdf"))
        self.assertEqual(0, qpdf("--encrypt", "open-me", "owner", "256", "--", app.file("plain.pdf"), path).returncode)
        earlier = read_bytes(path)
        report = app.run(cmdline='/profile "Daily"', stdin=("file", app.file("job.ps")),
                         steps=["boxes:1"], finish="exit", timeout=300)
        self.assertEqual("found", report.get("dialog"), report)
        self.assertTrue(any("protected by a password" in box for box in boxes(report)), report)
        self.assertEqual(earlier, read_bytes(path))
        self.assertEqual([os.path.basename(path)], os.listdir(out))
