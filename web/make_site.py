"""Builds the static VELDRIX page: the page files, js-dos's player and emulators, the manual as
UTF-8 text and two js-dos bundles (zip files with .jsdos/dosbox.conf and the machine's files),
all made from the genuine DOS build:

  locked.jsdos   the package in C:\\VDX, one key with the demo password, AUTOEXEC.BAT starting
                 the boot lock
  install.jsdos  the package's floppy image as A:, an ordinary C:\\AUTOEXEC.BAT

and the downloads: the release files (given with --release, copied into release/), else the
package's floppy image, and the manual as shipped.

The password files are written by the package's own KEYSET, run once in DOSBox headless with the
demo password typed by the DOS tests' key feeder.

  python3 -m web.make_site --dos-build build/dos --keyset-build build/dos-dosbox
                           --out build/web/site [--release build/release]
"""
import argparse
import html
import os
import struct
import shutil
import sys
import tempfile
import zipfile

from scripts.make_release import DOSBOX_X_MACHINE  # the same machine as the release's

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

DEMO_PASSWORD = "VELDRIX"
# What the page copies as it is; index.html names the demo password and the backend in place of
# these marks.
PAGE_FILES = ["index.html", "page.js", "page.css", "favicon.svg"]
JSDOS_DIST = os.path.join(HERE, "node_modules", "js-dos", "dist")
# js-dos's player; of its emulators every file but the debugging aids (source maps, symbols,
# type declarations), so that the player finds whichever build of the emulator it picks.
JSDOS_FILES = ["js-dos.js", "js-dos.css"]
EMULATOR_SKIPPED = (".map", ".symbols")
# The files KEYSET needs beside it to write the enciphered password file.
KEYSET_FILES = ["KEYSET.EXE", "$$$$$$$$.BAT", "---Q7---.COM", "___Q7___.COM"]
KEYSET_OUTPUTS = ["VELDRIX.CFG", "PW1.DAT", "PW2.DAT"]

# DOSBox-X as the emulator runs it. The bundle's files are C: (locked) or C\\ (install); the
# emulator's own messages are cleared before the machine's start-up file runs. (Without its
# banner and that CLS, the emulator's asyncify build stopped more often at the start, not less.)
DOSBOX_CONF = DOSBOX_X_MACHINE + """[autoexec]
@ECHO OFF
{mounts}
C:
CLS
CALL C:\\AUTOEXEC.BAT
"""


def dos_lines(lines):
    """DOS text: CP437 with CR LF line ends."""
    return ("\r\n".join(lines) + "\r\n").encode("cp437")


def host_names(folder):
    """The files of a package folder as (DOS name, host path); the host names are CP437 bytes."""
    raw = os.fsencode(folder)
    return sorted((name.decode("cp437"), os.path.join(raw, name)) for name in os.listdir(raw))


def configure_demo_key(keyset_build, work):
    """Runs KEYSET in DOSBox headless with one key and the demo password; gives its files."""
    os.environ["VELDRIX_DOS_BUILD"] = os.path.abspath(keyset_build)
    from machines import dosbox_session  # headless DOSBox sessions with typed keys (that build's)

    session = dosbox_session.Session(work)
    session.install(KEYSET_FILES, "\\VDX")
    keys = "1%s\r%s\r" % (DEMO_PASSWORD, DEMO_PASSWORD)
    if not session.run(["CD \\VDX", "KEYSET", "CD \\"], keys=keys, timeout_s=60):
        sys.exit("make_site: KEYSET did not finish (%s):\n%s" %
                 (session.outcome, session.waiting_screen()))
    made = {}
    for name in KEYSET_OUTPUTS:
        if session.exists("\\VDX\\" + name):
            made[name] = session.read("\\VDX\\" + name)
    if "VELDRIX.CFG" not in made or "PW1.DAT" not in made:
        sys.exit("make_site: KEYSET wrote no configuration")
    if DEMO_PASSWORD.encode() in made["PW1.DAT"]:
        sys.exit("make_site: PW1.DAT holds the password in the clear")
    return made


def write_bundle(path, mounts, files):
    """files: (name inside the bundle, bytes); names are written in UTF-8. Each folder gets an
    entry of its own before its files, as js-dos makes folders only from such entries."""
    entries = [(".jsdos/dosbox.conf", DOSBOX_CONF.format(mounts="\n".join(mounts)).encode())]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as bundle:
        folders = set()
        for name, data in entries + files:
            parts = name.split("/")[:-1]
            for depth in range(1, len(parts) + 1):
                folder = "/".join(parts[:depth]) + "/"
                if folder not in folders:
                    folders.add(folder)
                    bundle.writestr(folder, b"")
            bundle.writestr(name, data)


