"""The preview: the job from standard input shown page by page in the image
window with the real engine, then converted from the same kept copy."""
import os
import subprocess

from harness import AppFolder, AppTestCase, REAL_ENGINE, pdf_info, tool, windows_path, wine_reg

SAVE_AS, DO_NOTHING = 1005, 1001
PLACEMENT_KEY = "HKCU\\Software\\Freeware ORV PDF Creator"

# Three letter-size pages, each with its number and a box of its own colour.
THREE_PAGES = "%!PS-Adobe-3.0\n%%Pages: 3\n%%EndComments\n" + "".join(
    f"%%Page: {n} {n}\n{colour} setrgbcolor 72 400 468 300 rectfill\n"
    f"0 setgray /Helvetica findfont 72 scalefont setfont 150 250 moveto (Page {n}) show\n"
    "showpage\n"
    for n, colour in ((1, "1 0 0"), (2, "0 0.6 0"), (3, "0 0 1"))) + "%%EOF\n"


def bmp_to_png(path):
    png = path[:-4] + ".png"
    subprocess.run(["convert", path, png], check=True, timeout=60)
    return png


class PreviewTest(AppTestCase):
    def setUp(self):
        # A window large enough for most of a page at screen resolution.
        wine_reg("add", PLACEMENT_KEY, "/v", "Image", "/d", "0 0 900 1000", "/f")

    def preview_then(self, name, keys, job=THREE_PAGES, finish="start"):
        app = AppFolder(name, engine=REAL_ENGINE)
        job_path = app.file("job.ps")
        with open(job_path, "wb") as f:
            f.write(job.encode("latin-1"))
        shots = app.file("shots")
        os.makedirs(shots)
        output = app.file("out.pdf")
        report = app.run(stdin=("pipe", job_path), texts=[(SAVE_AS, windows_path(output))],
                         clicks=[DO_NOTHING], steps=[f"preview:{keys}:{windows_path(shots)}"],
                         finish=finish, timeout=300)
        pages = report.get("step1.pages", "").split()
        return app, report, output, shots, pages

    def test_steps_through_every_page_then_converts_the_same_job(self):
        app, report, output, shots, pages = self.preview_then("preview-all", "RRR")
        self.assertEqual(3, len(pages), report)
        self.assertEqual(3, len(set(pages)), "each page shows something new")
        self.assertEqual("closed", report.get("step1.window"))
        self.assertEqual("1", report.get("step1.dialog_enabled"))
        # Standard input was a pipe, read to its end by the preview: the PDF
        # has every page only because the conversion used the kept copy.
        self.assertEqual([], report["messageboxs"])
        self.assertEqual("1", report.get("finished"), report)
        self.assertEqual("3", pdf_info(output).get("Pages"))
        text = tool("pdftotext", output, "-")
        for n in (1, 2, 3):
            self.assertIn(f"Page {n}", text)
        self.assertEqual([], [f for f in os.listdir(app.file("tmp")) if f.startswith("~orv")],
                         "the kept job is deleted at exit")
        for n in (1, 2, 3):
            bmp_to_png(os.path.join(shots, f"preview{n}.bmp"))
            bmp_to_png(os.path.join(shots, f"preview{n}-client.bmp"))

        # The first page as the window showed it against the same page of the
        # PDF rendered by poppler at the same resolution, without smoothing
        # on either side; glyph edges may still differ by a pixel.
        client = bmp_to_png(os.path.join(shots, "preview1-client.bmp"))
        rendered = app.file("poppler")
        tool("pdftoppm", "-r", "96", "-f", "1", "-l", "1", "-png", "-aa", "no",
             "-aaVector", "no", "-singlefile", output, rendered)
        sizes = [tuple(map(int, tool("identify", "-format", "%w %h", path).split()))
                 for path in (client, rendered + ".png")]
        # The part of the page the client area shows (it may be larger or smaller).
        width, height = min(sizes[0][0], sizes[1][0]), min(sizes[0][1], sizes[1][1])
        shown, cropped = app.file("shown-crop.png"), app.file("poppler-crop.png")
        for source, target in ((client, shown), (rendered + ".png", cropped)):
            tool("convert", source, "-crop", f"{width}x{height}+0+0", "+repage", target)
        compared = subprocess.run(["compare", "-metric", "AE", "-fuzz", "20%", shown, cropped,
                                   app.file("difference.png")], capture_output=True, timeout=60)
        differing = int(float(compared.stderr.split()[0]))
        self.assertLess(differing, width * height * 0.01,
                        f"{differing} of {width * height} pixels differ")
        print(f"preview against poppler: {differing} of {width * height} pixels differ")

    def test_alt_space_then_p_opens_the_preview(self):
        app, report, output, _, pages = self.preview_then("preview-mnemonic", "MC")
        self.assertEqual(1, len(pages), report)
        self.assertEqual("closed", report.get("step1.window"))
        self.assertEqual("1", report.get("step1.dialog_enabled"))
        self.assertEqual("1", report.get("finished"), report)

    def test_escape_or_closing_the_window_ends_the_preview_early(self):
        for keys, name in (("RE", "escape"), ("C", "close")):
            with self.subTest(name):
                app, report, output, _, pages = self.preview_then("preview-" + name, keys)
                self.assertEqual(len(keys), len(pages), report)
                self.assertEqual("closed", report.get("step1.window"))
                self.assertEqual("1", report.get("step1.dialog_enabled"))
                self.assertEqual([], report["messageboxs"], "ending early is no failure")
                self.assertEqual("1", report.get("finished"), report)
                self.assertEqual("3", pdf_info(output).get("Pages"))

    def test_a_job_the_engine_cannot_render_shows_its_message_and_the_dialog_stays(self):
        bad = "%!PS\n/Helvetica findfont 12 scalefont setfont\n(unterminated show\n"
        app, report, output, _, pages = self.preview_then("preview-bad", "R", job=bad,
                                                          finish="exit")
        self.assertEqual([], pages)
        box = report.get("step1.messagebox", "")
        self.assertTrue(box.startswith("ORV PDF Creator|The print job could not be previewed."), box)
        self.assertIn("syntaxerror", box)
        self.assertEqual("1", report.get("step1.dialog_enabled"))
        self.assertEqual([], report["messageboxs"], "nothing more after the preview's box")
        self.assertEqual("1", report.get("finished"), report)
        self.assertFalse(os.path.exists(output))
