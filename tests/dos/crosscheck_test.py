"""The same programs on both backends: each tool of the package started in DOSBox and on the
simulated PC (build/veldrix-pc, the host build) from the same files and keys, up to the point
where it waits for a key beyond those given or ends; the two screens must agree cell by cell,
and the exit codes of those that end."""
import concurrent.futures
import os
import shutil
import subprocess

from machines.dosbox_session import (CIPHER_BATCH, CIPHER_PROGRAM_A, CIPHER_PROGRAM_B, CTRL_BREAK,
                                     ROOT, Screen, Session, batch, exit_code_lines)

HOST_BUILD = os.path.join(ROOT, "build")
HOST_NAMES = {CIPHER_BATCH: "\u25a0" * 8 + ".BAT",
              CIPHER_PROGRAM_A: "\u2500\u2500\u2500Q7\u2500\u2500\u2500.COM",
              CIPHER_PROGRAM_B: "\u2550\u2550\u2550Q7\u2550\u2550\u2550.COM"}
TOOLS = ["KEYSET.EXE", "WANDEL.EXE", "MORVANE.EXE", "LOCKON.COM", "LOCKOFF.COM", CIPHER_BATCH,
         CIPHER_PROGRAM_A, CIPHER_PROGRAM_B, "VELDRIX.EXE", "FILEWARD.EXE", "SETTLER.EXE",
         "VELDRIX.DOC"]
PASSWORD = "Tulip42"
AUTOEXEC = b"@ECHO OFF\r\nCD\\VDX\r\nVELDRIX\r\nCD\\\r\nPROMPT $P$G\r\n"
LOG = "".join("Line %d of the access log\r\n" % n for n in range(1, 40))
# (program, keys): each run ends where the program waits for another key, or where it ends.
# Ctrl-Break is CTRL_BREAK here and Ctrl-\ at the simulated PC's keyboard: the guarded programs
# take it as a key, SETTLER ends with ^C and exit code 255.
RUNS = [("MORVANE", ""), ("WANDEL", "Tul"), ("LOCKOFF", "Tulip"), ("LOCKON", ""),
        ("KEYSET", "Tu"), ("VELDRIX", "Tu" + CTRL_BREAK + "\x03li"),
        ("FILEWARD", "NO" + CTRL_BREAK + "FILE.TXT\r"), ("SETTLER", ""),
        ("SETTLER", "\r" + CTRL_BREAK)]


