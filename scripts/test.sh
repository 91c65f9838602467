#!/usr/bin/env bash
# Sets up the machine, builds both trees and the installer, and runs all
# tests under Wine: the whole suite on each build this machine can run, each
# in a Wine prefix of its own Windows (the i686 build in a 32-bit prefix, the
# x86_64 build in a 64-bit one). Where the kernel cannot run 32-bit code,
# the x86_64 suite runs and the 32-bit programs (the shipped i686 pair, and
# the installer, which is 32-bit code on every Windows) run once through
# qemu's user-mode emulation (smoke-i686.sh). Every part runs even after one
# fails; the status is that of the first failure.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/steps.sh"
step "install packages (setup.sh)" bash "$root/scripts/setup.sh" || exit 1
step "build both trees and the installer" "$root/scripts/build.sh" >/dev/null || exit 1

if "$root/scripts/kernel-runs-i686.sh"; then
  suites=(i686 x86_64)
else
  suites=(x86_64)
fi
status=0
for arch in "${suites[@]}"; do
  windows=$([ "$arch" = i686 ] && echo "32-bit" || echo "64-bit")
  echo "running the tests in $root/build/$arch (target: $arch, $windows Wine prefix)"
  # One virtual display for the whole suite; every test program runs under it.
  result=0
  step "tests of the $arch build" bash -c 'cd "$1" &&
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --timeout 1200' _ "$root/build/$arch" ||
    result=$?
  [ "$status" != 0 ] || status=$result
done
if [ "${#suites[@]}" = 1 ]; then
  echo "this kernel cannot run 32-bit code: the 32-bit programs run emulated"
  result=0
  step "the 32-bit programs, emulated (smoke-i686.sh)" bash "$root/scripts/smoke-i686.sh" || result=$?
  [ "$status" != 0 ] || status=$result
fi
exit "$status"
