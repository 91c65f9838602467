"""The "ORV PDF Creator" printer as a user meets it: orvsetup.exe sets it
up in a folder with a space, a Windows program prints two pages to it, and
the application gets the job from the port monitor; orvsetup.exe removes it
again.

Under Wine the spooler runs inside the printing program and in the user's
session, so the monitor starts the application directly; the session-0
paths (the printing user's token, the console user's, the unattended
folder) exist only on Windows and are unit-tested as one decision
(tests/monitor/MonitorLogicTests.cpp). Only the 64-bit build runs here: the
printing program, the monitor and the spooler share one process, so a
32-bit printing program would need the 32-bit monitor and a kernel that
runs 32-bit code."""
import getpass
import os
import shutil
import subprocess
import time

from harness import (AppTestCase, BUILD_DIR, REAL_ENGINE, TEST_DIR, windows_path, wine_reg,
                     wine_reg_value)
from printing import (DEFAULT_DIR_KEY, DOCUMENT, MONITOR_KEY, PRINTER, PRINTER_KEY, PRINT_JOB,
                      PROPOSED, PrintingChecks, filetime_seconds, filetime_unix_seconds, prefix_path,
                      run_windows, text_when_complete, wait_for)
from test_archive import PREFLIGHT_CLASS_PATH


