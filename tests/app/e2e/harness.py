"""Runs the real application under Wine through the app_driver program."""
import os
import shutil
import subprocess
import tempfile
import time
import unittest

BUILD_DIR = os.environ.get("ORV_BUILD_DIR", "")
SOURCE_DIR = os.environ.get("ORV_SOURCE_DIR", os.path.abspath("../../.."))
TEST_DIR = os.environ.get("ORV_TEST_DIR_UNIX", "/tmp/orv-e2e")
TRIPLE = os.environ.get("ORV_TRIPLE", "x86_64-w64-mingw32")
WINE_RUN = os.path.join(SOURCE_DIR, "scripts", "wine-run.sh")
# The window driver: the tree's own, unless another is named (the emulated
# 32-bit smoke run drives the i686 application with the x86_64 driver, so
# that only the application itself runs through the emulator).
DRIVER = os.environ.get("ORV_DRIVER") or os.path.join(BUILD_DIR, "tests", "app", "app_driver.exe")
DRIVER_TRIPLE = os.environ.get("ORV_DRIVER_TRIPLE") or TRIPLE

DIALOG_TITLE = "Freeware ORV PDF Creator 4.0"
# The application the cases run: the build with the test seams (a refused
# rename, an unwritable folder), unless another is named (the 32-bit smoke
# run takes the shipped one).
APP_EXE = os.environ.get("ORV_APP_EXE") or os.path.join(BUILD_DIR, "tests", "seams", "orvpdf.exe")


def windows_path(path):
    """The Windows form of a path of this machine, as Wine maps it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def utf8_locale(env):
    """`env` with a UTF-8 character set for Wine, which decodes a program's
    Unix arguments in the locale's: the driver's texts and paths then reach
    it whole in any script. The language stays the caller's."""
    env = dict(env)
    current = env.get("LC_ALL") or env.get("LC_CTYPE") or env.get("LANG") or ""
    if "utf-8" not in current.lower() and "utf8" not in current.lower():
        env["LC_ALL" if env.get("LC_ALL") else "LC_CTYPE"] = "C.UTF-8"
    return env


def read_report(path):
    """The driver's report (UTF-8) as text; a line still being written may
    end in part of a character, which then shows as U+FFFD."""
    with open(path, "rb") as f:
        return f.read().decode("utf-8", errors="replace")


