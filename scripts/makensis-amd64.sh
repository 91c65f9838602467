#!/bin/sh
# makensis for the 64-bit installer: CPack splits its pre-arguments at
# blanks, so the target directive comes from this wrapper, which CPack is
# given as CPACK_NSIS_EXECUTABLE. -X runs before the script's first line.
exec makensis "-XTarget amd64-unicode" "$@"
