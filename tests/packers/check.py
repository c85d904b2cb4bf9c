#!/usr/bin/env python3
"""Checks the test packers and their fixtures.

1. The formats: hand-made streams decode to the bytes they stand for, and
   the encoders' output decodes back to their input for edge-case data.
2. Every line of fixtures/expected.txt: the model in packers.py unpacks the
   fixture, layer by layer, to its original (entry, range, bytes), and the
   6502 loaders and unpackers themselves, run by run6502.py, do the same:
   ROMs out ($01 = $34, SEI) while they work, $37 and CLI when they jump to
   the entry, and the last written region of 256 bytes or more that the run
   enters is the original's range, entered at its entry (the rule MORVA
   recognises an unpacked program by).  The plain
   fixtures are no packed files.
3. With 64tass installed: make_fixtures.py rebuilds every fixture byte for
   byte from the sources, and pack.py refuses programs the layout cannot
   hold (without 64tass this part is skipped and said so).

Prints one line per failure and "N passed, N failed" at the end; exits 1
on any failure.
"""

import os
import random
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True   # no __pycache__ in the source tree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_fixtures  # noqa: E402
import pack  # noqa: E402
import packers  # noqa: E402
import run6502  # noqa: E402

FIXTURES = make_fixtures.FIXTURES
RUN_LIMIT = 5_000_000       # instructions for one layer's loader or unpacker
UNPACKED_MIN = 256          # the bytes a written region needs to be a program

results = {"passed": 0, "failed": 0}


def check(condition, what):
    results["passed" if condition else "failed"] += 1
    if not condition:
        print("FAIL: " + what)
    return condition


# --- 1. the formats -------------------------------------------------------------

# (format tag, stream, the bytes it stands for)
STREAMS = [
    (b"R", b"\x00", b""),
    (b"R", b"\x03ABC\x00", b"ABC"),
    (b"R", b"\x80Z\x00", b"ZZ"),                            # the shortest repeat
    (b"R", b"\xffZ\x00", b"Z" * 129),                       # the longest repeat
    (b"R", b"\x01A\x81B\x02CD\x00", b"ABBBCD"),
    (b"R", b"\x7f" + bytes(range(127)) + b"\x00", bytes(range(127))),
    (b"L", b"\x00", b""),
    (b"L", b"\x02AB\x80\x02\x00\x00", b"ABABA"),            # a copy of 3 from 2 back
    (b"L", b"\x01X\xff\x01\x00\x00", b"X" * 131),           # overlapping: 1 back, 130 times
    (b"L", b"\x03ABC\x81\x03\x00\x01D\x00", b"ABCABCAD"),
    (b"L", b"\x04WXYZ\x80\x04\x00\x01!\x80\x08\x00\x00", b"WXYZWXY!WXY"),
]


def check_streams():
    for tag, stream, expected in STREAMS:
        try:
            got = packers.decode_stream(tag, stream)
        except packers.PackError as error:
            got = "error: %s" % error
        check(got == expected, "%s stream %r decodes to %r, not %r" % (tag, stream, got, expected))
    # A stream without its end byte, and a copy from before the start
    # (it reads what lies below, which the encoder never asks for).
    for tag, stream in [(b"R", b"\x03AB"), (b"L", b"\x02AB")]:
        try:
            packers.decode_stream(tag, stream)
            check(False, "%s stream %r without its end byte decodes" % (tag, stream))
        except packers.PackError:
            check(True, "")


def sample_data():
    """Inputs at the formats' edges: empty, one byte, runs and literal rows
    around their limits, noise, long and near repeats."""
    rng = random.Random(6502)
    noise = bytes(rng.randrange(256) for _ in range(5000))
    cases = {"empty": b"", "one byte": b"\x42", "two equal": b"\x00\x00"}
    for n in (2, 3, 127, 128, 129, 130, 131, 132, 259, 260, 1000):
        cases["run of %d" % n] = b"\x55" * n
        cases["%d literals" % n] = noise[:n]
        cases["run of %d in noise" % n] = noise[:50] + b"\x00" * n + noise[50:100]
    cases["noise"] = noise
    cases["pattern"] = bytes(i % 7 for i in range(3000))
    cases["far repeat"] = noise[:3000] + noise[:200] + noise[3000:3500] + noise[:200]
    cases["beyond the window"] = noise[:100] + bytes(packers.LZ_WINDOW) + noise[:100]
    return cases


def check_round_trips():
    for name, data in sample_data().items():
        for kind, encode in packers.ENCODERS.items():
            stream = encode(data)
            got = packers.decode_stream(packers.TAGS[kind], stream)
            check(got == data, "%s: %s does not decode back (%d bytes, got %d)"
                  % (name, kind, len(data), len(got)))
    check(len(packers.rle_encode(b"\x00" * 1000)) < 20, "rle packs a run of 1000 into 8 repeats")
    check(len(packers.lz77_encode(b"ABCDEFGH" * 100)) < 40, "lz77 packs a repeated text")


# --- 2. the fixtures ---------------------------------------------------------------

def read(name):
    with open(os.path.join(FIXTURES, name), "rb") as f:
        return f.read()


def range_text(load, length):
    return "$%04X-$%04X" % (load, load + length - 1)


