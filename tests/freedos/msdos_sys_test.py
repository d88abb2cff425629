r"""SETTLER on FreeDOS over a C: that also holds Windows 98's MSDOS.SYS (hidden, system and
read-only, padded with lines of x's past 1,024 bytes). FreeDOS ignores the file, but SETTLER
reads it through FreeDOS's own INT 21h: its page asks (Y), and after the installation, the restart
and the lock's password the file read back with mtools has BootKeys=0 after [Options], every
other byte as it was and its three attributes; the old file is MSDOS.VDX, and no work file of
MSDOS.SYS is left."""
import subprocess

import pytest

from machines.installed_pc import BOOT_S, answer_settler, unlock, wait_for_password_page
from machines.qemu_session import Machine, mtools_env, prompt_ready

PATHS = "[Paths]\r\nWinDir=C:\\WINDOWS\r\nWinBootDir=C:\\WINDOWS\r\nHostWinBootDrv=C\r\n\r\n"
OPTIONS = "BootMulti=1\r\nBootGUI=1\r\nDoubleBuffer=1\r\nAutoScan=1\r\nWinVer=4.10.2222\r\n"
PADDING = (";\r\n;The following lines are required for compatibility with other programs.\r\n"
           ";Do not remove them (MSDOS.SYS needs to be >1024 bytes).\r\n" +
           "".join(";" + "x" * 68 + chr(ord("a") + i) + "\r\n" for i in range(19)))
WIN98 = (PATHS + "[Options]\r\n" + OPTIONS + PADDING).encode("cp437")
CLOSED = (PATHS + "[Options]\r\nBootKeys=0\r\n" + OPTIONS + PADDING).encode("cp437")


def attributes(m, dos_path):
    """The letters of a file's attributes as mattrib lists them (A, S, H, R)."""
    image, path = m._mtools_path(dos_path)
    done = subprocess.run(["mattrib", "-i", image, path], capture_output=True, env=mtools_env(),
                          check=True, text=True)
    return set(done.stdout.split(":", 1)[0].replace(" ", ""))


@pytest.mark.cost(95)
def test_settler_sets_boot_keys_off_in_windows_msdos_sys(work):
    m = Machine(work)
    m.write("C:\\MSDOS.SYS", WIN98)
    image, path = m._mtools_path("C:\\MSDOS.SYS")
    subprocess.run(["mattrib", "-i", image, "+h", "+s", "+r", path], check=True,
                   env=mtools_env(), capture_output=True)
    assert attributes(m, "C:\\MSDOS.SYS") >= {"H", "S", "R"}
    with m:
        m.start()
        m.wait_for(prompt_ready, timeout_s=BOOT_S)
        m.commands("B:", "SETTLER", timeout_s=60)
        answer_settler(m, boot_keys=True)
        wait_for_password_page(m, timeout_s=BOOT_S)
        unlock(m)

    assert len(WIN98) > 1024
    assert m.read("C:\\MSDOS.SYS") == CLOSED
    assert m.read("C:\\MSDOS.VDX") == WIN98
    assert attributes(m, "C:\\MSDOS.SYS") >= {"H", "S", "R"}
    for work_name in ("MSDOS.LKN", "MSDOS.LKO", "MSDOS.LKV"):
        assert not m.exists("C:\\" + work_name), work_name
