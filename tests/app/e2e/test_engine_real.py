"""RunEngine with the real orvpdf.dll, through the engine host's probe program."""
import os
import shutil
import subprocess

from harness import (AppTestCase, BUILD_DIR, REAL_ENGINE, SOURCE_DIR, TEST_DIR, TRIPLE, WINE_RUN,
                     pdf_fonts, pdf_info, tool, windows_path, wine_reg)
from large_job import write_large_job

SAMPLE = os.path.join(SOURCE_DIR, "examples", "sample.ps")
FIXED = ["gs", "-dBATCH", "-dSAFER", "-DNOPAUSE", "-q", "-sDEVICE=pdfwrite"]


class RealEngineTest(AppTestCase):
    def run_engine(self, name, arguments, mode="run", env=None):
        """Runs RunEngine(arguments) from a folder holding the real engine
        (mode "stop": arguments start with the milliseconds after which its
        poll handler asks for a stop), with `env` added to the environment;
        returns (status, output of the run)."""
        folder = os.path.join(TEST_DIR, name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        shutil.copy(os.path.join(BUILD_DIR, "tests", "engine", "engine_probe.exe"), folder)
        shutil.copy(REAL_ENGINE, os.path.join(folder, "orvpdf.dll"))
        completed = subprocess.run(
            [WINE_RUN, TRIPLE, os.path.join(folder, "engine_probe.exe"), mode, *arguments],
            stdin=subprocess.DEVNULL, capture_output=True, timeout=300,
            env=dict(os.environ, **(env or {})))
        output = (completed.stdout + completed.stderr).decode("latin-1")
        return completed.returncode, output, folder

    def test_converts_with_fonts_security_and_presets(self):
        cases = [
            ("plain", [], False, None),
            ("prepress", ["-dPDFSETTINGS=/prepress"], True, None),
            ("secured", ["-sOwnerPassword=o", "-sUserPassword=u", "-dEncryptionR=3",
                         "-dKeyLength=128", "-dPermissions=-3904"], False, "o"),
        ]
        for name, switches, embedded, owner in cases:
            with self.subTest(name):
                folder = os.path.join(TEST_DIR, "real-" + name)
                output = os.path.join(folder, "out.pdf")
                status, text, _ = self.run_engine(
                    "real-" + name, FIXED + ["-sOutputFile=" + windows_path(output)] + switches +
                    ["-c", ".setpdfwrite", "-f", windows_path(SAMPLE)])
                self.assertEqual(0, status, text)
                self.assertIn("status=0", text)
                password = ["-opw", owner] if owner else []
                info = tool("pdfinfo", *password, output)
                self.assertIn("Pages:           1", info)
                words = tool("pdftotext", *password, output, "-")
                self.assertIn("Quarterly report", words)
                fonts = tool("pdffonts", *password, output)
                self.assertIn("Times-Roman", fonts)
                self.assertIn("Helvetica", fonts)
                if not owner:
                    self.assertTrue(all(e == embedded for e in pdf_fonts(output).values()),
                                    pdf_fonts(output))
                else:
                    shown = tool("qpdf", "--show-encryption", "--password=" + owner, output)
                    self.assertIn("R = 3", shown)
                    self.assertIn("P = -3904", shown)

    def test_the_environment_cannot_widen_what_a_job_may_read(self):
        """A job that reads a file outside: refused under -dSAFER whatever
        GS_OPTIONS, GS_LIB and GS_FONTPATH say; read when our own arguments
        permit it, so the refusal is the environment's doing."""
        folder = os.path.join(TEST_DIR, "real-environment")
        outside = os.path.join(folder, "outside")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(outside)
        with open(os.path.join(outside, "secret.txt"), "wb") as f:
            f.write(b"SECRET-TEXT\n")
        job = os.path.join(folder, "read.ps")
        secret = windows_path(os.path.join(outside, "secret.txt")).replace("\\", "/")
        with open(job, "wb") as f:
            f.write(("%!PS\n/Helvetica findfont 24 scalefont setfont 72 700 moveto\n"
                     f"({secret}) (r) file 64 string readstring pop show showpage\n").encode())
        permit = windows_path(outside).replace("\\", "/") + "/*"
        widening = {"GS_OPTIONS": f"-dNOSAFER --permit-file-all=* --permit-file-read={permit}",
                    "GS_LIB": windows_path(outside), "GS_FONTPATH": windows_path(outside)}
        cases = [("allowed by our arguments", [f"--permit-file-read={permit}"], {}, True),
                 ("nothing", [], {}, False),
                 ("widened by the environment", [], widening, False)]
        for name, switches, env, readable in cases:
            with self.subTest(name):
                output = os.path.join(folder, name.replace(" ", "-") + ".pdf")
                status, text, _ = self.run_engine(
                    "real-environment-run", FIXED + switches +
                    ["-sOutputFile=" + windows_path(output), "-f", windows_path(job)], env=env)
                if readable:
                    self.assertEqual(0, status, text)
                    self.assertIn("SECRET-TEXT", tool("pdftotext", output, "-"))
                else:
                    self.assertEqual(1, status, text)
                    self.assertIn("invalidfileaccess", text)

    def test_malformed_job_ends_with_the_fatal_status_and_the_engines_message(self):
        folder = os.path.join(TEST_DIR, "real-malformed-job")
        os.makedirs(folder, exist_ok=True)
        job = os.path.join(folder, "bad.ps")
        with open(job, "wb") as f:
            f.write(b"%!PS\n/Times-Roman findfont 12 scalefont setfont\n(unterminated show\n")
        status, text, _ = self.run_engine(
            "real-malformed", FIXED + ["-sOutputFile=" + windows_path(job + ".pdf"),
                                       "-c", ".setpdfwrite", "-f", windows_path(job)])
        # This engine ends a job stopped by an error with its fatal result
        # (-100), which the host maps to status 1.
        self.assertEqual(1, status, text)
        self.assertIn("Error: /syntaxerror", text)
        self.assertIn("status=1", text)
        self.assertNotIn("C stack overflow", text)
        self.assertIn("gui-thread=ended", text)

    def test_display_device_shows_the_page_in_colour_in_gray_and_with_separations_hidden(self):
        """The sample page through the display device in CMYK, shown in an
        image window; pictures of the window kept as PNG files."""
        folder = os.path.join(TEST_DIR, "display-cmyk")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        shutil.copy(os.path.join(BUILD_DIR, "tests", "engine", "display_probe.exe"), folder)
        shutil.copy(REAL_ENGINE, os.path.join(folder, "orvpdf.dll"))
        wine_reg("add", "HKCU\\Software\\Freeware ORV PDF Creator", "/v", "Image",
                 "/d", "0 0 680 880", "/f")
        # Rows padded to 4 bytes; to 8 in a 64-bit build, the least the
        # engine accepts there.
        row_alignment = 0x400000 if TRIPLE.startswith("x86_64") else 0x300000
        cmyk_format = str(0x8 | 0x800 | 0x20000 | row_alignment)
        # Colour; black alone; then cyan alone, shown as gray.
        steps = ("shot=colour,menu=3,menu=4,menu=5,shot=separations-hidden,"
                 "menu=3,menu=6,menu=2,shot=gray")
        completed = subprocess.run(
            [WINE_RUN, TRIPLE, os.path.join(folder, "display_probe.exe"), windows_path(folder),
             steps, "gs", "-dBATCH", "-dSAFER", "-dNOPAGEPROMPT", "-q", "-sDEVICE=display",
             "-dDisplayFormat=" + cmyk_format, "-r72", "-f", windows_path(SAMPLE)],
            stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
        output = (completed.stdout + completed.stderr).decode("latin-1")
        self.assertIn("steps=done", output)
        self.assertIn("status=0", output)
        pictures = {}
        for name in ("colour", "separations-hidden", "gray"):
            for suffix in ("", "-client"):
                png = os.path.join(folder, name + suffix + ".png")
                subprocess.run(["convert", os.path.join(folder, name + suffix + ".bmp"), png],
                               check=True, timeout=60)
            client = os.path.join(folder, name + "-client.png")
            # Colour saturation over the client area: 0 for a gray picture.
            pictures[name] = float(tool("convert", client, "-colorspace", "HSL", "-channel", "G",
                                        "-separate", "-format", "%[fx:maxima]", "info:"))
        self.assertGreater(pictures["colour"], 0.3, "the sample page has colour")
        # Black alone has no colour; the cyan plate alone in the gray view
        # has none either, but shows the blue box that black alone does not.
        self.assertLess(pictures["separations-hidden"], 0.05)
        self.assertLess(pictures["gray"], 0.05)

        def differing(first, second):
            result = subprocess.run(["compare", "-metric", "AE",
                                     os.path.join(folder, first + "-client.png"),
                                     os.path.join(folder, second + "-client.png"), "null:"],
                                    capture_output=True, timeout=60)
            return int(float(result.stderr.split()[0]))

        self.assertGreater(differing("colour", "separations-hidden"), 10000)
        self.assertGreater(differing("separations-hidden", "gray"), 10000)

    def test_the_poll_callback_runs_throughout_and_a_stop_ends_the_engine(self):
        folder = os.path.join(TEST_DIR, "real-poll")
        os.makedirs(folder, exist_ok=True)
        job = os.path.join(folder, "long.ps")
        write_large_job(job, 3000)
        cases = [
            # (name, milliseconds until the stop, expected status)
            ("never stopped", "600000", 0),
            ("stopped", "1000", 255),
        ]
        for name, stop_after, expected in cases:
            with self.subTest(name):
                output = os.path.join(folder, name.replace(" ", "-") + ".pdf")
                status, text, _ = self.run_engine(
                    "real-poll-" + name.replace(" ", "-"),
                    [stop_after] + FIXED + ["-sOutputFile=" + windows_path(output),
                                            "-c", ".setpdfwrite", "-f", windows_path(job)],
                    mode="stop")
                self.assertEqual(expected, status, text[-2000:])
                fields = dict(line.split("=", 1) for line in text.splitlines()
                              if line.split("=", 1)[0] in ("polls", "stop-asked", "stop-to-end-ms"))
                # The engine calls back many times a second while it works.
                self.assertGreater(int(fields["polls"]), 1000, fields)
                if expected == 0:
                    self.assertEqual("0", fields["stop-asked"])
                    self.assertEqual("3000", pdf_info(output).get("Pages"))
                else:
                    self.assertEqual("1", fields["stop-asked"])
                    # About a tenth of a second on an idle machine; the
                    # bound only tells a stop from a run to the end.
                    self.assertLess(int(fields["stop-to-end-ms"]), 5000, fields)
