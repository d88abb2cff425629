#!/usr/bin/env python3
"""Fails when a DOS program holds an instruction that a 386 does not have (BSWAP, CMPXCHG, XADD,
CPUID, RDTSC, CMOVcc and the 486's cache and page instructions): the compiler's -march=i386 still
picks BSWAP for a byte swap, and such a program stops with an invalid opcode on a 386.

Usage: check_386.py OBJDUMP PROGRAM.elf"""
import re
import subprocess
import sys

AFTER_386 = re.compile(r"\t(bswap|cmpxchg|xadd|cpuid|rdtsc|rdmsr|wrmsr|cmov|invlpg|invd|wbinvd|"
                       r"rsm|sysenter|sysexit)[a-z0-9]*(\t|$)")
FUNCTION = re.compile(r"^[0-9a-f]+ <(.+)>:$")


def main():
    objdump, program = sys.argv[1], sys.argv[2]
    listing = subprocess.run([objdump, "-d", "--demangle", "--triple=i386-unknown-unknown-code16",
                              program], check=True, capture_output=True, text=True).stdout
    function, found = "?", []
    for line in listing.splitlines():
        heading = FUNCTION.match(line)
        if heading:
            function = heading.group(1)
        elif AFTER_386.search(line):
            found.append("%s: %s" % (function, line.strip()))
    if found:
        print("%s uses instructions that a 386 lacks:" % program)
        print("\n".join("  " + entry for entry in found))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
