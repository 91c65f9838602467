#!/usr/bin/env bash
# Runs the shipped pair, the i686 orvpdf.exe with the i686 orvpdf.dll, under
# 32-bit Wine: the sample job and a binary job converted through the dialog
# and checked from this machine, and one engine run that overflows the stack
# (tests/app/e2e/smoke_i686.py). Prints how long it took.
#   smoke-i686.sh [--emulate]
# Where the kernel cannot run 32-bit code (kernel-runs-i686.sh), every 32-bit
# process runs under Debian's qemu user-mode emulation, registered with the
# kernel's binfmt_misc for this run only: in a binfmt_misc of a private user
# and mount namespace where the kernel offers one (Linux 6.7 and later), so
# the machine's registrations are never touched; else on the machine's
# binfmt_misc, removed again when the run ends. --emulate takes that path on
# a kernel that runs 32-bit code too. The Wine prefix is made once per run:
# emulated, each Wine start costs minutes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
emulate=0
[ "${1:-}" = "--emulate" ] && emulate=1
"$root/scripts/kernel-runs-i686.sh" || emulate=1

tree="$root/build/i686"
"$root/scripts/build.sh" --no-tests >/dev/null
cmake --build "$tree" --target app_driver engine_probe fake_engine_good >&2

runs="$tree/smoke"
rm -rf "$runs"
mkdir -p "$runs"
export WINEPREFIX="$runs/wineprefix" ORV_BUILD_DIR="$tree" ORV_TRIPLE=i686-w64-mingw32 \
  ORV_SOURCE_DIR="$root" ORV_TEST_DIR_UNIX="$runs/cases"

# The registration: any i386 ELF file runs through qemu-i386 (F: the
# interpreter is opened now, so it is found from any mount namespace).
qemu=/usr/bin/qemu-i386-static
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
entry=orvpdf-smoke-qemu-i386
registration=":$entry:M::$magic:$mask:$qemu:F"

smoke() {
  "$root/scripts/wine-prefix.sh" "$WINEPREFIX" i686-w64-mingw32 >/dev/null
  cd "$root/tests/app/e2e"
  xvfb-run -a -s "-screen 0 1280x1024x24" python3 -m unittest -v smoke_i686
}

start=$(date +%s)
status=0
if [ "$emulate" = 0 ]; then
  echo "smoke: the kernel runs 32-bit code; the i686 pair runs natively"
  smoke || status=$?
else
  [ -x "$qemu" ] || { echo "smoke: $qemu is missing (scripts/setup.sh installs it)" >&2; exit 1; }
  export ORV_SMOKE_REGISTRATION="$registration"
  export -f smoke
  export root
  private='mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc &&
    echo "$ORV_SMOKE_REGISTRATION" >/proc/sys/fs/binfmt_misc/register'
  if unshare --user --map-root-user --mount sh -c "$private" 2>/dev/null; then
    echo "smoke: 32-bit code runs through qemu-i386, registered in a private binfmt_misc"
    unshare --user --map-root-user --mount bash -c "$private && smoke" || status=$?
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
    smoke || status=$?
  fi
fi
/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
mode=$([ "$emulate" = 1 ] && echo "emulated (qemu-i386)" || echo "native")
echo "smoke: i686 pair, $mode, $([ "$status" = 0 ] && echo passed || echo FAILED)" \
  "in $(( $(date +%s) - start )) s on $(uname -m) $(uname -r)"
exit "$status"