def locked_bundle(path, package, key_files):
    autoexec = dos_lines([
        # The lock's lines, as the installer puts them at the head of the file.
        "@ECHO OFF", "CD\\VDX", "VELDRIX", "CD\\",
        "PROMPT $P$G",
        "PATH Z:\\;C:\\VDX",
        "CLS",
        "ECHO This is the VELDRIX demo PC. Type CD \\VDX, then FILEWARD (try C:\\NOTE.TXT),",
        "ECHO MORVANE (the log), WANDEL (a new password), LOCKOFF or LOCKON.",
    ])
    # The same note as on the terminal's demo PC.
    with open(os.path.join(ROOT, "scripts", "demo-note.txt"), encoding="ascii") as f:
        note = dos_lines(f.read().splitlines())
    files = [("AUTOEXEC.BAT", autoexec), ("NOTE.TXT", note)]
    for name, host in host_names(package):
        with open(host, "rb") as f:
            files.append(("VDX/" + name, f.read()))
    files += [("VDX/" + name, data) for name, data in sorted(key_files.items())]
    write_bundle(path, ["MOUNT C . >NUL"], files)


def install_bundle(path, floppy):
    autoexec = dos_lines([
        "@ECHO OFF",
        "PROMPT $P$G",
        "PATH Z:\\;C:\\DOS",
        "SET TEMP=C:\\DOS",
        "ECHO Good morning. This is the old AUTOEXEC.BAT.",
        "ECHO The VELDRIX package is on drive A: type A: and then SETTLER to install it.",
    ])
    with open(floppy, "rb") as f:
        image = f.read()
    files = [("C/AUTOEXEC.BAT", autoexec), ("C/DOS/README.TXT", dos_lines(["Tools go here."])),
             ("VELDRIX.IMG", image)]
    write_bundle(path, ["MOUNT C C >NUL", "IMGMOUNT A VELDRIX.IMG -t floppy >NUL"], files)


# What each release file is, by the end of its name (scripts/make_release.py names them); the
# first match counts.
RELEASE_KINDS = [
    (".img", "the package on a 1.44 MB floppy image: write it to a disk, copy it onto a Gotek's "
             "USB stick, or mount it in an emulator; then run SETTLER from it"),
    ("-dos.zip", "the package's twelve files under their DOS names: unzip them into any "
                 "directory (C:\\SETUP, a USB stick, a CF card) and run SETTLER there"),
    (".zip", "the FreeDOS package (APPINFO\\VELDRIX.LSM; FreeDOS's package tools install it), "
             "or unzip it and run SETTLER from its program folder"),
    (".conf", "a DOSBox-X set-up: keep it beside the floppy image and start "
              "<code>dosbox-x -conf</code> with its name"),
    ("SHA256SUMS", "the SHA-256 of each file: <code>sha256sum -c SHA256SUMS</code>"),
]
FLOPPY_NAME = "veldrix_144.img"


def kind_of(name):
    """The place of a release file's kind in RELEASE_KINDS; past its end for any other file."""
    for place, (ending, _) in enumerate(RELEASE_KINDS):
        if name.endswith(ending):
            return place
    return len(RELEASE_KINDS)


def describe(name):
    place = kind_of(name)
    return RELEASE_KINDS[place][1] if place < len(RELEASE_KINDS) else ""


