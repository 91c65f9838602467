"""The option pages driven as a user drives them: mouse clicks and typing on
the real dialog, then "Start Create PDF", and the PDF checked from outside."""
import json
import os
import subprocess

from harness import (AppFolder, AppTestCase, REAL_ENGINE, ini_value, pdf_fonts, pdf_info, tool,
                     windows_path)

COLOUR_JOB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "colour_job.ps")
START, SAVE_AS, DO_NOTHING = 1, 1005, 1001
OPTIMIZATION, DESCRIPTION, SECURITY = 0, 1, 2
# Optimization page
GRAY, RGB, CMYK, PREPRESS, COMPRESS_FONTS, PDFA = 1013, 1014, 1015, 1019, 1022, 1031
# Description page
TITLE, AUTHOR, SUBJECT, AUTO_FILL = 1010, 1011, 1012, 1025
# Security page
KEY_128, SET_PASSWORD, LOW_PRINT, HIGH_PRINT, USER, OWNER = 1002, 1009, 1012, 1019, 1023, 1024
NOTE = "Note|Note: if you want to set user password, you need set owner password at first!"
# Greek, Japanese, Arabic (right to left) and a character beyond the BMP.
ANY_SCRIPT = "Ελληνικά 日本語 العربية 😀"


def click(where, control):
    return f"click:{where}:{control}"


def recorded(report, key):
    """What the steps recorded under `key`, in step order."""
    found = [(int(name[4:].partition(".")[0]), value) for name, value in report.items()
             if name.startswith("step") and name.endswith("." + key)]
    return [value for _, value in sorted(found)]


def images(path, *password):
    """(width, height, color) of each image in a PDF."""
    rows = tool("pdfimages", *password, "-list", path).splitlines()[2:]
    return [(int(f[3]), int(f[4]), f[5]) for f in (row.split() for row in rows)]


def rendered_pixels(path):
    """The page rendered small, as a list of (r, g, b)."""
    data = subprocess.run(["pdftoppm", "-r", "20", "-singlefile", path], capture_output=True,
                          check=True, timeout=120).stdout
    # Binary PPM: "P6", width, height, maximum, one blank, then the pixels.
    fields = data.split(maxsplit=4)
    width, height = int(fields[1]), int(fields[2])
    pixels = fields[4][:width * height * 3]
    return [tuple(pixels[i:i + 3]) for i in range(0, len(pixels), 3)]


