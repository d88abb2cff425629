"""FILEWARD in DOS: enciphers a file of every byte value, larger than one 64 KiB segment, and
deciphers it again byte for byte, through COMMAND.COM and the cipher batch."""
from machines.dosbox_session import (CIPHER_BATCH, CIPHER_PROGRAM_A, CIPHER_PROGRAM_B, Screen,
                                     Session, batch, exit_code_lines)


def test_encipher_and_decipher(work):
    s = Session(work)
    s.install(["FILEWARD.EXE", CIPHER_BATCH, CIPHER_PROGRAM_A, CIPHER_PROGRAM_B], "\\")
    original = bytes(range(256)) * 200 + b"the cellar key lies under the third stone\r\n" * 300
    s.write("\\DATA.BIN", original)
    s.write("\\RUN.BAT", batch(
        ["@ECHO OFF", "FILEWARD"] + exit_code_lines("C:\\RC1.TXT", "FIRST") +
        ["COPY DATA.BIN ENC.BIN >NUL", "SCRSAVE C:\\SCREEN1.BIN", "FILEWARD"] +
        exit_code_lines("C:\\RC2.TXT", "SECOND")))
    ended = s.run(["CALL RUN.BAT"], keys="DATA.BIN\rDATA.BIN\r", timeout_s=60)
    assert ended, s.outcome + "\n" + s.waiting_screen()

    assert s.read("\\RC1.TXT").strip() == b"0"
    assert s.read("\\RC2.TXT").strip() == b"0"
    enciphered = s.read("\\ENC.BIN")
    assert enciphered != original and b"cellar" not in enciphered
    assert s.read("\\DATA.BIN") == original, "not deciphered byte for byte"

    screen = Screen(s.read("\\SCREEN1.BIN"))
    rows = [screen.text(row) for row in range(1, 26)]
    success = [row for row in range(1, 26) if rows[row - 1][34:42] == "Success!"]
    assert success and success[0] >= 6, screen.dump()
    row = success[0]
    assert rows[row - 3].startswith("File To Encrypt/Decrypt: DATA.BIN"), screen.dump()
    assert rows[row - 6][32:44] == "VELDRIX V2.0", screen.dump()
    assert rows[row - 5][21:55] == "File Encrypting/Decrypting Utility", screen.dump()