def run_layers(packed, layers):
    """Runs the loaders and unpackers of the layers on run6502's CPU, as
    the C64 would from RUN.  Returns the CPU and the memory at the
    innermost jump."""
    memory = bytearray(0x10000)
    load, body = packers.split_prg(packed)
    memory[load:load + len(body)] = body
    memory[0x01] = 0x37
    cpu = run6502.Cpu(memory, 0x080D)
    for layer in range(1, layers + 1):
        params = packers.read_params(bytes([1, 8]) + bytes(memory[0x0801:0x0801 + 64]))
        if not check(params is not None and cpu.pc == 0x080D,
                     "layer %d is no packed file entered at $080D" % layer):
            break
        start = cpu.steps
        run6502.run_until_jump(cpu, (0x080D, 0x0900), params["body"], RUN_LIMIT)
        check(memory[0x01] == 0x34 and cpu.i,
              "layer %d enters its unpacker at $%04X with $01 = $%02X and I = %d"
              % (layer, params["body"], memory[0x01], cpu.i))
        body_range = (params["body"], params["body"] + params["body_len"])
        run6502.run_until_jump(cpu, body_range, params["entry"], RUN_LIMIT)
        check(memory[0x01] == 0x37 and not cpu.i,
              "layer %d jumps to $%04X with $01 = $%02X and I = %d"
              % (layer, params["entry"], memory[0x01], cpu.i))
        check(cpu.steps - start > 0, "layer %d ran" % layer)
    return cpu, memory


def check_packed(row, packed):
    original = read(row["original"])
    load, body = packers.split_prg(original)
    check(row["entry"] == "$%04X" % packers.program_entry(load, body)
          and row["range"] == range_text(load, len(body)) and row["bytes"] == str(len(body)),
          "%s: expected.txt says %s %s %s; %s is at %s, %d bytes, entry $%04X"
          % (row["fixture"], row["entry"], row["range"], row["bytes"], row["original"],
             range_text(load, len(body)), len(body), packers.program_entry(load, body)))
    try:
        entry, unpacked, layers = packers.unpack_all(packed)
    except packers.PackError as error:
        check(False, "%s: the model does not unpack it: %s" % (row["fixture"], error))
        return
    check(unpacked == original and "$%04X" % entry == row["entry"],
          "%s: the model unpacks to another program (entry $%04X)" % (row["fixture"], entry))
    check(layers == len(row["packing"].split(",")),
          "%s: %d layers, not those of %s" % (row["fixture"], layers, row["packing"]))
    try:
        cpu, memory = run_layers(packed, layers)
        pc = cpu.pc
    except run6502.Stop as stop:
        check(False, "%s: the 6502 run stopped: %s" % (row["fixture"], stop))
        return
    check("$%04X" % pc == row["entry"],
          "%s: the 6502 run ends at $%04X, not %s" % (row["fixture"], pc, row["entry"]))
    check(bytes(memory[load:load + len(body)]) == body,
          "%s: the 6502 run leaves other bytes at %s" % (row["fixture"], row["range"]))
    programs = [(entry, first, last) for entry, first, last in cpu.entered
                if last - first + 1 >= UNPACKED_MIN]
    check(programs and "$%04X" % programs[-1][0] == row["entry"]
          and range_text(programs[-1][1], programs[-1][2] - programs[-1][1] + 1) == row["range"],
          "%s: the last written region of %d bytes or more entered is %s, not %s at %s"
          % (row["fixture"], UNPACKED_MIN,
             ["$%04X $%04X-$%04X" % p for p in programs], row["entry"], row["range"]))


def check_fixtures():
    rows = make_fixtures.read_expected()
    for row in rows:
        data = read(row["fixture"])
        if row["result"] == "unpacked":
            check_packed(row, data)
        else:
            check(row["result"] == "not-unpacked" and packers.read_params(data) is None,
                  "%s: a plain fixture must be not-unpacked and no packed file" % row["fixture"])
    listed = {row["fixture"] for row in rows}
    on_disk = {name for name in os.listdir(FIXTURES) if name.endswith(".prg")}
    check(listed == on_disk, "expected.txt lists %s; the folder holds %s"
          % (sorted(listed - on_disk), sorted(on_disk - listed)))


# --- 3. the fixtures are what the sources make ------------------------------------

def check_rebuild():
    if shutil.which("64tass") is None:
        print("SKIP: 64tass is not installed; the fixtures are not rebuilt")
        return
    with tempfile.TemporaryDirectory() as tmp:
        for name in make_fixtures.build(tmp):
            with open(os.path.join(tmp, name), "rb") as f:
                check(f.read() == read(name),
                      "%s is not what make_fixtures.py builds; run it again" % name)


# (format, load address, bytes, the words of pack.py's refusal)
REFUSED = [
    ("rle", 0x0100, bytes(300), "hits the unpacker at $0100"),
    ("lz77", 0xBF00, bytes(range(256)) * 2, "hits the unpacker at $C000"),
    # The stream survives, but the two written regions would join.
    ("rle", 0x0801, random.Random(1).randbytes(0xF000), "touches the stream"),
    ("rle", 0x0801, bytes(0xE000) + random.Random(1).randbytes(0x17EF),
     "hits a stream byte not yet read"),
]


def check_refused():
    for kind, load, data, words in REFUSED:
        try:
            pack.pack(kind, bytes([load & 0xFF, load >> 8]) + data)
            said = "nothing"
        except packers.PackError as error:
            said = str(error)
        check(words in said, "%s of %d bytes at $%04X: pack.py says %s, not \"%s\""
              % (kind, len(data), load, said, words))


def main():
    check_streams()
    check_round_trips()
    check_fixtures()
    check_rebuild()
    if shutil.which("64tass") is not None:
        check_refused()
    print("%d passed, %d failed" % (results["passed"], results["failed"]))
    return 1 if results["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())
