"""The lock in the least memory it runs in on FreeDOS. FILLMEM.COM (a test tool) stays resident
from an INSTALL= line before the lock's and leaves a given number of bytes free. The kernel runs
the INSTALL= lines from its start-up code, which lies in the free memory above them, so what the
lock can use is what lies below that code (FILLMEM /U counts those bytes): with its block and
DOS's headers there, it asks, opens with the password, and the PC goes on working; with one
paragraph less it says so in one line and the start-up stops there, breaks or not; with less than
DOS needs to load it at all the start-up does not go on either."""
import os
import struct

from machines.installed_pc import (COMMAND_S, INSTALL_LINE, PASSWORD_PAGE, installed_machine,
                                   unlock, wait_for_password_page)
from machines.qemu_session import BOOT_S, CTRL_BREAK, CTRL_C, DOS_BUILD, prompt_ready, prompt_shown

FILLER = os.path.join(DOS_BUILD, "test_tools", "memory_filler.com")
LOCK = "C:\\VDX\\VELDRIX.EXE"
SHORT_OF_MEMORY = "Not Enough Memory For VELDRIX"
# What DOS takes beside the lock's block: the copy of the kernel's environment and the headers of
# the two blocks (measured: with 16 bytes less the lock is short of memory).
DOS_OVERHEAD = 112
PARAGRAPH = 16


def lock_block(exe):
    """The bytes of the block DOS gives the lock, from its MZ header: the PSP, the load module
    and the least memory beyond it (which is also the most)."""
    last_page, pages, _, header_paragraphs, least = struct.unpack_from("<5H", exe, 2)
    file_bytes = (pages - 1) * 512 + (last_page or 512)
    load = file_bytes - header_paragraphs * PARAGRAPH
    return 256 + (load + PARAGRAPH - 1) // PARAGRAPH * PARAGRAPH + least * PARAGRAPH


def machine_with_free_memory(work, less_than_need, below_kernel_code):
    """The installed PC with FILLMEM before the lock's INSTALL= line, leaving the lock's need (its
    block and DOS's headers) less `less_than_need` bytes; gives it and the need."""
    m = installed_machine(work)
    need = lock_block(m.read(LOCK)) + DOS_OVERHEAD
    free_bytes = need - less_than_need
    with open(FILLER, "rb") as f:
        m.write("C:\\FILLMEM.COM", f.read())
    config = m.read("C:\\CONFIG.SYS")
    filler_line = b"INSTALL=C:\\FILLMEM.COM %d%s\r\n" % (free_bytes,
                                                        b" /U" if below_kernel_code else b"")
    assert INSTALL_LINE in config
    m.write("C:\\CONFIG.SYS", config.replace(INSTALL_LINE, filler_line + INSTALL_LINE, 1))
    return m, need


def filler_report(m):
    """FILLMEM's line: the free bytes and those below the kernel's code."""
    words = m.read("C:\\FILLMEM.TXT").decode().split()
    return int(words[1]), int(words[4])


def halted(m):
    """The processor waits in HLT with nothing left to run (the lock's stop)."""
    return "HLT=1" in m.command("info registers").decode("ascii", "replace")


def test_lock_opens_in_the_least_memory_it_needs(work):
    m, need = machine_with_free_memory(work, 0, below_kernel_code=True)
    with m:
        m.start()
        wait_for_password_page(m)
        unlock(m)
        # The PC goes on working: a program runs at the prompt and the prompt comes back.
        m.commands("DIR C:\\VDX\\*.EXE", timeout_s=COMMAND_S)
        m.wait_for("VELDRIX", timeout_s=COMMAND_S)
        m.wait_for(prompt_ready, timeout_s=COMMAND_S)
    free, usable = filler_report(m)
    assert usable == need, (free, usable, need)
    assert free > usable  # the kernel's code above takes the rest of what DOS counts as free


def test_lock_short_of_memory_says_so_and_the_start_stops(work):
    m, need = machine_with_free_memory(work, PARAGRAPH, below_kernel_code=True)
    with m:
        m.start()
        shown, _ = m.wait_for(SHORT_OF_MEMORY, timeout_s=BOOT_S,
                              rejected=[PASSWORD_PAGE, prompt_shown])
        # One line of its own, with nothing else on it.
        assert any(shown.text(row).strip() == SHORT_OF_MEMORY for row in range(1, 26)), shown.dump()
        m.type(CTRL_BREAK + CTRL_C + "\r" + CTRL_C + CTRL_BREAK + "\r")
        m.wait_for(lambda screen: halted(m) and screen.shows(SHORT_OF_MEMORY),
                   timeout_s=COMMAND_S, rejected=[PASSWORD_PAGE, prompt_shown])
    _, usable = filler_report(m)
    assert usable == need - PARAGRAPH


def test_lock_that_dos_cannot_load(work):
    """Less free than DOS needs to load the lock: the kernel reports its CONFIG.SYS line and goes
    on, and the command interpreter, which needs more than the lock, cannot load either: the
    start-up stops at the kernel's question for a shell."""
    m, need = machine_with_free_memory(work, 512, below_kernel_code=False)
    with m:
        m.start()
        shown, _ = m.wait_for("Bad or missing Command Interpreter", timeout_s=BOOT_S,
                              rejected=[PASSWORD_PAGE, SHORT_OF_MEMORY, prompt_shown])
        assert shown.shows("CONFIG.SYS error in line"), shown.dump()
    free, _ = filler_report(m)
    assert free == need - 512
