#!/usr/bin/env bash
# Makes the one installer, build/orvpdf-4.0-setup.exe, from both build trees
# (build/i686 and build/x86_64, each built with its engine): each tree's
# install rules (installer/Installer.cmake) are staged, both stages must hold
# the same files, and makensis packs them with installer/orvpdf.nsi, which
# installs the 32-bit or the 64-bit set to match the Windows it runs on.
#   package.sh [OUTPUT.exe]
# Prints the installer's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-$root/build/orvpdf-4.0-setup.exe}
work=$root/build/installer
rm -rf "$work"
mkdir -p "$work"

for arch in i686 x86_64; do
  tree=$root/build/$arch
  [ -f "$tree/build.ninja" ] || { echo "package: $tree is not built (scripts/build.sh)" >&2; exit 1; }
  cmake --install "$tree" --prefix "$work/$arch" >"$work/stage-$arch.log" 2>&1 ||
    { cat "$work/stage-$arch.log" >&2; exit 1; }
  (cd "$work/$arch" && find . -mindepth 1 | LC_ALL=C sort) >"$work/files-$arch.txt"
done
if ! cmp -s "$work/files-i686.txt" "$work/files-x86_64.txt"; then
  echo "package: the two builds install different files:" >&2
  diff "$work/files-i686.txt" "$work/files-x86_64.txt" >&2 || true
  exit 1
fi

# The uninstaller removes exactly the staged files, then their folders,
# deepest first. Staged names are our own (no quote or dollar sign).
{
  (cd "$work/i686" && find . -type f | LC_ALL=C sort) |
    sed -e 's|^\./||' -e 's|/|\\|g' -e 's|.*|Delete "$INSTDIR\\&"|'
  (cd "$work/i686" && find . -mindepth 1 -type d | LC_ALL=C sort -r) |
    sed -e 's|^\./||' -e 's|/|\\|g' -e 's|.*|RMDir "$INSTDIR\\&"|'
} >"$work/uninstall-files.nsh"

mkdir -p "$(dirname "$output")"
makensis -V2 -INPUTCHARSET UTF8 \
  "-DSTAGE32=$work/i686" "-DSTAGE64=$work/x86_64" \
  "-DUNINSTALL_FILES=$work/uninstall-files.nsh" \
  "-DOUTFILE=$output" "-DSOURCE_DIR=$root" \
  "$root/installer/orvpdf.nsi" >"$work/makensis.log" 2>&1 ||
  { cat "$work/makensis.log" >&2; exit 1; }
echo "$output"
