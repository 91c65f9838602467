"""What the installer ships carries no test seam: the variables that make a
test build refuse a rename, call a folder unwritable or fill the disk are
read only by the builds under tests/seams, never by the application, the
port monitor or set-up a user runs (the spooler's environment or a user's
must not change them). The seam builds carry the names, so the check can
tell."""
import os
import unittest

from harness import BUILD_DIR

SEAM_NAMES = ["ORVPDF_TEST_REPLACE_REFUSAL", "ORVPDF_TEST_UNWRITABLE_FOLDER", "ORVPDF_TEST_SPOOL_LIMIT"]
SHIPPED = [os.path.join("app", "orvpdf.exe"), os.path.join("monitor", "orvmon.dll"),
           os.path.join("setup", "orvsetup.exe")]
WITH_SEAMS = [os.path.join("tests", "seams", "orvpdf.exe"), os.path.join("tests", "seams", "orvmon.dll")]


def seam_names_in(path):
    """The seam names found in a binary, as ANSI or UTF-16 text."""
    with open(path, "rb") as f:
        data = f.read()
    return [name for name in SEAM_NAMES
            if name.encode("ascii") in data or name.encode("utf-16-le") in data]


class ShippedProgramsTest(unittest.TestCase):
    def test_the_shipped_programs_read_no_test_seam(self):
        for relative in SHIPPED:
            with self.subTest(program=relative):
                self.assertEqual([], seam_names_in(os.path.join(BUILD_DIR, relative)))

    def test_the_seam_builds_do(self):
        for relative in WITH_SEAMS:
            with self.subTest(program=relative):
                self.assertEqual(SEAM_NAMES, seam_names_in(os.path.join(BUILD_DIR, relative)))


if __name__ == "__main__":
    unittest.main()
