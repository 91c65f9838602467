#!/usr/bin/env bash
# Builds both trees on every machine, build/i686 (the 32-bit build, for
# 32-bit Windows) and build/x86_64 (the build that 64-bit Windows runs),
# whichever of them this machine can run. Prints the tree that runs here as
# the application (test-arch.sh: i686 where the kernel runs 32-bit code).
#   build.sh [--no-tests]
# Every tree is configured the same way whatever the option, so that run.sh
# and test.sh share one build and neither rebuilds what the other built;
# --no-tests only leaves the test programs unbuilt. With the tests, the one
# installer for both kinds of Windows is made from the two trees as well
# (package.sh: build/orvpdf-4.0-setup.exe), which the installer's
# end-to-end test runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
with_tests=1
[ "${1:-}" = "--no-tests" ] && with_tests=0
app_targets=(orvpdf orv_engine_dll orvmon orvsetup)

configure() {
  local triple_arch=$1
  local dir="$root/build/$triple_arch"
  cmake -G Ninja -S "$root" -B "$dir" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$triple_arch.cmake" \
    -DORV_BUILD_TESTS=ON >"$root/build/configure-$triple_arch.log" 2>&1 ||
    { cat "$root/build/configure-$triple_arch.log" >&2; exit 1; }
}

# build_tree ARCH [TARGET...]: everything when no target is named.
build_tree() {
  local triple_arch=$1
  shift
  configure "$triple_arch"
  if [ $# -eq 0 ]; then
    cmake --build "$root/build/$triple_arch" >&2
  else
    cmake --build "$root/build/$triple_arch" --target "$@" >&2
  fi
}

mkdir -p "$root/build"
for arch in i686 x86_64; do
  if [ "$with_tests" = 1 ]; then
    build_tree "$arch"
  else
    build_tree "$arch" "${app_targets[@]}"
  fi
done
if [ "$with_tests" = 1 ]; then
  "$root/scripts/package.sh" >/dev/null
fi
echo "$root/build/$("$root/scripts/test-arch.sh")"
