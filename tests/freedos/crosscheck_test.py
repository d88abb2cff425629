"""The lock's pages on FreeDOS and on the simulated PC (build/veldrix-pc, the host build) for the
same files and keys: the FreeDOS screen must come to match the simulated PC's cell by cell,
characters and attributes."""
import os
import shutil
import tempfile
import threading

from machines.installed_pc import (ALARM_S, BOOT_S, COMMAND_S, PASSWORD, PASSWORD_PAGE,
                                   template_machine)
from machines.qemu_session import CTRL_BREAK, CTRL_C, ROOT, Machine, cases, prompt_ready
# The DOSBox cross-check's runs on the simulated PC are reused here.
from tests.dos.crosscheck_test import HOST_BUILD, LOG, host_screen

HOST_CTRL_BREAK = "\x1c"
KEY_NUMBER_PAGE = "Enter Key Number"
SECOND_PASSWORD = "Orchid7"
T_BAT = b"@ECHO OFF\r\nCD\\VDX\r\nCLS\r\nVELDRIX\r\n"


def one_key_files():
    """The files of C:\\VDX: the package, VELDRIX.CFG and PW1.DAT as KEYSET wrote them under
    FreeDOS, and a log of 39 lines."""
    template = template_machine()
    files = {name: template.read("C:\\VDX\\" + name) for name in template.names("C:\\VDX")}
    files["VELDRIX.LOG"] = LOG.encode("cp437")
    return files


_two_keys = {}
_two_keys_lock = threading.Lock()


def two_key_files():
    """The same with two keys, configured by KEYSET on the simulated PC (the cipher is the same
    on both, so are the files)."""
    with _two_keys_lock:
        if not _two_keys:
            files = one_key_files()
            folder = tempfile.mkdtemp(prefix="veldrix-two-keys-")
            # The current password, then two keys, each password twice.
            keys = "%s\r2%s\r%s\r%s\r%s\r" % (PASSWORD, PASSWORD, PASSWORD, SECOND_PASSWORD,
                                              SECOND_PASSWORD)
            host_screen(folder, host_files(files), "KEYSET", keys)
            for name in ("VELDRIX.CFG", "PW1.DAT", "PW2.DAT"):
                with open(os.path.join(folder, "host", "C", "VDX", name), "rb") as f:
                    files[name] = f.read()
            shutil.rmtree(folder, ignore_errors=True)
            assert files["VELDRIX.CFG"] == b"2\r\n", "KEYSET did not configure two keys"
            _two_keys.update(files)
        return dict(_two_keys)


def host_files(files):
    """The same files for the simulated PC, whose programs are the host build's."""
    host = dict(files)
    package = os.path.join(HOST_BUILD, "package")
    for name in os.listdir(package):
        if name.upper() in host and name.upper().endswith((".EXE", ".COM", ".BAT")):
            with open(os.path.join(package, name), "rb") as f:
                host[name.upper()] = f.read()
    return host


def freedos_matches(folder, files, keys, expected_text, expected_attrs):
    m = Machine(folder)
    for name, data in files.items():
        m.write("C:\\VDX\\" + name, data)
    m.write("C:\\T.BAT", T_BAT)

    def same(screen):
        return all(screen.text(row) == expected_text[row - 1].ljust(80) and
                   all(screen.attr(column, row) == expected_attrs[row - 1][column - 1]
                       for column in range(1, 81))
                   for row in range(1, 26))

    with m:
        m.start()
        m.wait_for(prompt_ready, timeout_s=BOOT_S)
        m.commands("C:", "T", timeout_s=COMMAND_S)
        m.wait_for(PASSWORD_PAGE, KEY_NUMBER_PAGE, timeout_s=COMMAND_S)
        m.type(keys)
        try:
            m.wait_for(same, timeout_s=ALARM_S)
        except AssertionError as failure:
            raise AssertionError("%s\nsimulated PC:\n%s" % (
                failure, "\n".join("%2d|%s|" % (n + 1, row.ljust(80))
                                   for n, row in enumerate(expected_text[:25])))) from None


# (files, keys typed at the lock's first page): each run ends where the lock waits for another
# key.
@cases(("typed", (one_key_files, "Tu")),
       ("breaks", (one_key_files, "Tu" + CTRL_BREAK + CTRL_C + "li")),
       ("wrong", (one_key_files, "Wrong1\r")),
       ("erased", (one_key_files, "Tulip\b\b\b")),
       ("key number", (two_key_files, "")),
       ("key 2", (two_key_files, "2Orc")))
def test_lock_pages_match_the_simulated_pc(work, run):
    if not os.path.exists(os.path.join(HOST_BUILD, "veldrix-pc")):
        print("crosscheck: no host build in build/, skipped")
        return
    configured, keys = run
    files = configured()
    os.makedirs(work, exist_ok=True)
    text, attrs, _ = host_screen(work, host_files(files), "VELDRIX",
                                 keys.replace(CTRL_BREAK, HOST_CTRL_BREAK))
    freedos_matches(os.path.join(work, "freedos"), files, keys, text, attrs)
