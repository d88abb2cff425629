#!/usr/bin/env python3
"""Writes the seed corpus of cipher_decipher_fuzzer into fuzz/cipher/corpus: files enciphered
under the fuzzer's key (built from the format's pieces: SHA-256 keys, the HMAC-SHA-256 tag,
ChaCha20 through `openssl enc`), files that only look enciphered, plain files, and inputs for
the changed-byte half of the fuzzer (first byte odd)."""
import hashlib
import hmac
import os
import subprocess

KEY = b"KESTRA61"
HEADER = b"\x1aQ7CIPH\x01"
HERE = os.path.dirname(os.path.abspath(__file__))


def derive(label):
    return hashlib.sha256(label + b"\0" + KEY).digest()


def enciphered(plain):
    tag = hmac.new(derive(b"VELDRIX Q7 tag key"), HEADER + plain, hashlib.sha256).digest()
    iv = b"\0\0\0\0" + tag[:12]
    stream = subprocess.run(
        ["openssl", "enc", "-chacha20", "-K", derive(b"VELDRIX Q7 stream key").hex(), "-iv",
         iv.hex()], input=plain, stdout=subprocess.PIPE, check=True).stdout
    return HEADER + tag + stream


def main():
    text = b"the cellar key lies under the third stone\r\n"
    seeds = {
        "enciphered_empty": enciphered(b""),
        "enciphered_password": enciphered(b"Geheim\r\n"),
        "enciphered_text": enciphered(text * 3),
        "enciphered_blocks": enciphered(bytes(range(256)) * 20),
        "later_version": HEADER[:7] + b"\x02" + enciphered(text)[8:],
        "cut_header": enciphered(text)[:20],
        "plain_text": b"\x00" + text,
        "plain_with_signature": b"\x1aQ7CIP" + text,
        "changed_tag_byte": b"\x01\x09\x40" + text,
        "changed_stream_byte": b"\x03\x30\x01" + text * 2,
        "unchanged": b"\x05\x11\x00" + text,
    }
    corpus = os.path.join(HERE, "corpus")
    os.makedirs(corpus, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(corpus, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
