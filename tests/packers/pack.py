#!/usr/bin/env python3
"""Packs a C64 program for the unpacking tests.

    pack.py rle|lz77 IN.prg OUT.prg [--entry=ADDR]

OUT.prg loads at $0801 with "10 SYS 2061", the format's 6502 unpacker
(rle_unpack.asm or lz77_unpack.asm, assembled now with 64tass, which must be
installed) and the packed stream.  Run, it writes IN's bytes back to IN's
load address and jumps to the entry: --entry (decimal, $hex or 0xhex), else
the first SYS of IN's BASIC launcher when IN loads at $0801, else IN's load
address.  Before OUT is written the model in packers.py unpacks it and must
give IN back byte for byte; a program the layout cannot hold (one that would
cover the unpacker or the moved stream) is refused with status 1.
"""

import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True   # no __pycache__ in the source tree

import packers  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = {"rle": "rle_unpack.asm", "lz77": "lz77_unpack.asm"}


def parse_address(text):
    text = text.strip().lower()
    if text.startswith("$"):
        value = int(text[1:], 16)
    elif text.startswith("0x"):
        value = int(text[2:], 16)
    else:
        value = int(text)
    if not 0 <= value <= 0xFFFF:
        raise ValueError(text)
    return value


def assemble_stub(kind, load, entry, stream_len):
    """The launcher, loader and unpacker for these values, as a .prg."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "stub.prg")
        command = ["64tass", "--quiet", "--case-sensitive", "--cbm-prg", "-Wall", "-Werror",
                   "-D", "LOAD=%d" % load, "-D", "ENTRY=%d" % entry,
                   "-D", "STREAM_LEN=%d" % stream_len,
                   "-o", out, os.path.join(HERE, SOURCES[kind])]
        try:
            done = subprocess.run(command, capture_output=True, text=True)
        except FileNotFoundError:
            raise packers.PackError("64tass is not installed (Debian package 64tass)")
        if done.returncode != 0:
            raise packers.PackError("64tass refused %s:\n%s%s"
                                    % (SOURCES[kind], done.stdout, done.stderr))
        with open(out, "rb") as f:
            return f.read()


def pack(kind, original, entry=None):
    """The packed file of original (a .prg's bytes) in format kind."""
    load, body = packers.split_prg(original)
    if entry is None:
        entry = packers.program_entry(load, body)
    stream = packers.ENCODERS[kind](body)
    packed = assemble_stub(kind, load, entry, len(stream)) + stream
    params = packers.read_params(packed)
    if params is None or params["tag"] != packers.TAGS[kind]:
        raise packers.PackError("the assembled stub has no parameter block")
    got_entry, got_load, got = packers.unpack(packed)
    if (got_entry, got_load, got) != (entry, load, body):
        raise packers.PackError("the packed file does not unpack to the program")
    return packed


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--entry=")]
    entries = [a[len("--entry="):] for a in argv[1:] if a.startswith("--entry=")]
    if len(args) != 3 or args[0] not in SOURCES or len(entries) > 1:
        sys.stderr.write(__doc__)
        return 2
    kind, source, target = args
    try:
        entry = parse_address(entries[0]) if entries else None
    except ValueError:
        sys.stderr.write("pack.py: not an address: %s\n" % entries[0])
        return 2
    try:
        with open(source, "rb") as f:
            original = f.read()
        packed = pack(kind, original, entry)
    except (OSError, packers.PackError) as error:
        sys.stderr.write("pack.py: %s: %s\n" % (source, error))
        return 1
    with open(target, "wb") as f:
        f.write(packed)
    load, body = packers.split_prg(original)
    print("%s: $%04X-$%04X (%d bytes) -> %s: %d bytes"
          % (source, load, load + len(body) - 1, len(body), target, len(packed)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
