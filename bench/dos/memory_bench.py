"""The least free conventional memory with which the boot lock asks and opens on FreeDOS under
QEMU, started from its INSTALL= line (not run by the tests). Builds the DOS package
(build/dos) first, installs it as the FreeDOS scenarios do, and boots the PC with FILLMEM.COM (a
test tool) before the lock's INSTALL= line leaving a chosen number of bytes free; a search over
whole paragraphs finds the least for which the lock asks, opens with the password and the prompt
follows. Prints that figure as DOS counts free memory, the part of it below the kernel's start-up
code (which runs the INSTALL= lines from free memory above them), and the lock's block by the
build.

Usage: python3 -m bench.dos.memory_bench [machines]   (4 machines at once)"""
import concurrent.futures
import os
import shutil
import sys
import tempfile

from machines import dos_build, installed_pc
from tests.freedos import memory_test
from machines.installed_pc import PASSWORD_PAGE, installed_machine, unlock
from machines.qemu_session import BOOT_S, prompt_ready

PARAGRAPH = 16


def opens_with(root, free_bytes):
    """Whether the lock asks and opens with `free_bytes` free before its INSTALL= line; gives
    that and FILLMEM's figures (free, below the kernel's code)."""
    work = os.path.join(root, "free-%d" % free_bytes)
    m = installed_machine(work)
    with open(memory_test.FILLER, "rb") as f:
        m.write("C:\\FILLMEM.COM", f.read())
    config = m.read("C:\\CONFIG.SYS")
    m.write("C:\\CONFIG.SYS", config.replace(
        installed_pc.INSTALL_LINE,
        b"INSTALL=C:\\FILLMEM.COM %d\r\n" % free_bytes + installed_pc.INSTALL_LINE, 1))
    with m:
        m.start()
        _, shown = m.wait_for(PASSWORD_PAGE, memory_test.SHORT_OF_MEMORY,
                              "Bad or missing Command Interpreter", timeout_s=BOOT_S)
        opened = shown == PASSWORD_PAGE
        if opened:
            unlock(m)
            m.wait_for(prompt_ready, timeout_s=BOOT_S)
    report = memory_test.filler_report(m)
    shutil.rmtree(work, ignore_errors=True)
    return opened, report


def main():
    machines = int(sys.argv[1]) if len(sys.argv) > 1 else 4
    dos_build.build("dos", jobs=4)
    root = tempfile.mkdtemp(prefix="veldrix-memory-bench-")
    try:
        block = memory_test.lock_block(installed_machine(os.path.join(root, "pc")).read(
            memory_test.LOCK))
        # Paragraphs: `low` fails (the block alone), `high` opens (the block and 128 KiB).
        low, high = block // PARAGRAPH, block // PARAGRAPH + 8192
        reports = {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=machines) as pool:
            while high - low > 1:
                step = max(1, (high - low) // (machines + 1))
                probes = sorted({min(high - 1, low + step * (i + 1)) for i in range(machines)})
                results = list(pool.map(lambda p: opens_with(root, p * PARAGRAPH), probes))
                for probe, (opened, report) in zip(probes, results):
                    reports[probe] = report
                for probe, (opened, _) in zip(probes, results):
                    if opened:
                        high = probe
                        break
                    low = probe
        free, below = reports.get(high, (high * PARAGRAPH, None))
        print("least free memory with which the lock asks and opens from INSTALL=: %d bytes"
              % free)
        if below is not None:
            print("  of them below the FreeDOS kernel's start-up code: %d bytes" % below)
        print("the lock's block by the build: %d bytes" % block)
    finally:
        installed_pc.remove_template()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
