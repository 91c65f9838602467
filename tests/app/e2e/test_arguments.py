"""The engine's argument list, as a fake engine in place of orvpdf.dll sees it."""
import os
import re

from harness import (AppFolder, AppTestCase, FAKE_ENGINE, fake_engine_files, fake_engine_log,
                     windows_path)

DO_NOTHING, SAVE_AS = 1001, 1005
FIXED = ["gs", "-dBATCH", "-dSAFER", "-DNOPAUSE", "-q", "-sDEVICE=pdfwrite"]
# The Optimization page stores its preset when the dialog opens.
SCREEN = ["-dPDFSETTINGS=/screen"]
ALL_SWITCHES = ("[command]\n-dPDFSETTINGS=/ebook\n-sProcessColorModel=DeviceGray\n"
                "-dCompressFonts=true\n-sOwnerPassword=two words\n-sUserPassword=u\n"
                "-dPermissions=3900\n-dEncryptionR=3\n-dKeyLength=128\n")


class ArgumentListTest(AppTestCase):
    def arguments(self, name, settings=None, job=b"%!PS\nshowpage\n", output_name="out.pdf",
                  keep=False, **run):
        app = AppFolder(name, engine=FAKE_ENGINE, keep=keep)
        if settings is not None:
            app.write_settings(settings)
        with open(app.file("job.ps"), "wb") as f:
            f.write(job)
        log = app.file("calls.log")
        output = windows_path(app.file(output_name))
        report = app.run(stdin=("file", app.file("job.ps")), texts=[(SAVE_AS, output)],
                         clicks=[DO_NOTHING], finish="start",
                         env=[("FAKE_GS_LOG", windows_path(log)),
                              ("FAKE_GS_WRITE_OUTPUT", "1")], **run)
        self.assertEqual("1", report.get("finished"), report)
        arguments = fake_engine_log(log) if os.path.exists(log) else []
        return app, report, arguments

    def expect_output_argument(self, argument, output):
        """The engine writes a new ~or*.tmp file in the PDF's folder ('%'
        doubled), which takes the PDF's name only after a successful run."""
        folder = output.rsplit("\\", 1)[0].replace("%", "%%")
        self.assertRegex(argument, "(?i)^" + re.escape("-sOutputFile=" + folder + "\\") +
                         r"~or[0-9a-f]+\.tmp$")

    def expect_list(self, arguments, output, switches, tail=()):
        self.expect_output_argument(arguments[6], output)
        self.assertEqual(FIXED + [arguments[6]] + switches +
                         ["-c", ".setpdfwrite", "-f"], arguments[:-1 - len(tail)])
        temp = arguments[-1 - len(tail)]
        # The rewritten copy in the temporary folder: "~orv<process>_<n>.tmp".
        self.assertRegex(temp.rsplit("\\", 1)[-1], r"(?i)^~orv[0-9a-f]+_[0-9a-f]+\.tmp$")
        self.assertEqual(list(tail), arguments[len(arguments) - len(tail):])

    def test_argument_lists_follow_the_stored_settings(self):
        cases = [
            ("no settings", None, SCREEN),
            ("all switches", ALL_SWITCHES,
             ["-dPDFSETTINGS=/ebook", "-sProcessColorModel=DeviceGray",
              "-sColorConversionStrategy=Gray", "-dCompressFonts=true",
              "-sOwnerPassword=two words", "-sUserPassword=u", "-dPermissions=3900",
              "-dEncryptionR=3", "-dKeyLength=128"]),
            ("set password false", ALL_SWITCHES + "[option]\nset password=false\n",
             ["-dPDFSETTINGS=/ebook", "-sProcessColorModel=DeviceGray",
              "-sColorConversionStrategy=Gray", "-dCompressFonts=true"]),
            ("only the key length",
             "[command]\n-dKeyLength=40\n[option]\nset password=true\n",
             SCREEN + ["-dKeyLength=40"]),
        ]
        for label, settings, switches in cases:
            with self.subTest(label):
                app, report, arguments = self.arguments(label.replace(" ", "-"), settings)
                self.expect_list(arguments, windows_path(app.file("out.pdf")), switches)
                # The temporary copy of the job is deleted when the process ends.
                self.assertEqual([], os.listdir(app.file("tmp")))

    def test_percent_in_the_path_is_escaped_for_the_engine_only(self):
        os.makedirs(os.path.join(AppFolder("percent").path, "50% off"), exist_ok=True)
        app, report, arguments = self.arguments("percent", output_name="50% off\\a%d.pdf",
                                                keep=True)
        output = windows_path(app.file("50% off")) + "\\a%d.pdf"
        self.expect_output_argument(arguments[6], output)
        self.assertIn("%% off", arguments[6])
        # Only the engine's argument doubles '%': the PDF has the name typed.
        self.assertTrue(os.path.isfile(app.file("50% off", "a%d.pdf")), os.listdir(app.file("50% off")))

    def test_document_information_mark_follows_the_job(self):
        job = (b"%!PS-Adobe-3.0\n%%Subject: (money) \\ matters\n%%Keywords: a, b\n"
               b"%%EndComments\nshowpage\n")
        app, report, arguments = self.arguments(
            "docinfo-mark", "[description]\n/CreationDate=2009-06-30T14:05:09-05'00'\n", job)
        # The mark is a file of its own (any length of text), read after the
        # job and gone once the run is over.
        mark = arguments[-1]
        self.expect_list(arguments, windows_path(app.file("out.pdf")), SCREEN, tail=("-f", mark))
        self.assertRegex(mark.rsplit("\\", 1)[-1], r"(?i)^~orv[0-9a-f]+_[0-9a-f]+\.tmp$")
        self.assertEqual("[ /Subject (\\(money\\) \\\\ matters) /Keywords (a, b) "
                         "/CreationDate (D:20090630140509-05'00') /DOCINFO pdfmark\n",
                         fake_engine_files(app.file("calls.log"))[len(arguments) - 1])
        self.assertEqual([], os.listdir(app.file("tmp")))

    def test_retry_after_the_temporary_file_failure_passes_nothing_twice(self):
        app = AppFolder("retry", engine=FAKE_ENGINE)
        missing = app.file("tmp", "later")
        log = app.file("calls.log")
        with open(app.file("job.ps"), "wb") as f:
            f.write(b"%!PS\nshowpage\n")
        report = app.run(stdin=("file", app.file("job.ps")),
                         texts=[(SAVE_AS, windows_path(app.file("out.pdf")))],
                         clicks=[DO_NOTHING], finish="start", retry_folder=missing,
                         env=[("FAKE_GS_LOG", windows_path(log)), ("FAKE_GS_WRITE_OUTPUT", "1"),
                              ("TMP", windows_path(missing)), ("TEMP", windows_path(missing))])
        self.assertEqual("1", report.get("retried"))
        self.assertEqual("ORV PDF Creator|Can not create temporary file!",
                         report["messageboxs"][0])
        self.expect_list(fake_engine_log(log), windows_path(app.file("out.pdf")), SCREEN)
