#!/usr/bin/env bash
# Builds the application (32-bit, as shipped) and, for the tests, the tree of
# the architecture this machine can run (see test-arch.sh). Prints that tree.
#   build.sh [--no-tests]
# Every tree is configured the same way whatever the option, so that run.sh
# and test.sh share one build and neither rebuilds what the other built;
# --no-tests only leaves the test programs unbuilt. Where the tests run the
# x86_64 build, the i686 tree also gets what the 32-bit smoke run needs
# (smoke-i686.sh), not the whole test suite. With the tests, each built tree
# also gets its installer (CPack's NSIS package, build/<arch>/orvpdf-4.0-
# win32.exe or -win64.exe), which the installer's end-to-end test runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
with_tests=1
[ "${1:-}" = "--no-tests" ] && with_tests=0
arch=$("$root/scripts/test-arch.sh")
app_targets=(orvpdf orv_engine_dll orvmon orvsetup)
smoke_targets=(app_driver engine_probe fake_engine_good)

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

# package_tree ARCH: cpack alone, which installs what the tree already
# built (the package target would first build the whole tree).
package_tree() {
  local dir="$root/build/$1"
  (cd "$dir" && cpack -G NSIS >"$root/build/package-$1.log" 2>&1) ||
    { cat "$root/build/package-$1.log" >&2; exit 1; }
}

mkdir -p "$root/build"
if [ "$with_tests" = 0 ]; then
  build_tree i686 "${app_targets[@]}"
  [ "$arch" = i686 ] || build_tree "$arch" "${app_targets[@]}"
elif [ "$arch" = i686 ]; then
  build_tree i686
else
  build_tree i686 "${app_targets[@]}" "${smoke_targets[@]}"
  build_tree "$arch"
fi
if [ "$with_tests" = 1 ]; then
  package_tree i686
  [ "$arch" = i686 ] || package_tree "$arch"
fi
echo "$root/build/$arch"
