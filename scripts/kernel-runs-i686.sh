#!/bin/sh
# Exits 0 when this machine's kernel runs 32-bit x86 code itself, 1 when it
# cannot (a kernel built without IA-32 emulation, or with it switched off).
# The kernel is asked directly: a 64-bit process makes the 32-bit system
# call getpid through "int 0x80", which works only where the kernel has the
# 32-bit system-call entry and kills the process otherwise. Unlike starting a
# 32-bit program, this cannot be answered by a binfmt_misc registration of
# an emulator, so the answer is the kernel's own whatever is registered.
[ "$(uname -m)" = x86_64 ] || { [ "$(uname -m)" = i686 ] && exit 0; exit 1; }
exec python3 - <<'PY' >/dev/null 2>&1
import ctypes, mmap, os, subprocess, sys

CHILD = r'''
import ctypes, mmap, os
# mov eax, 20 (the 32-bit getpid); int 0x80; ret
code = bytes([0xB8, 20, 0, 0, 0, 0xCD, 0x80, 0xC3])
page = mmap.mmap(-1, mmap.PAGESIZE, prot=mmap.PROT_READ | mmap.PROT_WRITE | mmap.PROT_EXEC)
page.write(code)
address = ctypes.addressof(ctypes.c_char.from_buffer(page))
pid = ctypes.CFUNCTYPE(ctypes.c_int)(address)()
print(pid == os.getpid())
'''
child = subprocess.run([sys.executable, "-c", CHILD], capture_output=True, text=True)
sys.exit(0 if child.returncode == 0 and child.stdout.strip() == "True" else 1)
PY
