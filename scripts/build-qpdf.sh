#!/usr/bin/env bash
# Builds libqpdf, which writes the 256-bit AES encryption the engine cannot
# (the engine writes RC4 only), from Debian's qpdf source package as a static
# library for MinGW-w64, and keeps it in a cache outside the checkout.
#
# Usage:
#   scripts/build-qpdf.sh [--host TRIPLET]              build if needed;
#                                                       print the prefix
#   scripts/build-qpdf.sh [--host TRIPLET] --print-key  print the cache key
#
# TRIPLET is i686-w64-mingw32 (the default) or x86_64-w64-mingw32.
#
# stdout carries exactly one line: the absolute path of the install prefix,
# which holds include/qpdf/*.h, lib/libqpdf.a and the lib/libjpeg.a it needs
# (zlib comes from libz-mingw-w64-dev). Build output goes to a log file
# beside it; on failure the script exits non-zero and shows the end of that
# log on stderr.
#
# Environment:
#   ORVPDF_QPDF_CACHE      cache root (default /var/cache/orvpdf-qpdf)
#   ORVPDF_QPDF_JOBS       parallel build jobs (default: number of cores)
#   ORVPDF_QPDF_KEEP_WORK=1  keep the work tree after a successful build
#
# The library is compiled with the same "-posix" MinGW-w64 compilers as the
# application (cmake/mingw-common.cmake), so both share one C++ runtime.
# qpdf uses its own ("native") crypto: no OpenSSL or GnuTLS to build.
set -euo pipefail

script_path=$(readlink -f "${BASH_SOURCE[0]}")
host=i686-w64-mingw32
cache_root=${ORVPDF_QPDF_CACHE:-/var/cache/orvpdf-qpdf}
jobs=${ORVPDF_QPDF_JOBS:-$(nproc)}

# Source package versions, newest first; an empty entry at the end means
# "whatever apt offers" (see build-engine.sh).
qpdf_versions=(11.3.0-1+deb12u1 11.3.0-1 "")
jpeg_versions=(1:2.1.5-2 "")

say() { echo "build-qpdf: $*" >&2; }
die() { say "$*"; exit 1; }

print_key=0
while [ $# -gt 0 ]; do
  case "$1" in
    --print-key) print_key=1 ;;
    --host) [ $# -ge 2 ] || die "--host needs a value"; host=$2; shift ;;
    --host=*) host=${1#--host=} ;;
    -h|--help) sed -n '2,26p' "$script_path" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) die "unknown argument: $1 (try --help)" ;;
  esac
  shift
done

case "$host" in
  i686-w64-mingw32) mingw_pkg=i686 cpu=X86 ;;
  x86_64-w64-mingw32) mingw_pkg=x86-64 cpu=AMD64 ;;
  *) die "unsupported host $host (i686-w64-mingw32 or x86_64-w64-mingw32)" ;;
esac
cc=$host-gcc-posix
cxx=$host-g++-posix

build_packages=(cmake make ninja-build dpkg-dev xz-utils libz-mingw-w64-dev)

compute_key() {
  {
    echo "qpdf ${qpdf_versions[*]}"
    echo "libjpeg-turbo ${jpeg_versions[*]}"
    echo "host $host"
    echo "zlib $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev 2>/dev/null || echo none)"
    "$cxx" --version 2>/dev/null || echo "no $cxx"
    sha256sum < "$script_path"
  } | sha256sum | cut -c1-16
}

key=$(compute_key)
if [ "$print_key" = 1 ]; then
  echo "$key"
  exit 0
fi

done_mark() { echo "$cache_root/$key/prefix/lib/libqpdf.a"; }
if [ -f "$(done_mark)" ]; then
  echo "$cache_root/$key/prefix"
  exit 0
fi

# ---------------------------------------------------------------- setup ---

[ "$(id -u)" = 0 ] || die "needs root (apt-get) to build; nothing cached at $cache_root/$key"

missing=()
for p in "${build_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
command -v "$cxx" >/dev/null || missing+=("g++-mingw-w64-$mingw_pkg-posix")
if [ "${#missing[@]}" -gt 0 ]; then
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >&2
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  key=$(compute_key)
fi

mkdir -p "$cache_root"
cache_root=$(readlink -f "$cache_root")

# One build at a time per cache; a second caller waits and then finds it.
exec 9>"$cache_root/.lock"
flock 9
if [ -f "$(done_mark)" ]; then
  echo "$cache_root/$key/prefix"
  exit 0
fi

out_dir=$cache_root/$key
work=$cache_root/work/$key
downloads=$cache_root/downloads
log=$out_dir/build.log
mkdir -p "$out_dir" "$downloads"
rm -rf "$cache_root/work" "$out_dir"/prefix.tmp.*
mkdir -p "$work"
: > "$log"
cd "$work"

t_start=$(date +%s)
exec 3>&1 4>&2
exec >>"$log" 2>&1
note() {
  local t=$(( $(date +%s) - t_start ))
  echo "== [${t}s] $*"
  echo "build-qpdf: [${t}s] $*" >&4
}
on_exit() {
  local rc=$?
  if [ "$rc" != 0 ]; then
    {
      echo "build-qpdf: FAILED (exit $rc); last lines of $log:"
      tail -n 40 "$log"
      echo "build-qpdf: work tree kept in $work"
    } >&4
  fi
}
trap on_exit EXIT

# ------------------------------------------------------------- sources ---

