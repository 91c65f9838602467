#!/usr/bin/env bash
# Installs, from Debian's packages only, everything needed to build the
# application and its engine and to run the tests. Idempotent and quiet when
# everything is already present. Run as root.
set -euo pipefail

packages=(
  cmake make ninja-build pkg-config git
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 mingw-w64-tools
  libz-mingw-w64-dev googletest
  # fonts-wine: Wine's Marlett, which draws the caption buttons.
  wine wine32:i386 wine64 fonts-wine xvfb xauth x11-utils xdotool
  poppler-utils qpdf imagemagick ghostscript groff tzdata
  dpkg-dev autoconf automake libtool nasm patch zlib1g-dev python3
  # nsis: the installers (CPack's NSIS generator).
  nsis
  # PDFBox Preflight, the PDF/A-1b validator of the end-to-end tests, and
  # what it needs to run.
  libpdfbox2-java libactivation-java libjaxb-api-java default-jre-headless
  # locales: a Japanese UTF-8 locale, under which Wine runs with the
  # double-byte ANSI code page 932 (see japanese_locale below).
  locales
)

# Where the kernel cannot run 32-bit code, the 32-bit smoke run goes through
# qemu's user-mode emulation (smoke-i686.sh).
if ! "$(dirname "$0")/kernel-runs-i686.sh"; then
  packages+=(qemu-user-static)
fi

missing=()
need_i386=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  need_i386=1
fi
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# The source packages the engine and libqpdf are built from come through
# deb-src entries. libqpdf is built when the build is configured, before the
# engine's own build would add them, so they are added here (the same file
# build-engine.sh writes, derived from the machine's Debian sources).
if ! grep -rqsE '^[[:space:]]*(Types:.*deb-src|deb-src[[:space:]])' \
     /etc/apt/sources.list /etc/apt/sources.list.d/ &&
   [ -f /etc/apt/sources.list.d/debian.sources ]; then
  echo "setup: adding deb-src entries (/etc/apt/sources.list.d/orvpdf-src.sources)" >&2
  sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
    > /etc/apt/sources.list.d/orvpdf-src.sources
  apt-get update -qq
fi

# Wine takes its Windows locale, and so the ANSI code page, from the Unix
# locale; the suite runs its key cases once with code page 932, which needs
# ja_JP.UTF-8 to exist (its file names stay UTF-8 on the Linux side).
japanese_locale() {
  if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
    echo "setup: generating the ja_JP.UTF-8 locale" >&2
    localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
  fi
}

if [ "$need_i386" = 0 ] && [ "${#missing[@]}" = 0 ]; then
  japanese_locale
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
echo "setup: installing ${missing[*]}" >&2
if [ "$need_i386" = 1 ]; then
  dpkg --add-architecture i386
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
japanese_locale
