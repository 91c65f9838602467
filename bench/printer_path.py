#!/usr/bin/env python3
"""How much printing adds to the application's start: the time from EndDoc
returning in a printing program to our dialog shown (the port monitor
starts the application with the job), against the application's own
start-up from a pipe (app_driver, from just before CreateProcess to the
dialog shown), both with the same job (a Wine PostScript driver job,
tests/monitor/wineps_job.ps). The target: at most 0.2 s more.

    python3 bench/printer_path.py BUILD_TREE [--rounds N]

Runs under one virtual display (its own xvfb-run when there is none) in a
fresh Wine prefix BUILD_TREE/bench-printer-prefix; the printer is set up
with orvsetup.exe from a copy of the application in
BUILD_TREE/bench-printer and removed at the end. Prints one line per round
and the medians. Not a test: it fails only when a run fails."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main():
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable,
                               *sys.argv])
    tree = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[sys.argv.index("--rounds") + 1]) if "--rounds" in sys.argv else 5
    triple = "x86_64-w64-mingw32" if os.path.basename(tree) == "x86_64" else "i686-w64-mingw32"
    loader = "/usr/lib/wine/wine64" if triple.startswith("x86_64") else "/usr/lib/wine/wine"
    prefix = os.path.join(tree, "bench-printer-prefix")
    os.environ.update(WINEPREFIX=prefix, WINEDEBUG="-all",
                      WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
    subprocess.run([os.path.join(ROOT, "scripts", "wine-prefix.sh"), prefix, triple], check=True,
                   stdout=subprocess.DEVNULL)

    def run(program, *args, check=True):
        with tempfile.TemporaryFile() as out:
            done = subprocess.run([loader, program, *args], stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=subprocess.STDOUT, timeout=600)
            out.seek(0)
            text = out.read().decode("latin-1")
        if check and done.returncode != 0:
            raise SystemExit(f"{os.path.basename(program)} failed ({done.returncode}): {text}")
        return text

    work = os.path.join(tree, "bench-printer")
    folder = os.path.join(work, "ORV PDF")
    out = os.path.join(work, "out")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(folder)
    os.makedirs(out)
    for source in ("app/orvpdf.exe", "app/orvpdf.dll", "monitor/orvmon.dll", "setup/orvsetup.exe",
                   "setup/orvpdf.ppd"):
        shutil.copy(os.path.join(tree, source), folder)
    with open(os.path.join(folder, "setting.ini"), "wb") as f:
        f.write(b"[option]\r\npost action=do nothing\r\n")
    run("reg", "add",
        r"HKLM\Software\ORV PDF\Settings", "/v", "DefaultDir", "/d", windows_path(out), "/f")
    setup = os.path.join(folder, "orvsetup.exe")
    run(setup, "/install-printer")

    job = os.path.join(ROOT, "tests", "monitor", "wineps_job.ps")
    probe = os.path.join(tree, "tests", "monitor", "printed_dialog_probe.exe")
    printer_delays, pipe_starts = [], []
    try:
        for number in range(rounds):
            report = os.path.join(work, "probe.txt")
            watcher = subprocess.Popen([loader, probe, "Freeware ORV PDF Creator 4.0",
                                        windows_path(report), windows_path(os.path.join(work, "d.bmp")),
                                        "120"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            fields = dict(line.split(" ", 1) for line in
                          run(os.path.join(tree, "tests", "monitor", "print_job.exe"),
                              "ORV PDF Creator", f"bench {number}").splitlines() if " " in line)
            if watcher.wait(timeout=300) != 0:
                raise SystemExit("the dialog never appeared")
            with open(report, "rb") as f:
                seen = dict(line.split("=", 1) for line in f.read().decode("latin-1").splitlines())
            delay = (int(seen["shown"]) - int(fields["enddoc-returned"])) / 1e7
            printer_delays.append(delay)

            report = os.path.join(work, "driver.txt")
            run(os.path.join(tree, "tests", "app", "app_driver.exe"), "--app",
                windows_path(os.path.join(folder, "orvpdf.exe")), "--stdin", "pipe:" + windows_path(job),
                "--exit", "--timeout", "120", "--report", windows_path(report))
            with open(report, "rb") as f:
                shown = dict(line.split("=", 1) for line in f.read().decode("latin-1").splitlines())
            pipe_starts.append(float(shown["dialog_shown_ms"]) / 1000)
            print(f"round {number + 1}: EndDoc to dialog {delay:.3f} s, "
                  f"pipe start to dialog {pipe_starts[-1]:.3f} s")
    finally:
        run(setup, "/uninstall-printer", check=False)
    printer, pipe = statistics.median(printer_delays), statistics.median(pipe_starts)
    print(f"median: printing {printer:.3f} s, from a pipe {pipe:.3f} s, "
          f"printing adds {printer - pipe:+.3f} s (target: at most +0.200 s)")


if __name__ == "__main__":
    main()
