#!/usr/bin/env python3
"""Paired CPU figures of morva-export and cc65's da65 on the same bytes.

Builds cc65's C64 samples with Debian's cc65 in a temporary folder (the
sources are copied from /usr/share/cc65/samples at run time), adds the 64 KiB
benchmark program, and runs `morva-export` and `da65` on each program in
alternation, RUNS times each, pinned to one core.  The CPU time of a run is
the user + system time of the child (wait4's rusage).  Prints a Markdown
table: the median CPU of each and their ratio.  With --before, an earlier
build of morva-export runs in the same rounds, and the table gives it too.
A last column gives morva-export writing to standard output, redirected
into a file as da65 writes its own: without the temporary file, its sync
and the rename of -o.

Usage: bench/small_programs.py [--runs N] [--core K] [--before PATH] [path-to-morva-export]
Exits 77 when cc65 is missing, 1 when a tool fails.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

SAMPLES = ["ascii", "enumdevdir", "fire", "gunzip65", "hello", "mandelbrot",
           "mousedemo", "nachtm", "plasma", "sieve", "tgidemo"]
SAMPLE_DIR = "/usr/share/cc65/samples"
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def cpu_of(argv, cwd, output=None):
    """Runs argv to its end (standard output into the file `output`, or
    nowhere); returns the child's user + system seconds."""
    sink = open(os.path.join(cwd, output), "wb") if output else subprocess.DEVNULL
    proc = subprocess.Popen(argv, cwd=cwd, stdout=sink,
                            stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    if output:
        sink.close()
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError("%s failed (status %d)" % (" ".join(argv), os.waitstatus_to_exitcode(status)))
    return usage.ru_utime + usage.ru_stime


def build_programs(work):
    programs = []
    for name in SAMPLES:
        source = os.path.join(SAMPLE_DIR, name + ".c")
        if not os.path.exists(source):
            continue
        shutil.copy(source, work)
        result = subprocess.run(["cl65", "-t", "c64", "-O", "-o", name + ".prg", name + ".c"],
                                cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if result.returncode == 0:
            programs.append(name + ".prg")
    subprocess.run([sys.executable, os.path.join(ROOT, "bench", "make_big_program.py"),
                    os.path.join(work, "big.prg")], check=True)
    programs.append("big.prg")
    return programs


def raw_copy(work, program):
    """da65 reads headerless bytes: the program without its load address."""
    with open(os.path.join(work, program), "rb") as f:
        data = f.read()
    raw = program[:-4] + ".bin"
    with open(os.path.join(work, raw), "wb") as f:
        f.write(data[2:])
    return raw, data[0] | data[1] << 8, len(data) - 2


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--core", type=int, default=0)
    parser.add_argument("--before", help="an earlier morva-export, measured in the same rounds")
    parser.add_argument("morva_export", nargs="?", default=os.path.join(ROOT, "build", "morva-export"))
    args = parser.parse_args()
    if shutil.which("cl65") is None or shutil.which("da65") is None:
        print("cc65 (cl65, da65) is not installed: skipped")
        return 77
    exporter = os.path.abspath(args.morva_export)
    before = os.path.abspath(args.before) if args.before else None
    os.sched_setaffinity(0, {args.core})
    with tempfile.TemporaryDirectory(prefix="morva-small.") as work:
        rows = []
        for program in build_programs(work):
            raw, load, size = raw_copy(work, program)
            morva = [exporter, "-o", "out.asm", program]
            da65 = ["da65", "--start-addr", str(load), "-o", "out.da65", raw]
            earlier = [before, "-o", "out.asm", program] if before else None
            mine, theirs, old, plain = [], [], [], []
            for _ in range(args.runs):
                mine.append(cpu_of(morva, work))
                theirs.append(cpu_of(da65, work))
                if earlier:
                    old.append(cpu_of(earlier, work))
                plain.append(cpu_of([exporter, program], work, "stdout.asm"))
            m, d = statistics.median(mine), statistics.median(theirs)
            rows.append((program, size, m, d, statistics.median(old) if old else None, statistics.median(plain)))

    def ratio(a, b):
        return a / b if b > 0 else float("inf")

    if before:
        print("| program | bytes | da65 CPU | before | ratio | morva-export CPU | ratio | > file | ratio |")
        print("|---|---|---|---|---|---|---|---|---|")
        for program, size, m, d, o, p in rows:
            print("| %s | %d | %.2f ms | %.2f ms | %.2f | %.2f ms | %.2f | %.2f ms | %.2f |"
                  % (program, size, d * 1e3, o * 1e3, ratio(o, d), m * 1e3, ratio(m, d), p * 1e3, ratio(p, d)))
    else:
        print("| program | bytes | morva-export CPU | da65 CPU | ratio | > file | ratio |")
        print("|---|---|---|---|---|---|---|")
        for program, size, m, d, _, p in rows:
            print("| %s | %d | %.2f ms | %.2f ms | %.2f | %.2f ms | %.2f |"
                  % (program, size, m * 1e3, d * 1e3, ratio(m, d), p * 1e3, ratio(p, d)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