class AppFolder:
    """A folder holding a copy of the application (and, when given, an
    engine library), so that setting.ini beside it belongs to one case."""

    def __init__(self, name, engine=None, keep=False):
        """keep: leave what the folder already holds (made by the test)."""
        self.path = os.path.join(TEST_DIR, name)
        if not keep:
            shutil.rmtree(self.path, ignore_errors=True)
        os.makedirs(os.path.join(self.path, "tmp"), exist_ok=True)
        self.exe = os.path.join(self.path, "orvpdf.exe")
        shutil.copy(APP_EXE, self.exe)
        if engine:
            shutil.copy(engine, os.path.join(self.path, "orvpdf.dll"))

    def file(self, *parts):
        return os.path.join(self.path, *parts)

    def settings_text(self):
        path = self.file("setting.ini")
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            data = f.read()
        # UTF-16 with its byte-order mark once a value did not fit the code
        # page; before that the ANSI code page (1252, read here as Latin-1).
        return data[2:].decode("utf-16-le") if data.startswith(b"\xff\xfe") else data.decode("latin-1")

    def write_settings(self, text, profile=None):
        """In the ANSI code page (1252) where every character fits, else as
        UTF-16 with its byte-order mark, as the application itself stores
        such a file. With `profile`, the file of that profile
        (profiles/<name>.ini beside setting.ini), as a person or a tool
        writes one by hand."""
        text = text.replace("\n", "\r\n")
        try:
            data = text.encode("cp1252")
        except UnicodeEncodeError:
            data = b"\xff\xfe" + text.encode("utf-16-le")
        path = self.file("setting.ini")
        if profile is not None:
            os.makedirs(self.file("profiles"), exist_ok=True)
            path = self.file("profiles", profile + ".ini")
        with open(path, "wb") as f:
            f.write(data)

    def run(self, cmdline="", stdin=("none", None), texts=(), clicks=(), finish=None,
            env=(), timeout=180, retry_folder=None, watch_windows=False, steps=(),
            locked_roots=(), progress=None, progress_go=None, exit_after_box=False,
            on_wait=None, box_answer=None, remove_after_box=None, end_session_at_box=False):
        """Runs the application through the driver; returns the report as a
        dict (repeated keys collect into lists under key + 's'). At each
        "wait:NAME" step on_wait(NAME) runs while the driver waits."""
        report = self.file("report.txt")
        output = self.file("output.txt")
        args = [WINE_RUN, DRIVER_TRIPLE, DRIVER,
                "--app", windows_path(self.exe), "--report", windows_path(report),
                "--output", windows_path(output), "--timeout", str(timeout)]
        if cmdline:
            args += ["--cmdline", cmdline]
        mode, source = stdin
        args += ["--stdin", mode if source is None else mode + ":" + windows_path(source)]
        # Each case has its own temporary folder.
        args += ["--env", "TMP=" + windows_path(self.file("tmp")),
                 "--env", "TEMP=" + windows_path(self.file("tmp"))]
        for name, value in env:
            args += ["--env", f"{name}={value}"]
        for control_id, text in texts:
            args += ["--set-text", f"{control_id}={text}"]
        for control_id in clicks:
            args += ["--click", str(control_id)]
        if retry_folder:
            args += ["--retry-after-box", windows_path(retry_folder)]
        waits = [step.partition(":")[2] for step in steps if step.startswith("wait:")]
        for step in steps:
            if step.startswith("wait:"):
                step = "wait:" + windows_path(self.file(step[5:] + ".done"))
            args += ["--step", step]
        for root in locked_roots:
            args += ["--lock-key", root]
        if finish:
            args.append("--" + finish)
        if watch_windows:
            args.append("--watch-windows")
        if progress:
            args += ["--progress", progress]
        if progress_go:
            args += ["--progress-go", windows_path(progress_go)]
        if exit_after_box:
            args.append("--exit-after-box")
        if end_session_at_box:
            args.append("--end-session-at-box")
        if box_answer is not None:
            args += ["--box-answer", str(box_answer)]
        if remove_after_box:
            args += ["--remove-after-box", windows_path(remove_after_box)]
        for name in waits:
            if os.path.exists(self.file(name + ".done")):
                os.remove(self.file(name + ".done"))
        # A file left by the last run is never read as this run's: the driver
        # makes both afresh (a name still open in Wine, the last run's
        # application not yet torn down, would otherwise keep its old text).
        for stale in (report, output):
            if os.path.exists(stale):
                os.remove(stale)
        # Output through files: Wine's background processes may outlive the
        # driver and would hold pipes open.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            # Wine's own errors and unhandled faults reach the message of a
            # failed run; the other channels stay off.
            driver_env = utf8_locale(os.environ)
            driver_env["WINEDEBUG"] = "-all,err+seh,err+module,err+process"
            driver = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                      env=driver_env)
            for name in waits:
                self.wait_for_report_line(report, ".wait=" + windows_path(self.file(name + ".done")),
                                          driver, timeout)
                if on_wait:
                    on_wait(name)
                open(self.file(name + ".done"), "wb").close()
            returncode = driver.wait(timeout=timeout + 120)
            err.seek(0)
            if returncode != 0:
                so_far = read_report(report) if os.path.exists(report) else ""
                raise AssertionError(f"driver failed with status {returncode}: "
                                     + err.read().decode(errors="replace")
                                     + "\nits report so far:\n" + so_far)
        result = {"messageboxs": [], "windows": [], "progress_samples": []}
        with open(report, "rb") as f:
            # Strict: a report the driver finished is UTF-8 throughout.
            for line in f.read().decode("utf-8").splitlines():
                key, _, value = line.partition("=")
                if key in ("messagebox", "window", "progress_sample"):
                    result[key + "s"].append(value)
                else:
                    result[key] = value
        result["output"] = ""
        if os.path.exists(output):
            with open(output, "rb") as f:
                result["output"] = f.read().decode("latin-1")
        return result


    @staticmethod
    def wait_for_report_line(report, ending, driver, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(report):
                if any(line.endswith(ending) for line in read_report(report).splitlines()):
                    return
            if driver.poll() is not None:
                raise AssertionError("the driver ended before " + ending)
            time.sleep(0.1)
        raise AssertionError("no report line " + ending)


def ini_value(text, section, key):
    """A value of an INI text, or None; names compare without case."""
    current = None
    for line in (text or "").splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            current = line[1:-1].lower()
        elif current == section.lower() and "=" in line:
            name, _, value = line.partition("=")
            if name.strip().lower() == key.lower():
                return value
    return None


REAL_ENGINE = os.path.join(BUILD_DIR, "app", "orvpdf.dll")
FAKE_ENGINE = os.path.join(BUILD_DIR, "tests", "engine", "fakes", "fake_engine_good.dll")
FAKE_MAPI = os.path.join(BUILD_DIR, "tests", "docinfo", "fake-mapi", "MAPI32.DLL")
WINE64 = "/usr/lib/wine/wine64" if TRIPLE.startswith("x86_64") else "/usr/lib/wine/wine"


def wine_reg(*args):
    """Runs Wine's reg.exe in the test prefix (reg add/delete ... /f)."""
    env = dict(os.environ, WINEDEBUG="-all")
    # A busy machine has been seen to fail a first call; one more is made.
    # Output goes to a file: a Wine server that reg starts would otherwise
    # hold a pipe open until it exits.
    for _ in range(2):
        with tempfile.TemporaryFile() as output:
            completed = subprocess.run([WINE64, "reg", *args], env=env, stdin=subprocess.DEVNULL,
                                       stdout=output, stderr=subprocess.STDOUT, timeout=120)
            output.seek(0)
            text = output.read()
        if completed.returncode == 0:
            return
    raise AssertionError(f"reg {' '.join(args)} failed ({completed.returncode}): "
                         + text.decode(errors="replace"))


def wine_reg_value(key, name=None):
    """The data of a registry value in the test prefix as `reg query` shows
    it (the key's default value when name is None), or None when the key or
    the value is missing."""
    env = dict(os.environ, WINEDEBUG="-all")
    # Into a file, not a pipe: a Wine server started by this call would keep
    # a pipe open long after reg has ended.
    with tempfile.TemporaryFile() as out:
        which = ["/v", name] if name is not None else ["/ve"]
        subprocess.run([WINE64, "reg", "query", key, *which], env=env,
                       stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL,
                       timeout=120)
        out.seek(0)
        text = out.read().decode("latin-1")
    shown = name if name is not None else "(Default)"
    for line in text.splitlines():
        line = line.strip()
        # The name may hold blanks: what follows it is the type and the data.
        if not line.startswith(shown):
            continue
        fields = line[len(shown):].split(None, 1)
        if fields and fields[0].startswith("REG_"):
            return fields[1] if len(fields) == 2 else ""
    return None


def register_pdf_viewer(test, recorder):
    """Makes the program at `recorder` the one Wine starts to open .pdf
    files, until the end of `test` (the registry is put back then)."""
    for key, data in ((r"HKLM\Software\Classes\.pdf", "orvtest.pdf"),
                      (r"HKLM\Software\Classes\orvtest.pdf\shell\open\command",
                       f'"{windows_path(recorder)}" "%1"')):
        earlier = wine_reg_value(key)
        wine_reg("add", key, "/ve", "/d", data, "/f")
        if earlier is None:
            test.addCleanup(wine_reg, "delete", key, "/f")
        else:
            test.addCleanup(wine_reg, "add", key, "/ve", "/d", earlier, "/f")


def fake_engine_files(path):
    """{argument index: text} of the files the fake engine was given with -f,
    as it read them during the run."""
    files = {}
    with open(path, "rb") as f:
        for line in f.read().decode("utf-8", errors="replace").splitlines():
            if line.startswith("file["):
                index, _, text = line[5:].partition("]=")
                files[int(index)] = text.replace("\\n", "\n").replace("\\x5c", "\\")
    return files


def fake_engine_log(path):
    """The argument list the fake engine received, in order."""
    arguments = []
    with open(path, "rb") as f:
        for line in f.read().decode("latin-1").splitlines():
            if line.startswith("argv["):
                arguments.append(line.partition("=")[2].replace("\\x5c", "\\"))
    return arguments


def tool(*args, check=True):
    """Runs a PDF tool of this machine and returns its standard output."""
    completed = subprocess.run(args, capture_output=True, timeout=120)
    if check and completed.returncode != 0:
        raise AssertionError(f"{args[0]} failed: " + completed.stderr.decode(errors="replace"))
    return completed.stdout.decode("latin-1")


def pdf_info(path, *options):
    """pdfinfo's fields; options go before the path (-opw, -enc Latin1)."""
    info = {}
    for line in tool("pdfinfo", "-isodates", *options, path).splitlines():
        key, _, value = line.partition(":")
        info[key.strip()] = value.strip()
    return info


def pdf_fonts(path):
    """{font name without subset prefix: embedded?} of a PDF."""
    fonts = {}
    for line in tool("pdffonts", path).splitlines()[2:]:
        fields = line.split()
        if len(fields) >= 7:
            name = fields[0].split("+")[-1]
            emb = fields[-5]
            fonts[name] = emb == "yes"
    return fonts


class AppTestCase(unittest.TestCase):
    maxDiff = None
