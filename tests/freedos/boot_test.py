"""The PC the scenarios build: a C: made from start-up files given as text boots FreeDOS through
them (FDCONFIG.SYS before CONFIG.SYS, as the kernel reads them), with the package floppy in A:
and B: empty; and SeaBIOS's failure to read the boot disk is met with a reset and a boot that
goes on."""
from machines.qemu_session import BIOS_BOOT_FAILED, BOOT_S, PACKAGE_FLOPPY, Machine, prompt_ready

FDCONFIG = "FILES=20\nSHELL=C:\\COMMAND.COM C:\\ /E:512 /P=C:\\FDAUTO.BAT\n"
FDAUTO = "@ECHO OFF\nECHO Started by FDAUTO.BAT\nPROMPT $P$G\n"
CONFIG = "SHELL=C:\\COMMAND.COM /E:512 /P\n"
AUTOEXEC = "@ECHO OFF\r\nECHO Started by AUTOEXEC.BAT\r\n"


def test_start_files_from_text(work):
    m = Machine(work, start_files={"FDCONFIG.SYS": FDCONFIG, "C:\\FDAUTO.BAT": FDAUTO,
                                   "CONFIG.SYS": CONFIG, "AUTOEXEC.BAT": AUTOEXEC.encode()},
                a=PACKAGE_FLOPPY, b=None)
    assert m.read("C:\\FDAUTO.BAT") == FDAUTO.replace("\n", "\r\n").encode()
    assert m.read("C:\\AUTOEXEC.BAT") == AUTOEXEC.encode()
    with m:
        m.start()
        started, _ = m.wait_for(prompt_ready, timeout_s=BOOT_S)
        assert started.shows("Started by FDAUTO.BAT"), started.dump()
        assert not started.shows("Started by AUTOEXEC.BAT"), started.dump()
        m.commands("DIR A:", timeout_s=BOOT_S)
        m.wait_for("SETTLER", timeout_s=BOOT_S)
        m.wait_for(prompt_ready, timeout_s=BOOT_S)


def test_boot_retried_when_the_bios_could_not_read_c(work):
    m = Machine(work)
    with m:
        m.start(first_read_fails=True)
        m.wait_for(prompt_ready, timeout_s=BOOT_S)
        assert m.boot_retries == 1
    # One failed read of C: (SeaBIOS may also have tried the empty floppy drive before the reset).
    with open(m.bios_log, "rb") as f:
        assert f.read().count(b"Booting from Hard Disk...\n" + BIOS_BOOT_FAILED.encode()) == 1
