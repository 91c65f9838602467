#!/usr/bin/env bash
# Runs the shipped pair, the i686 orvpdf.exe with the i686 orvpdf.dll, under
# 32-bit Wine: the dialog shown with its pages and closed, the sample job
# and a binary job converted in silent mode and checked from this machine,
# and one engine run that overflows the stack (tests/app/e2e/smoke_i686.py).
# Emulated, it then runs the one installer (32-bit code on every Windows,
# build/orvpdf-4.0-setup.exe) in the same 64-bit prefix: installed, printed
# to with the x86_64 tree's printing program, uninstalled
# (tests/app/e2e/test_installer.py, which the suites run where the kernel
# runs 32-bit code). Prints how long it took.
#   smoke-i686.sh [--emulate]
# Where the kernel cannot run 32-bit code (kernel-runs-i686.sh), every 32-bit
# process runs under Debian's qemu user-mode emulation, registered with the
# kernel's binfmt_misc for this run only: in a binfmt_misc of a private user
# and mount namespace where the kernel offers one (Linux 6.7 and later), so
# the machine's registrations are never touched; else on the machine's
# binfmt_misc, removed again when the run ends. --emulate takes that path on
# a kernel that runs 32-bit code too.
#
# Emulated, only our own 32-bit programs go through qemu: the Wine prefix is
# a 64-bit one made by the 64-bit loader (its services are native 64-bit
# processes; only the 32-bit half of its set-up is emulated), and the window
# driver is the x86_64 build's, driving the 32-bit application's windows.
# Each emulated Wine start still costs a minute or more (measured on qemu
# 7.2: Wine's reservation of the 32-bit address space, tens of thousands of
# mmap calls that qemu answers elsewhere), so the prefix is made once.
#
# Known faults of qemu-user 7.2 (Debian 12), measured: a signal that reaches
# a 32-bit Wine process while the engine's GUI thread runs can leave the main
# thread on that thread's server pipes, so it waits for ever (the progress
# window's GetFileInformationByHandle ends in a system APC and a SIGUSR1),
# so the jobs are converted in silent mode, which shows no window; a
# conversion through the dialog hung in most emulated runs. The engine's
# stack overflow never reaches Wine's handler ("qemu: uncaught target signal
# 11"): emulated, that case is reported as not run, with qemu's message,
# never as passed.
#
# The whole run has one budget (ORV_SMOKE_BUDGET seconds; 2400 emulated, 600
# native): a stage that runs out of it ends the run with a message naming
# that stage, never a hang.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
emulate=0
[ "${1:-}" = "--emulate" ] && emulate=1
"$root/scripts/kernel-runs-i686.sh" || emulate=1

start=$(date +%s)
if [ "$emulate" = 1 ]; then budget=${ORV_SMOKE_BUDGET:-2400}; else budget=${ORV_SMOKE_BUDGET:-600}; fi
deadline=$(( start + budget ))
# Each case at most this long, so that one stuck case leaves time for the
# others (emulated, a case takes about 90 s: a minute and more of that is
# the Wine start).
export ORV_SMOKE_CASE_LIMIT=${ORV_SMOKE_CASE_LIMIT:-300}

tree="$root/build/i686"
runs="$tree/smoke"
rm -rf "$runs"
mkdir -p "$runs"
stage_file="$runs/stage"
export ORV_SMOKE_STAGE_FILE="$stage_file" ORV_SMOKE_DEADLINE="$deadline" ORV_SMOKE_START="$start"
# stage NAME: what the run does now, for the message when the budget ends.
stage() {
  echo "$1" >"$ORV_SMOKE_STAGE_FILE"
  echo "smoke: [$(( $(date +%s) - ORV_SMOKE_START )) s] $1"
}
export -f stage

stage "building"
"$root/scripts/build.sh" --no-tests >/dev/null
cmake --build "$tree" --target app_driver engine_probe fake_engine_good >&2

# The shipped application, without the test seams.
export WINEPREFIX="$runs/wineprefix" ORV_BUILD_DIR="$tree" ORV_TRIPLE=i686-w64-mingw32 \
  ORV_SOURCE_DIR="$root" ORV_TEST_DIR_UNIX="$runs/cases" ORV_APP_EXE="$tree/app/orvpdf.exe"