def host_screen(folder, c_files, program, keys):
    """Runs `program` in C:\\VDX of a new simulated PC; gives its screen (text rows, attribute
    rows) and the exit code of the run."""
    machine = os.path.join(folder, "host")
    shutil.rmtree(machine, ignore_errors=True)
    os.makedirs(os.path.join(machine, "C", "VDX"))
    for name, data in c_files.items():
        with open(os.path.join(machine, "C", "VDX", HOST_NAMES.get(name, name)), "wb") as f:
            f.write(data)
    with open(os.path.join(machine, "C", "AUTOEXEC.BAT"), "wb") as f:
        f.write(AUTOEXEC)
    with open(os.path.join(machine, "C", "T.BAT"), "wb") as f:
        f.write(batch(["@ECHO OFF", "CD\\VDX", "CLS", program]))
    pc = os.path.join(HOST_BUILD, "veldrix-pc")
    host_keys = keys.replace(CTRL_BREAK, "\x1c").encode("cp437")
    ran = subprocess.run([pc, "--machine", machine, "run", "T"], input=host_keys,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    shown = subprocess.run([pc, "--machine", machine, "screen", "--attrs"], capture_output=True,
                           check=True, timeout=10).stdout.decode("utf-8").split("\n")
    return shown[:25], [bytes.fromhex(row) for row in shown[25:50]], ran.returncode


def dos_screen(folder, c_files, program, keys):
    s = Session(os.path.join(folder, "dos"))
    for name, data in c_files.items():
        s.write("\\VDX\\" + name, data)
    s.write("\\AUTOEXEC.BAT", AUTOEXEC)
    s.write("\\T.BAT",
            batch(["@ECHO OFF", "CD\\VDX", "CLS", program] + exit_code_lines("C:\\RC.TXT") +
                  ["C:\\SCRSAVE C:\\SCREEN.BIN"]))
    s.run(["CALL C:\\T.BAT"], keys=keys, timeout_s=30)
    if s.outcome == "ended":  # the program ended by itself: the screen it left, its exit code
        return Screen(s.read("\\SCREEN.BIN")), int(s.read("\\RC.TXT"))
    assert s.outcome == "waiting for keys", program + ": " + s.outcome
    return Screen(s.read("\\KEYSOUT.BIN") + b"\0\0"), None


def test_tools_show_the_same_screens(work):
    if not os.path.exists(os.path.join(HOST_BUILD, "veldrix-pc")):
        print("crosscheck: no host build in build/, skipped")
        return
    # One key configured by KEYSET in DOS; the files it wrote go to both machines.
    setup = Session(os.path.join(work, "setup"))
    setup.install(TOOLS, "\\VDX")
    assert setup.run(["CD \\VDX", "KEYSET"], keys="1%s\r%s\r" % (PASSWORD, PASSWORD),
                     timeout_s=30), setup.outcome + "\n" + setup.waiting_screen()
    c_files = {name: setup.read("\\VDX\\" + name) for name in TOOLS}
    for name in ["VELDRIX.CFG", "PW1.DAT"]:
        c_files[name] = setup.read("\\VDX\\" + name)
    c_files["VELDRIX.LOG"] = LOG.encode("cp437")
    host_files = dict(c_files)  # the host machine runs the host build's programs
    for name in TOOLS:
        if name.endswith((".EXE", ".COM")):
            with open(os.path.join(os.fsencode(HOST_BUILD), b"package",
                                   HOST_NAMES.get(name, name).encode("utf-8")), "rb") as f:
                host_files[name] = f.read()
        elif name == CIPHER_BATCH:
            with open(os.path.join(os.fsencode(HOST_BUILD), b"package",
                                   HOST_NAMES[name].encode("utf-8")), "rb") as f:
                host_files[name] = f.read()

    def compare(numbered_run):
        number, (program, keys) = numbered_run
        folder = os.path.join(work, "%d-%s" % (number, program))
        dos, dos_code = dos_screen(folder, c_files, program, keys)
        text, attrs, host_code = host_screen(folder, host_files, program, keys)
        if dos_code is not None:
            assert dos_code == host_code, (program, dos_code, host_code)
        for row in range(1, 26):
            assert dos.text(row) == text[row - 1].ljust(80), (
                "%s row %d\nDOS:  %r\nhost: %r" % (program, row, dos.text(row), text[row - 1]))
            for column in range(1, 81):
                assert dos.attr(column, row) == attrs[row - 1][column - 1], (program, column, row)

    with concurrent.futures.ThreadPoolExecutor(max_workers=len(RUNS)) as pool:
        list(pool.map(compare, enumerate(RUNS)))


def test_cipher_gives_the_same_bytes(work):
    """FILEWARD enciphers the same file to the same bytes in DOS (the 386 code of the hash and
    the stream) and on the simulated PC (libcrypto's): the two machines read each other's files."""
    if not os.path.exists(os.path.join(HOST_BUILD, "veldrix-pc")):
        print("crosscheck: no host build in build/, skipped")
        return
    names = ["FILEWARD.EXE", CIPHER_BATCH, CIPHER_PROGRAM_A, CIPHER_PROGRAM_B]
    plain = bytes((n * 7 + (n >> 9)) & 0xFF for n in range(70001))  # blocks and a short end

    s = Session(os.path.join(work, "dos"))
    s.install(names, "\\")
    s.write("\\DATA.BIN", plain)
    s.write("\\RUN.BAT", batch(["@ECHO OFF", "FILEWARD"] + exit_code_lines("C:\\RC.TXT")))
    assert s.run(["CALL RUN.BAT"], keys="DATA.BIN\r", timeout_s=60), s.outcome
    assert s.read("\\RC.TXT").strip() == b"0"
    in_dos = s.read("\\DATA.BIN")

    machine = os.path.join(work, "host")
    os.makedirs(os.path.join(machine, "C"))
    for name in names:
        shutil.copyfile(os.path.join(os.fsencode(HOST_BUILD), b"package",
                                     HOST_NAMES.get(name, name).encode("utf-8")),
                        os.path.join(os.fsencode(machine), b"C",
                                     HOST_NAMES.get(name, name).encode("utf-8")))
    with open(os.path.join(machine, "C", "DATA.BIN"), "wb") as f:
        f.write(plain)
    subprocess.run([os.path.join(HOST_BUILD, "veldrix-pc"), "--machine", machine, "run",
                    "FILEWARD"], input=b"DATA.BIN\r", stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60, check=True,
                   env=dict(os.environ, VELDRIX_PC_CLOCK="virtual"))
    with open(os.path.join(machine, "C", "DATA.BIN"), "rb") as f:
        on_host = f.read()

    assert in_dos[:7] == b"\x1aQ7CIPH" and len(in_dos) > len(plain), in_dos[:16]
    assert in_dos == on_host, "DOS and the simulated PC enciphered the file differently"