def file_rows(files):
    """files: (link, name shown, size in bytes); a table row each."""
    rows = []
    for link, name, size in files:
        rows.append('<tr><td><a href="%s" download>%s</a></td><td>%s KB</td><td>%s</td></tr>' % (
            html.escape(link), html.escape(name), (size + 1023) // 1024, describe(name)))
    return "\n".join(rows)


def downloads(out, release, floppy, doc):
    """Copies the files to download into the site; gives the page's list of them."""
    files = []
    if release:
        os.makedirs(os.path.join(out, "release"))
        for name in sorted(os.listdir(release), key=lambda name: (kind_of(name), name)):
            source = os.path.join(release, name)
            if os.path.isfile(source):
                shutil.copyfile(source, os.path.join(out, "release", name))
                files.append(("release/" + name, name, os.path.getsize(source)))
        intro = "<p>The release files: everything a DOS PC needs, no toolchain.</p>"
    else:
        shutil.copyfile(floppy, os.path.join(out, FLOPPY_NAME))
        files.append((FLOPPY_NAME, FLOPPY_NAME, os.path.getsize(floppy)))
        intro = ("<p>The package's floppy image (<code>./run.sh --release</code> in the source "
                 "tree makes the full set of release files, and this page then offers them).</p>")
    shutil.copyfile(doc, os.path.join(out, "VELDRIX.DOC"))
    manual = ('<p>The manual: <a id="manual" href="manual.html">VELDRIX.DOC</a> to read here, or '
              '<a href="VELDRIX.DOC" download>as the package ships it</a> (CP437 text).</p>')
    return "%s\n<table class=\"files\">\n%s\n</table>\n%s" % (intro, file_rows(files), manual)


# The page's icon: a padlock, 16 x 16, as a Windows icon (favicon.ico, which browsers ask for
# by that name) beside the scalable favicon.svg.
ICON_ROWS = [
    "................",
    ".....######.....",
    "....##....##....",
    "...##......##...",
    "...##......##...",
    "...##......##...",
    "..############..",
    "..############..",
    "..#####..#####..",
    "..#####..#####..",
    "..######.#####..",
    "..######.#####..",
    "..############..",
    "..############..",
    "................",
    "................",
]
ICON_COLOUR = (0x55, 0xFF, 0xFF)  # the page's cyan


def favicon_ico():
    size = len(ICON_ROWS)
    pixels = b""
    for row in reversed(ICON_ROWS):  # bottom-up, as a bitmap stores them
        for cell in row:
            red, green, blue = ICON_COLOUR
            pixels += bytes([blue, green, red, 0xFF if cell == "#" else 0])
    mask = bytes(size * 4)  # the alpha channel decides; each mask row is padded to 32 bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels + mask), 0, 0,
                         0, 0)
    image = header + pixels + mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32,
                                                      len(image), 22) + image


def manual_page(path, doc):
    with open(doc, "rb") as f:
        text = f.read().decode("cp437").replace("\r\n", "\n").rstrip("\x1a")
    with open(path, "w", encoding="utf-8") as f:
        f.write("<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                "<title>VELDRIX.DOC: the VELDRIX manual</title>\n"
                "<link rel=\"stylesheet\" href=\"page.css\">\n</head>\n<body class=\"manual\">\n"
                "<p><a href=\"index.html\">Back to the PC</a></p>\n<pre>" + html.escape(text) +
                "</pre>\n</body>\n</html>\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dos-build", required=True)
    parser.add_argument("--keyset-build", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--release", help="the release files' folder, offered for download")
    args = parser.parse_args()
    package = os.path.join(args.dos_build, "package")
    floppy = os.path.join(args.dos_build, "veldrix_144.img")
    for needed in (package, floppy, JSDOS_DIST) + ((args.release,) if args.release else ()):
        if not os.path.exists(needed):
            sys.exit("make_site: %s is missing" % needed)

    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(os.path.join(args.out, "js-dos", "emulators"))
    with open(os.path.join(HERE, "index.html"), encoding="utf-8") as f:
        page = f.read().replace("@DEMO_PASSWORD@", DEMO_PASSWORD)
    page = page.replace("@DOWNLOADS@", downloads(args.out, args.release, floppy,
                                                 os.path.join(package, "VELDRIX.DOC")))
    with open(os.path.join(args.out, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)
    for name in PAGE_FILES[1:]:
        shutil.copyfile(os.path.join(HERE, name), os.path.join(args.out, name))
    for name in JSDOS_FILES:
        shutil.copyfile(os.path.join(JSDOS_DIST, name), os.path.join(args.out, "js-dos", name))
    emulators = os.path.join(JSDOS_DIST, "emulators")
    for name in sorted(os.listdir(emulators)):
        if os.path.isfile(os.path.join(emulators, name)) and not name.endswith(EMULATOR_SKIPPED):
            shutil.copyfile(os.path.join(emulators, name),
                            os.path.join(args.out, "js-dos", "emulators", name))
    with open(os.path.join(args.out, "favicon.ico"), "wb") as f:
        f.write(favicon_ico())
    shutil.copyfile(os.path.join(HERE, "node_modules", "js-dos", "package.json"),
                    os.path.join(args.out, "js-dos", "package.json"))

    with tempfile.TemporaryDirectory() as work:
        key_files = configure_demo_key(args.keyset_build, os.path.join(work, "keyset"))
    locked_bundle(os.path.join(args.out, "locked.jsdos"), package, key_files)
    install_bundle(os.path.join(args.out, "install.jsdos"), floppy)
    manual_page(os.path.join(args.out, "manual.html"), os.path.join(package, "VELDRIX.DOC"))
    print("make_site: the page is in %s" % args.out)


if __name__ == "__main__":
    main()
