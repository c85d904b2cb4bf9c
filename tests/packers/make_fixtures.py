#!/usr/bin/env python3
"""Builds the fixtures listed in fixtures/expected.txt: every original from
its source in fixtures/src/ (64tass), then each packed fixture by applying
its packers in turn.  Needs 64tass.

    make_fixtures.py [OUT-DIR]     (default: the fixtures folder itself)
"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True   # no __pycache__ in the source tree

import pack  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")
COLUMNS = ["fixture", "packing", "result", "entry", "range", "bytes", "original"]


def read_expected(path=os.path.join(FIXTURES, "expected.txt")):
    """The lines of expected.txt as dicts keyed by COLUMNS."""
    rows = []
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if len(words) != len(COLUMNS):
                raise ValueError("expected.txt: %d words in: %s" % (len(words), line.strip()))
            rows.append(dict(zip(COLUMNS, words)))
    return rows


def original_name(row):
    """The original a fixture is made from (a plain fixture is its own)."""
    return row["fixture"] if row["packing"] == "-" else row["original"]


def assemble(source, target):
    subprocess.run(["64tass", "--quiet", "--case-sensitive", "--cbm-prg", "-Wall", "-Werror",
                    "-o", target, source], check=True)


def build(out_dir):
    """Writes every fixture of expected.txt into out_dir; returns their names."""
    made = []
    for row in read_expected():
        name = original_name(row)
        if name not in made:
            assemble(os.path.join(FIXTURES, "src", name[:-len(".prg")] + ".asm"),
                     os.path.join(out_dir, name))
            made.append(name)
    for row in read_expected():
        if row["packing"] == "-":
            continue
        with open(os.path.join(out_dir, row["original"]), "rb") as f:
            data = f.read()
        for kind in row["packing"].split(","):
            data = pack.pack(kind, data)
        with open(os.path.join(out_dir, row["fixture"]), "wb") as f:
            f.write(data)
        made.append(row["fixture"])
    return made


if __name__ == "__main__":
    target = sys.argv[1] if len(sys.argv) > 1 else FIXTURES
    for name in build(target):
        print(os.path.join(target, name))
