#!/bin/sh
# Prints the target the tests run as: i686 where this machine's kernel runs
# 32-bit code itself, x86_64 otherwise (kernels built without 32-bit
# emulation cannot start the 32-bit Wine loader; running all the tests
# through qemu is far too slow, so there only the 32-bit smoke run of
# smoke-i686.sh is emulated). The kernel is asked directly, so no
# binfmt_misc registration, the smoke run's included, changes the choice.
# ORV_TEST_ARCH overrides it.
if [ -n "$ORV_TEST_ARCH" ]; then echo "$ORV_TEST_ARCH"; exit 0; fi
if "$(dirname "$0")/kernel-runs-i686.sh"; then echo i686; else echo x86_64; fi