class PrinterTest(AppTestCase, PrintingChecks):
    def setUp(self):
        self.folder = os.path.join(TEST_DIR, "Program Files", "ORV PDF")
        self.out = os.path.join(TEST_DIR, "out")
        for path in (self.folder, self.out):
            shutil.rmtree(path, ignore_errors=True)
            os.makedirs(path)
        for source in (os.path.join(BUILD_DIR, "app", "orvpdf.exe"), REAL_ENGINE,
                       os.path.join(BUILD_DIR, "monitor", "orvmon.dll"),
                       os.path.join(BUILD_DIR, "setup", "orvsetup.exe"),
                       os.path.join(BUILD_DIR, "setup", "orvpdf.ppd")):
            shutil.copy(source, self.folder)
        with open(os.path.join(self.folder, "setting.ini"), "wb") as f:
            f.write(b"[option]\r\npost action=do nothing\r\n")
        # The PDFs go to a folder of this test, whatever an earlier test
        # remembered.
        wine_reg("add", DEFAULT_DIR_KEY, "/v", "DefaultDir", "/d", windows_path(self.out), "/f")
        self.addCleanup(self.uninstall_quietly)

    def uninstall_quietly(self):
        run_windows(self.setup_exe(), "/uninstall-printer")
        if wine_reg_value(DEFAULT_DIR_KEY, "DefaultDir") is not None:
            wine_reg("delete", DEFAULT_DIR_KEY, "/v", "DefaultDir", "/f")

    def setup_exe(self):
        return os.path.join(self.folder, "orvsetup.exe")

    def install(self, *args):
        status, _, err = run_windows(self.setup_exe(), "/install-printer", *args)
        self.assertEqual(0, status, err)
        self.assertEqual("", err)

    def test_silent_printing_writes_the_pdf_named_after_the_document(self):
        self.install("/arguments=/silent")
        fields = self.print_job()
        print(f"EndDoc took {fields['enddoc-ms']} ms")
        pdf = os.path.join(self.out, PROPOSED + ".pdf")
        log = os.path.join(self.folder, "orvpdf.log")
        self.assertIn(windows_path(pdf) + "\tok", text_when_complete(log, 120, "latin-1"),
                      "the job's line in the log")
        # The spooler is never held by the application: EndDoc had returned
        # before the conversion wrote the PDF.
        self.assertLess(filetime_unix_seconds(fields["enddoc-returned"]), os.path.getmtime(pdf),
                        fields)
        self.assert_printed_pdf(pdf)
        self.assertEqual([PROPOSED + ".pdf"], os.listdir(self.out))

    def test_thirty_jobs_from_three_threads_at_once_each_become_their_pdf(self):
        """Concurrency through the real (Wine's) spooler: one printing
        program sends 30 jobs from 3 threads at once; each becomes its own
        PDF, with its own page count, under its own name. (Several printing
        programs at once do not work under Wine itself: each runs a spooler
        of its own.)"""
        self.install("/arguments=/silent")
        status, out, err = run_windows(PRINT_JOB, PRINTER, DOCUMENT, "--jobs", "30", "--threads", "3",
                                       timeout=600)
        self.assertEqual(0, status, out + err)
        expected = {f"{PROPOSED} {k}.pdf": k % 3 + 1 for k in range(1, 31)}
        self.assertTrue(wait_for(lambda: sorted(expected) == sorted(os.listdir(self.out)), 600),
                        sorted(set(os.listdir(self.out)) ^ set(expected)))
        pages = {}
        for name in expected:
            info = subprocess.run(["pdfinfo", os.path.join(self.out, name)], capture_output=True, check=True)
            pages[name] = int(next(line.split()[-1] for line in info.stdout.decode("latin-1").splitlines()
                                   if line.startswith("Pages:")))
        self.assertEqual(expected, pages)

    def test_a_document_named_in_another_script_keeps_its_name_and_title(self):
        """The printer driver writes the title in the ANSI code page, which
        turns a Greek name into question marks; the spooler's Unicode name,
        handed over by the monitor, names the PDF and becomes its title."""
        self.install("/arguments=/silent")
        document = "\u0397\u03bc\u03b5\u03c1\u03bf\u03bb\u03cc\u03b3\u03b9\u03bf \U0001F4C5"
        self.print_job(document)
        pdf = os.path.join(self.out, document + ".pdf")
        self.assertTrue(wait_for(lambda: os.path.exists(pdf), 120), os.listdir(self.out))
        log = os.path.join(self.folder, "orvpdf.log")
        self.assertIn(windows_path(pdf) + "\tok", text_when_complete(log, 60),
                      "the job's line in the log")
        info = subprocess.run(["pdfinfo", "-enc", "UTF-8", pdf], capture_output=True, check=True)
        self.assertIn("Title:           " + document, info.stdout.decode("utf-8"))

    def test_printing_opens_the_dialog_with_the_document_name_and_start_writes_the_pdf(self):
        self.install()
        seen, fields = self.print_into_dialog()
        pdf = os.path.join(self.out, PROPOSED + ".pdf")
        self.assertEqual(windows_path(pdf), seen.get("save_as"))
        delay = filetime_seconds(seen["shown"]) - filetime_seconds(fields["enddoc-returned"])
        print(f"dialog shown {delay:.2f} s after EndDoc returned")
        # The spooler was free while the dialog still waited for the user.
        self.assertLess(int(fields["enddoc-returned"]), int(seen["pressed"]), (fields, seen))
        self.assert_printed_pdf(pdf)

    def test_a_printer_bound_to_an_archive_profile_saves_pdfa_without_the_dialog(self):
        """Set-up adds "ORV PDF Creator (Archive)" bound to a profile with
        PDF/A-1b that saves into C:\\Archive\\<User> by itself: two printed
        documents become two PDFs with exactly the template's names, with
        nobody pressing anything, and both pass PDFBox Preflight; the main
        printer's job still opens the dialog."""
        self.install()
        archive = prefix_path("Archive")
        shutil.rmtree(archive, ignore_errors=True)
        self.addCleanup(shutil.rmtree, archive, True)
        os.makedirs(os.path.join(self.folder, "profiles"))
        with open(os.path.join(self.folder, "profiles", "Archive.ini"), "wb") as f:
            f.write(b"[option]\r\nauto save=true\r\nsave folder=C:\\Archive\\<User>\\\r\n"
                    b"name template=<DateTime:yyyy-MM-dd>_<Title>_<Counter:3>\r\n"
                    b"pdfa=1b\r\npost action=do nothing\r\n")
        status, _, err = run_windows(self.setup_exe(), "/install-printer", "/printer", ARCHIVE_PRINTER,
                                     "/profile", "Archive")
        self.assertEqual(0, status, err)
        started = time.time()
        for document in ("Invoice 1", "Invoice 2"):
            status, out, err = run_windows(PRINT_JOB, ARCHIVE_PRINTER, document)
            self.assertEqual(0, status, out + err)
        folder = os.path.join(archive, getpass.getuser())
        log = os.path.join(self.folder, "orvpdf.log")
        # Both jobs told the log they were saved (the work file of a running
        # one is in the folder too, under its own name).
        self.assertTrue(wait_for(lambda: os.path.exists(log) and
                                 text_when_complete(log, 10, "latin-1").count("ok (auto-save") == 2, 240),
                        os.listdir(archive) if os.path.isdir(archive) else "no folder")
        dates = {time.strftime("%Y-%m-%d", time.localtime(started)), time.strftime("%Y-%m-%d")}
        names = sorted(os.listdir(folder))
        self.assertIn(names[0][:10], dates)
        self.assertEqual(["_Invoice 1_001.pdf", "_Invoice 2_002.pdf"], [name[10:] for name in names])
        for name in names:
            self.assert_printed_pdf(os.path.join(folder, name))
            result = subprocess.run(["java", "-cp", PREFLIGHT_CLASS_PATH,
                                     "org.apache.pdfbox.preflight.Validator_A1b", os.path.join(folder, name)],
                                    capture_output=True, timeout=300)
            self.assertEqual(0, result.returncode, result.stdout + result.stderr)

        seen, _ = self.print_into_dialog()
        self.assertEqual(windows_path(os.path.join(self.out, PROPOSED + ".pdf")), seen.get("save_as"))

    def test_set_up_twice_then_removal_leaves_nothing(self):
        self.install()
        self.install()
        self.assertIsNotNone(wine_reg_value(PRINTER_KEY, "Port"))
        self.assertEqual(windows_path(os.path.join(self.folder, "orvpdf.exe")),
                         wine_reg_value(MONITOR_KEY, "Application"))
        self.assertIsNotNone(wine_reg_value(MONITOR_KEY + r"\Ports\ORVPDF:"))
        self.assertTrue(os.path.exists(prefix_path("windows", "system32", "orvmon.dll")))

        data = prefix_path("ProgramData", "ORV PDF")
        self.assertEqual(["Logs", "Spool", "Unattended jobs"], sorted(os.listdir(data)))
        self.assertEqual(r"C:\ProgramData\ORV PDF\Spool", wine_reg_value(MONITOR_KEY, "Spool folder"))
        self.assertEqual(r"C:\ProgramData\ORV PDF\Logs", wine_reg_value(MONITOR_KEY, "Log folder"))

        for attempt in range(2):
            status, out, err = run_windows(self.setup_exe(), "/uninstall-printer")
            self.assertEqual(0, status, err)
            if attempt == 0:
                self.assertIn(r"stay in C:\ProgramData\ORV PDF\Unattended jobs", out)
        # The monitor's spool and log folders go; the users' PDFs stay.
        self.assertEqual(["Unattended jobs"], sorted(os.listdir(data)))
        self.assertIsNone(wine_reg_value(PRINTER_KEY, "Port"))
        self.assertIsNone(wine_reg_value(MONITOR_KEY, "Driver"))
        self.assertIsNone(wine_reg_value(MONITOR_KEY + r"\Ports\ORVPDF:"))
        self.assertFalse(os.path.exists(prefix_path("windows", "system32", "orvmon.dll")))
        left = [name for _, _, names in os.walk(prefix_path("windows", "system32", "spool"))
                for name in names if "orv" in name.lower()]
        self.assertEqual([], left)
        status, out, _ = run_windows(PRINT_JOB, PRINTER, DOCUMENT)
        self.assertNotEqual(0, status, "the printer is gone")

    def test_a_failed_step_names_its_call_and_code(self):
        os.remove(os.path.join(self.folder, "orvmon.dll"))
        status, _, err = run_windows(self.setup_exe(), "/install-printer")
        self.assertEqual(1, status)
        self.assertRegex(err, r"orvsetup: CopyFileW\(.*orvmon\.dll.*\) failed \(error 2\)")
        self.assertIsNone(wine_reg_value(PRINTER_KEY, "Port"))
        status, _, err = run_windows(self.setup_exe(), "/install")
        self.assertEqual(2, status)
        self.assertIn("unknown argument: /install", err)