prefix_triple=i686-w64-mingw32
if [ "$emulate" = 1 ]; then
  # The x86_64 driver: only its own target, never that tree's engine. Where
  # the tests run the x86_64 build it is configured and built already.
  driver_tree="$root/build/x86_64"
  if [ ! -f "$driver_tree/build.ninja" ]; then
    cmake -G Ninja -S "$root" -B "$driver_tree" \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
      -DORV_BUILD_TESTS=ON >"$root/build/configure-x86_64.log" 2>&1 ||
      { cat "$root/build/configure-x86_64.log" >&2; exit 1; }
  fi
  # The installer's case runs that tree's printing program and probe.
  cmake --build "$driver_tree" --target app_driver print_job printed_dialog_probe >&2
  [ -f "$root/build/orvpdf-4.0-setup.exe" ] || "$root/scripts/package.sh" >/dev/null
  export ORV_DRIVER="$driver_tree/tests/app/app_driver.exe" ORV_DRIVER_TRIPLE=x86_64-w64-mingw32
  prefix_triple=x86_64-w64-mingw32
  export ORV_SMOKE_EMULATED=1
fi
export ORV_SMOKE_PREFIX_TRIPLE="$prefix_triple"

# The registration: any i386 ELF file runs through qemu-i386 (F: the
# interpreter is opened now, so it is found from any mount namespace).
qemu=/usr/bin/qemu-i386-static
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
entry=orvpdf-smoke-qemu-i386
registration=":$entry:M::$magic:$mask:$qemu:F"

smoke() {
  stage "making the Wine prefix ($ORV_SMOKE_PREFIX_TRIPLE)"
  "$root/scripts/wine-prefix.sh" "$WINEPREFIX" "$ORV_SMOKE_PREFIX_TRIPLE" >/dev/null
  stage "running the cases"
  cd "$root/tests/app/e2e"
  local result=0
  xvfb-run -a -s "-screen 0 1280x1024x24" python3 -m unittest -v smoke_i686 || result=$?
  if [ -n "${ORV_SMOKE_EMULATED:-}" ]; then
    stage "the installer in the 64-bit prefix (the installer emulated)"
    ORV_BUILD_DIR="$root/build/x86_64" ORV_TRIPLE=x86_64-w64-mingw32 ORV_DRIVER= ORV_DRIVER_TRIPLE= ORV_APP_EXE= \
      ORV_TEST_DIR_UNIX="$ORV_TEST_DIR_UNIX/installer" \
      ORV_INSTALLER="$root/build/orvpdf-4.0-setup.exe" \
      xvfb-run -a -s "-screen 0 1280x1024x24" python3 -m unittest -v test_installer || result=$?
  fi
  return "$result"
}

# bounded COMMAND...: the command within what is left of the budget. timeout
# runs it in a process group of its own and ends the whole group.
bounded() {
  local left=$(( deadline - $(date +%s) ))
  [ "$left" -gt 0 ] || left=1
  timeout --kill-after=20 "$left" "$@"
}

export -f smoke
export root
status=0
if [ "$emulate" = 0 ]; then
  echo "smoke: the kernel runs 32-bit code; the i686 pair runs natively"
  bounded bash -c smoke || status=$?
else
  [ -x "$qemu" ] || { echo "smoke: $qemu is missing (scripts/setup.sh installs it)" >&2; exit 1; }
  export ORV_SMOKE_REGISTRATION="$registration"
  private='mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc &&
    echo "$ORV_SMOKE_REGISTRATION" >/proc/sys/fs/binfmt_misc/register'
  # Emulated programs are CPU-heavy and nothing waits on them interactively.
  if unshare --user --map-root-user --mount sh -c "$private" 2>/dev/null; then
    echo "smoke: 32-bit code runs through qemu-i386, registered in a private binfmt_misc"
    bounded nice -n 10 unshare --user --map-root-user --mount bash -c "$private && smoke" ||
      status=$?
  else
    echo "smoke: 32-bit code runs through qemu-i386, registered on the machine for this run"
    binfmt=/proc/sys/fs/binfmt_misc
    mounted=1
    [ -e "$binfmt/register" ] || { mount -t binfmt_misc binfmt_misc "$binfmt"; mounted=0; }
    restore() {
      [ -e "$binfmt/$entry" ] && echo -1 >"$binfmt/$entry"
      [ "$mounted" = 1 ] || umount "$binfmt"
    }
    trap restore EXIT
    echo "$registration" >"$binfmt/register"
    bounded nice -n 10 bash -c smoke || status=$?
  fi
fi
/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
if [ "$status" = 124 ] || [ "$status" = 137 ]; then
  echo "smoke: FAILED: the run's budget of $budget s ran out while $(cat "$stage_file")" \
    "(ORV_SMOKE_BUDGET sets it)" >&2
fi
mode=$([ "$emulate" = 1 ] && echo "emulated (qemu-i386)" || echo "native")
skipped=
[ ! -s "$runs/skipped" ] || skipped=" (NOT RUN: $(tr '\n' ' ' <"$runs/skipped"))"
echo "smoke: i686 pair, $mode, $([ "$status" = 0 ] && echo passed || echo FAILED)" \
  "in $(( $(date +%s) - start )) s on $(uname -m) $(uname -r)$skipped"
exit "$status"