class PagesEndToEndTest(AppTestCase):
    def convert(self, name, steps, settings=None, cmdline=""):
        """Opens the dialog on the colour job, performs `steps`, presses
        "Start Create PDF" with the mouse and returns (app, PDF path, report)."""
        app = AppFolder(name, engine=REAL_ENGINE)
        if settings:
            app.write_settings(settings)
        output = app.file(name + ".pdf")
        report = app.run(cmdline=cmdline, stdin=("file", COLOUR_JOB),
                         texts=[(SAVE_AS, windows_path(output))],
                         clicks=[DO_NOTHING], steps=list(steps) + [click("main", START)],
                         finish="wait", timeout=240)
        self.assertEqual("found", report.get("dialog"))
        self.assertEqual("1", report.get("finished"), report)
        self.assertEqual("0", report.get("exit_code"))
        self.assertTrue(os.path.exists(output), os.listdir(app.path))
        return app, output, report

    def test_typed_description_and_gray_reach_the_pdf(self):
        app, output, report = self.convert("gray", [
            "page:1", click(DESCRIPTION, TITLE), "type:Quarterly minutes",
            click(DESCRIPTION, AUTHOR), "type:Jane Roe",
            click(DESCRIPTION, SUBJECT),  # leaving Author stores the fields
            "page:0", click(OPTIMIZATION, GRAY)])
        self.assertEqual([], recorded(report, "messagebox"))
        settings = app.settings_text()
        self.assertEqual("DeviceGray", ini_value(settings, "command", "-sProcessColorModel"))
        info = pdf_info(output)
        self.assertEqual("Quarterly minutes", info.get("Title"))
        self.assertEqual("Jane Roe", info.get("Author"))
        found = images(output)
        self.assertTrue(found, "the job's image is in the PDF")
        self.assertEqual({"gray"}, {color for _, _, color in found})
        pixels = rendered_pixels(output)
        self.assertTrue(all(r == g == b for r, g, b in pixels),
                        "a coloured pixel on a gray page")
        self.assertTrue(any(r < 200 for r, _, _ in pixels), "the page is not blank")

    def test_automatic_fill_reaches_the_pdf_without_a_focus_change(self):
        app, output, report = self.convert("autofill", ["page:1", click(DESCRIPTION, AUTO_FILL)],
                                           settings="[description]\n/Title=Old title\n",
                                           cmdline="-sOutputFile=Board-minutes")
        settings = app.settings_text()
        self.assertEqual("Board-minutes", ini_value(settings, "description", "/Title"))
        author = ini_value(settings, "description", "/Author")
        self.assertTrue(author)
        self.assertEqual("Freeware ORV PDF Creator", ini_value(settings, "description", "/Creator"))
        info = pdf_info(output)
        self.assertEqual("Board-minutes", info.get("Title"))
        self.assertEqual(author, info.get("Author"))
        self.assertRegex(info.get("CreationDate", ""), r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d")

    def test_a_proposed_name_with_line_breaks_stays_on_its_key_line(self):
        app = AppFolder("line-breaks")
        name = "Minutes\r\n[command]\r\n-dPDFSETTINGS=/prepress"
        report = app.run(cmdline=f'"-sOutputFile={name}"',
                         steps=["page:1", click(DESCRIPTION, AUTO_FILL)], finish="exit",
                         timeout=120)
        self.assertEqual("1", report.get("finished"))
        settings = app.settings_text()
        self.assertEqual("/screen", ini_value(settings, "command", "-dPDFSETTINGS"))
        # The line breaks are written as blanks, on the title's own line.
        self.assertEqual("Minutes  [command]  -dPDFSETTINGS=/prepress",
                         ini_value(settings, "description", "/Title"))
        self.assertEqual(["[command]", "[description]"],
                         [line for line in settings.splitlines() if line.startswith("[")])

    def test_cmyk_prepress_and_compressed_fonts(self):
        app, output, report = self.convert("cmyk", [
            click(OPTIMIZATION, CMYK), click(OPTIMIZATION, PREPRESS),
            click(OPTIMIZATION, COMPRESS_FONTS)])
        settings = app.settings_text()
        self.assertEqual("DeviceCMYK", ini_value(settings, "command", "-sProcessColorModel"))
        self.assertEqual("/prepress", ini_value(settings, "command", "-dPDFSETTINGS"))
        self.assertEqual("true", ini_value(settings, "command", "-dCompressFonts"))
        self.assertEqual({"cmyk"}, {color for _, _, color in images(output)})
        fonts = pdf_fonts(output)
        self.assertTrue(any("Helvetica" in name for name in fonts), fonts)
        self.assertTrue(all(fonts.values()), fonts)
        # The colours survive, in CMYK.
        self.assertTrue(any(not (r == g == b) for r, g, b in rendered_pixels(output)))

    def test_passwords_and_permissions_typed_on_the_security_page(self):
        owner, user = " owner secret ", "user pw"
        app, output, report = self.convert("secured", [
            "page:2", click(SECURITY, SET_PASSWORD),
            click(SECURITY, OWNER), "type:" + owner,
            click(SECURITY, USER), "type:" + user,
            click(SECURITY, KEY_128),  # leaving the user field stores it
            click(SECURITY, LOW_PRINT), click(SECURITY, HIGH_PRINT)])
        self.assertEqual([], recorded(report, "messagebox"))
        settings = app.settings_text()
        self.assertEqual("2052", ini_value(settings, "command", "-dPermissions"))
        self.assertEqual(f'"{owner}"', ini_value(settings, "command", "-sOwnerPassword"))
        encrypt = json.loads(tool("qpdf", "--json", "--json-key=encrypt", "--password=" + owner,
                                  output))["encrypt"]
        self.assertTrue(encrypt["ownerpasswordmatched"])
        self.assertEqual({"R": 3, "bits": 128, "method": "RC4"},
                         {k: encrypt["parameters"][k] for k in ("R", "bits", "method")})
        capabilities = encrypt["capabilities"]
        self.assertEqual(2052, encrypt["parameters"]["P"])
        self.assertTrue(capabilities["printlow"], capabilities)
        self.assertTrue(capabilities["printhigh"], capabilities)
        for denied in ("modifyother", "extract", "modifyannotations", "modifyforms",
                       "modifyassembly", "accessibility"):
            self.assertFalse(capabilities[denied], (denied, capabilities))
        # The user password opens it as typed; the owner password without its
        # blanks does not.
        tool("qpdf", "--show-encryption", "--password=" + user, output)
        self.assertNotEqual(0, subprocess.run(["qpdf", "--check", "--password=owner secret",
                                               output], capture_output=True).returncode)

    def test_user_password_first_shows_the_note_and_stores_nothing(self):
        app = AppFolder("owner-first")
        report = app.run(steps=[
            "page:2", click(SECURITY, SET_PASSWORD), click(SECURITY, USER), "type:early",
            click(SECURITY, OWNER), "boxes:1", "focus", f"state:{SECURITY}:{USER}"], finish="exit",
            timeout=120)
        self.assertEqual([NOTE], recorded(report, "messagebox"))
        # The note asks for the owner password: the focus waits there.
        self.assertEqual([f"{SECURITY}:{OWNER}"], recorded(report, "focus_after_box"))
        self.assertEqual([f"{SECURITY}:{OWNER}"], recorded(report, "focus"))
        self.assertEqual(["|0|1"], recorded(report, "state"), "emptied, still enabled")
        self.assertIsNone(ini_value(app.settings_text(), "command", "-sUserPassword"))
        self.assertEqual("true", ini_value(app.settings_text(), "option", "set password"))

    def test_return_after_a_refused_user_password_does_not_convert(self):
        """Return in the user field with the owner field empty: the note, and
        no PDF, unprotected or otherwise; the dialog stays, and once the
        owner password is given Return converts with both passwords."""
        app = AppFolder("return-refused", engine=REAL_ENGINE)
        output = app.file("return-refused.pdf")
        report = app.run(stdin=("file", COLOUR_JOB), texts=[(SAVE_AS, windows_path(output))],
                         clicks=[DO_NOTHING],
                         steps=["page:2", click(SECURITY, SET_PASSWORD), click(SECURITY, USER),
                                "type:u1", "key:return", "boxes:1", "focus", "shown"],
                         finish="exit", timeout=240)
        self.assertEqual([NOTE], recorded(report, "messagebox"))
        self.assertEqual([f"{SECURITY}:{OWNER}"], recorded(report, "focus"))
        self.assertEqual(["2"], recorded(report, "shown"))
        self.assertFalse(os.path.exists(output), "converted after the note")
        self.assertIsNone(report.get("progress_seen"))

        app, output, report = self.convert("return-accepted", [
            "page:2", click(SECURITY, SET_PASSWORD), click(SECURITY, USER), "type:u1",
            "key:return", "boxes:1", click(SECURITY, OWNER), "type:o1", click(SECURITY, USER),
            "type:u1"])
        self.assertEqual([NOTE], recorded(report, "messagebox"))
        tool("qpdf", "--show-encryption", "--password=u1", output)
        tool("qpdf", "--show-encryption", "--password=o1", output)
        self.assertNotEqual(0, subprocess.run(["qpdf", "--check", output],
                                              capture_output=True).returncode)

    def test_keyboard_moves_through_the_page_and_esc_and_return_reach_the_dialog(self):
        app = AppFolder("keyboard")
        report = app.run(steps=[
            click(OPTIMIZATION, COMPRESS_FONTS), "focus", "key:tab", "focus", "key:tab", "focus",
            "key:shift+tab", "focus", "page:1", click(DESCRIPTION, TITLE), "focus",
            "key:escape"], finish="wait", timeout=120)
        focus = recorded(report, "focus")
        # The page's last control, the PDF/A drop-down, hands Tab on to the
        # main dialog.
        self.assertEqual(f"{OPTIMIZATION}:{COMPRESS_FONTS}", focus[0])
        self.assertEqual(f"{OPTIMIZATION}:{PDFA}", focus[1])
        self.assertTrue(focus[2].startswith("main:"), focus)
        self.assertEqual(f"{OPTIMIZATION}:{PDFA}", focus[3])
        self.assertEqual(f"{DESCRIPTION}:{TITLE}", focus[4])
        self.assertEqual("1", report.get("finished"), "Esc in a page field closes the dialog")
        self.assertFalse(any(name.endswith(".pdf") for name in os.listdir(app.path)))

        app = AppFolder("keyboard-return", engine=REAL_ENGINE)
        output = app.file("by-return.pdf")
        report = app.run(stdin=("file", COLOUR_JOB), texts=[(SAVE_AS, windows_path(output))],
                         clicks=[DO_NOTHING],
                         steps=["page:1", click(DESCRIPTION, AUTHOR), "key:return"],
                         finish="wait", timeout=240)
        self.assertEqual("1", report.get("finished"))
        self.assertTrue(os.path.exists(output), "Return in a page field starts the conversion")

    def test_text_typed_just_before_return_reaches_the_pdf(self):
        app = AppFolder("typed-then-return", engine=REAL_ENGINE)
        output = app.file("typed-then-return.pdf")
        report = app.run(stdin=("file", COLOUR_JOB), texts=[(SAVE_AS, windows_path(output))],
                         clicks=[DO_NOTHING],
                         steps=["page:1", click(DESCRIPTION, TITLE), "type:Typed last",
                                "key:return"],
                         finish="wait", timeout=240)
        self.assertEqual("1", report.get("finished"), report)
        self.assertEqual("Typed last", ini_value(app.settings_text(), "description", "/Title"))
        self.assertEqual("Typed last", pdf_info(output).get("Title"))

    def test_texts_in_any_script_typed_into_the_dialog_reach_the_pdf(self):
        """"Save as" and the title typed on the keyboard: the fields show the
        texts as typed (the picture is kept as any-script.png below the
        test's folder, for a person to look at), and the PDF gets both."""
        app = AppFolder("any-script", engine=REAL_ENGINE)
        output = app.file(ANY_SCRIPT + ".pdf")
        picture = app.file("any-script.bmp")
        steps = [click("main", SAVE_AS), "key:end", "key:shift+home",
                 "type:" + windows_path(output),
                 "page:1", click(DESCRIPTION, TITLE), "type:" + ANY_SCRIPT,
                 click(DESCRIPTION, AUTHOR), f"state:{DESCRIPTION}:{TITLE}",
                 "screenshot:" + windows_path(picture), click("main", START)]
        report = app.run(stdin=("file", COLOUR_JOB), clicks=[DO_NOTHING], steps=steps,
                         finish="wait", timeout=240)
        self.assertEqual([], recorded(report, "failed"))
        self.assertEqual([ANY_SCRIPT + "|0|1"], recorded(report, "state"))
        shot = steps.index("screenshot:" + windows_path(picture)) + 1
        self.assertEqual(windows_path(output), report[f"step{shot}.save_as"])
        png = app.file("any-script.png")
        subprocess.run(["convert", picture, png], check=True, timeout=60)
        os.remove(picture)

        self.assertEqual("1", report.get("finished"), report)
        self.assertEqual([], report["messageboxs"])
        self.assertTrue(os.path.exists(output), os.listdir(app.path))
        # pdfinfo writes UTF-8, which the tool helper reads byte for byte.
        self.assertEqual(ANY_SCRIPT, pdf_info(output)["Title"].encode("latin-1").decode("utf-8"))

    def test_screenshots_of_each_page(self):
        # Kept as artefacts of the run: test-runs/app_pages_e2e/screenshots/*.png
        app = AppFolder("screenshots")
        names = ("optimization", "description", "security")
        pictures = {name: app.file(name + ".bmp") for name in names}
        report = app.run(steps=[
            "screenshot:" + windows_path(pictures["optimization"]),
            "page:1", "screenshot:" + windows_path(pictures["description"]),
            "page:2", click(SECURITY, SET_PASSWORD),
            "screenshot:" + windows_path(pictures["security"])], finish="exit", timeout=120)
        self.assertEqual([], recorded(report, "failed"))
        for name in names:
            png = app.file(name + ".png")
            subprocess.run(["convert", pictures[name], png], check=True, timeout=60)
            os.remove(pictures[name])
            self.assertGreater(os.path.getsize(png), 1000)
        # Placed as the dialog's set-up says: the pages share one place, and
        # the dialog is as wide as a page plus ten border widths.
        left, top, right, bottom = map(int, report["dialog_rect"].split(","))
        pages = [tuple(map(int, report[f"page_rect_{i}"].split(","))) for i in range(3)]
        self.assertEqual(1, len(set(pages)), pages)
        self.assertEqual(["1", "0", "0"], [report[f"page_visible_{i}"] for i in range(3)])
        page_width = pages[0][2] - pages[0][0]
        self.assertEqual(page_width + 10 * int(report["border_width"]), right - left)
        self.assertLess(pages[0][3], bottom)