# The deb-src entries are added by build-engine.sh, which runs first on a
# fresh machine; here only their absence is reported. This is a copy of that
# script's fetch(), not a shared file: build-engine.sh's own text is part of
# the engine's cache key, and moving code out of it would rebuild the engine.
grep -rqsE '^[[:space:]]*(Types:.*deb-src|deb-src[[:space:]])' \
  /etc/apt/sources.list /etc/apt/sources.list.d/ ||
  die "no deb-src entries: run scripts/build-engine.sh first, which adds them"
[ -n "$(apt-cache showsrc qpdf 2>/dev/null | head -1)" ] || apt-get update -qq

# fetch PACKAGE VERSION...: downloads the first version the archive serves
# and unpacks it, with Debian's patches applied, into $work/src/PACKAGE.
fetch() {
  local pkg=$1; shift
  local v spec dsc
  for v in "$@"; do
    spec=$pkg${v:+=$v}
    mkdir -p "$work/uris"
    dsc=$(cd "$work/uris" && apt-get source --print-uris -qq "$spec" 2>/dev/null |
          awk '{print $2}' | grep '\.dsc$' | head -1) || true
    [ -n "$dsc" ] || { echo "$spec: not listed"; continue; }
    if (cd "$downloads" && apt-get source --download-only -q "$spec"); then
      rm -rf "$work/src/$pkg"
      mkdir -p "$work/src"
      dpkg-source -x "$downloads/$dsc" "$work/src/$pkg" >/dev/null
      v=${dsc#"${pkg}_"}; v=${v%.dsc}
      echo "$v" > "$work/src/$pkg.version"
      return 0
    fi
    echo "$spec: download failed, trying the next version"
    rm -f "$downloads/$dsc"
  done
  die "no downloadable version of source package $pkg"
}

note "fetching sources"
fetch qpdf "${qpdf_versions[@]}"
fetch libjpeg-turbo "${jpeg_versions[@]}"

prefix=$work/prefix
mkdir -p "$prefix/lib" "$prefix/include"
cross=(
  -G Ninja
  -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR="$cpu"
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx"
  -DCMAKE_RC_COMPILER="$host-windres"
  -DCMAKE_FIND_ROOT_PATH="$prefix;/usr/$host"
  -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER
  -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY
  -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
  -DCMAKE_BUILD_TYPE=Release
)

note "building libjpeg-turbo $(cat "$work/src/libjpeg-turbo.version")"
cmake -S "$work/src/libjpeg-turbo" -B "$work/build-jpeg" "${cross[@]}" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
cmake --build "$work/build-jpeg" -j "$jobs" --target jpeg-static
cp "$work/build-jpeg/libjpeg.a" "$prefix/lib/"
cp "$work/src/libjpeg-turbo/jpeglib.h" "$work/src/libjpeg-turbo/jmorecfg.h" \
   "$work/src/libjpeg-turbo/jerror.h" "$work/build-jpeg/jconfig.h" "$prefix/include/"

qsrc=$work/src/qpdf
note "building qpdf $(cat "$work/src/qpdf.version")"
# qpdf's check for the Windows random-number library asks for "Advapi32";
# MinGW-w64 ships libadvapi32.a, which a case-sensitive file system does not
# find under that name, and every later compile check would fail with it.
sed -i 's/\bAdvapi32\b/advapi32/' "$qsrc/CMakeLists.txt"
# pkg-config sees an empty folder, so it cannot offer the Linux zlib: zlib
# and libjpeg are found by their headers and libraries in the prefix and in
# MinGW-w64's own tree.
mkdir -p "$work/no-pkgconfig"
PKG_CONFIG_LIBDIR=$work/no-pkgconfig PKG_CONFIG_PATH= \
cmake -S "$qsrc" -B "$work/build-qpdf" "${cross[@]}" \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_DOC=OFF \
  -DUSE_IMPLICIT_CRYPTO=OFF -DREQUIRE_CRYPTO_NATIVE=ON -DDEFAULT_CRYPTO=native \
  -DINSTALL_EXAMPLES=OFF -DINSTALL_PKGCONFIG=OFF -DINSTALL_CMAKE_PACKAGE=OFF
# Only the library: the command-line tools and tests are not needed.
cmake --build "$work/build-qpdf" -j "$jobs" --target libqpdf
cp "$work/build-qpdf/libqpdf/libqpdf.a" "$prefix/lib/"
mkdir -p "$prefix/include/qpdf"
cp "$qsrc"/include/qpdf/*.h "$qsrc"/include/qpdf/*.hh "$prefix/include/qpdf/"
cp "$qsrc/LICENSE.txt" "$prefix/LICENSE.qpdf.txt"

{
  echo "key $key"
  echo "host $host"
  for p in qpdf libjpeg-turbo; do
    echo "$p $(cat "$work/src/$p.version")"
  done
  echo "zlib (libz-mingw-w64-dev) $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)"
  echo "compiler $("$cxx" --version | head -1)"
  echo "built $(date -u +%Y-%m-%dT%H:%M:%SZ) in $(( $(date +%s) - t_start )) s"
} > "$prefix/BUILDINFO"

# Publish by renaming, so an interrupted build never leaves a partial prefix.
tmp=$out_dir/prefix.tmp.$$
cp -a "$prefix" "$tmp"
rm -rf "$out_dir/prefix"
mv "$tmp" "$out_dir/prefix"
note "done: $out_dir/prefix"

if [ "${ORVPDF_QPDF_KEEP_WORK:-0}" != 1 ]; then
  rm -rf "$work"
fi
echo "$out_dir/prefix" >&3