ARCHIVE_PRINTER = "ORV PDF Creator (Archive)"
PRINTERS_KEY = r"HKLM\SYSTEM\CurrentControlSet\Control\Print\Printers"


class BoundPrinterTest(AppTestCase):
    """Printers bound to a profile, set up by orvsetup.exe and printed to by
    a Windows program through Wine's spooler and our monitor. A stand-in
    (stdin_recorder.exe) takes the application's place and records the
    command line the monitor started it with; the application's own
    handling of /profile is tested with the application."""

    def setUp(self):
        self.folder = os.path.join(TEST_DIR, "Program Files", "ORV PDF")
        self.records = os.path.join(TEST_DIR, "records")
        for path in (self.folder, self.records):
            shutil.rmtree(path, ignore_errors=True)
            os.makedirs(path)
        shutil.copy(os.path.join(BUILD_DIR, "tests", "monitor", "stdin_recorder.exe"),
                    os.path.join(self.folder, "orvpdf.exe"))
        for source in (os.path.join(BUILD_DIR, "monitor", "orvmon.dll"),
                       os.path.join(BUILD_DIR, "setup", "orvsetup.exe"),
                       os.path.join(BUILD_DIR, "setup", "orvpdf.ppd")):
            shutil.copy(source, self.folder)
        # The monitor runs inside the printing program here, and the
        # stand-in it starts inherits this.
        previous = os.environ.get("ORV_RECORD_DIR")
        os.environ["ORV_RECORD_DIR"] = windows_path(self.records)
        self.addCleanup(self.restore_environment, previous)
        self.addCleanup(lambda: run_windows(self.setup_exe(), "/uninstall-printer"))

    @staticmethod
    def restore_environment(previous):
        if previous is None:
            os.environ.pop("ORV_RECORD_DIR", None)
        else:
            os.environ["ORV_RECORD_DIR"] = previous

    def setup_exe(self):
        return os.path.join(self.folder, "orvsetup.exe")

    def setup(self, *args):
        status, out, err = run_windows(self.setup_exe(), *args)
        self.assertEqual(0, status, out + err)
        self.assertEqual("", err)
        return out

    def printed_command_line(self, printer, document):
        """Prints to `printer` and returns the command line the stand-in
        was started with (its recording, once complete)."""
        before = set(os.listdir(self.records))
        status, out, err = run_windows(PRINT_JOB, printer, document)
        self.assertEqual(0, status, out + err)
        new = lambda: [name for name in set(os.listdir(self.records)) - before if name.endswith(".args")]
        self.assertTrue(wait_for(lambda: new(), 60), "the application was never started")
        with open(os.path.join(self.records, new()[0]), "rb") as f:
            line = f.read().decode("utf-16-le")
        with open(os.path.join(self.records, "release"), "wb"):
            pass
        return line

    def port_value(self, port, name):
        return wine_reg_value(MONITOR_KEY + "\\Ports\\" + port, name)

    def test_a_bound_printer_starts_the_application_with_its_profile_and_the_main_one_without(self):
        self.setup("/install-printer", "/arguments=/silent")
        self.setup("/install-printer", "/printer", ARCHIVE_PRINTER, "/profile", "Archive")
        # Checked from outside: the printer on a port of its own, whose key
        # names it and its profile; the main printer and its arguments stay.
        self.assertEqual("ORVPDF2:", wine_reg_value(PRINTERS_KEY + "\\" + ARCHIVE_PRINTER, "Port"))
        self.assertEqual(ARCHIVE_PRINTER, self.port_value("ORVPDF2:", "Printer"))
        self.assertEqual("Archive", self.port_value("ORVPDF2:", "Profile"))
        self.assertEqual("ORVPDF:", wine_reg_value(PRINTER_KEY, "Port"))
        self.assertEqual("/silent", wine_reg_value(MONITOR_KEY, "Arguments"))

        line = self.printed_command_line(ARCHIVE_PRINTER, "Archived letter")
        self.assertIn('orvpdf.exe" "/profile=Archive" /silent "-sOutputFile=Archived letter"', line)
        line = self.printed_command_line(PRINTER, "Main letter")
        self.assertNotIn("/profile", line)
        self.assertIn('orvpdf.exe" /silent "-sOutputFile=Main letter"', line)

        # Set up again with another profile: the same printer and port,
        # bound anew, and set-up says what changed.
        out = self.setup("/install-printer", "/printer=" + ARCHIVE_PRINTER, "/profile=Invoices 2024")
        self.assertIn("was bound to the profile Archive; now to Invoices 2024", out)
        self.assertEqual("ORVPDF2:", wine_reg_value(PRINTERS_KEY + "\\" + ARCHIVE_PRINTER, "Port"))
        self.assertIsNone(self.port_value("ORVPDF3:", "Profile"))
        line = self.printed_command_line(ARCHIVE_PRINTER, "Invoice")
        self.assertIn('"/profile=Invoices 2024" /silent', line)

    def test_removing_one_printer_leaves_the_others_and_removing_all_leaves_nothing(self):
        self.setup("/install-printer")
        self.setup("/install-printer", "/printer", ARCHIVE_PRINTER, "/profile", "Archive")
        self.setup("/install-printer", "/printer", "Invoices PDF", "/profile", "Invoices")
        self.assertEqual("ORVPDF3:", wine_reg_value(PRINTERS_KEY + r"\Invoices PDF", "Port"))

        self.setup("/uninstall-printer", "/printer", ARCHIVE_PRINTER)
        self.assertIsNone(wine_reg_value(PRINTERS_KEY + "\\" + ARCHIVE_PRINTER, "Port"))
        self.assertIsNone(self.port_value("ORVPDF2:", "Profile"))
        self.assertEqual("ORVPDF:", wine_reg_value(PRINTER_KEY, "Port"))
        self.assertEqual("Invoices", self.port_value("ORVPDF3:", "Profile"))
        status, _, _ = run_windows(PRINT_JOB, ARCHIVE_PRINTER, DOCUMENT)
        self.assertNotEqual(0, status, "the removed printer still prints")
        self.assertIn("/profile=Invoices", self.printed_command_line("Invoices PDF", "still here"))
        # Again: nothing left to remove is no failure.
        out = self.setup("/uninstall-printer", "/printer", ARCHIVE_PRINTER)
        self.assertIn("nothing to remove", out)
        # A freed port is taken again by the next printer.
        self.setup("/install-printer", "/printer", "Archive again", "/profile", "Archive")
        self.assertEqual("ORVPDF2:", wine_reg_value(PRINTERS_KEY + r"\Archive again", "Port"))

        # What the uninstaller runs: every printer of ours goes.
        self.setup("/uninstall-printer")
        for printer in (PRINTER, "Invoices PDF", "Archive again"):
            self.assertIsNone(wine_reg_value(PRINTERS_KEY + "\\" + printer, "Port"), printer)
            status, _, _ = run_windows(PRINT_JOB, printer, DOCUMENT)
            self.assertNotEqual(0, status, printer + " still prints")
        self.assertIsNone(wine_reg_value(MONITOR_KEY, "Application"))
        self.assertIsNone(self.port_value("ORVPDF3:", "Profile"))

    def test_names_that_cannot_be_used_are_refused_before_anything_is_set_up(self):
        for args, message in (
                (("/printer", "Archive", "/profile", "Default"), "Default"),
                (("/printer", "Archive", "/profile", "a\\b"), "cannot hold"),
                (("/printer", "Archive, Invoices", "/profile", "Archive"), "cannot hold"),
                (("/printer", PRINTER, "/profile", "Archive"), "main printer"),
                (("/printer", "Archive"), "/profile")):
            status, _, err = run_windows(self.setup_exe(), "/install-printer", *args)
            self.assertEqual(2, status, args)
            self.assertIn(message, err, args)
        self.assertIsNone(wine_reg_value(MONITOR_KEY, "Application"), "nothing was set up")
        # The main printer is removed with everything, never by name.
        self.setup("/install-printer")
        status, _, err = run_windows(self.setup_exe(), "/uninstall-printer", "/printer", PRINTER)
        self.assertEqual(2, status)
        self.assertEqual("ORVPDF:", wine_reg_value(PRINTER_KEY, "Port"))
