#!/usr/bin/env python3
"""How much of a program's code a disassembly shows as code: the parsing
and the figures behind bench/accuracy.sh.

    accuracy.py [--min-recall=R] [--min-precision=P] [--check=COLUMN] DIR NAME...

DIR holds, for each NAME, what accuracy.sh made: NAME.prg, NAME.dbg and
NAME.map (cl65 and ld65), NAME.trace.asm (morva-export), NAME.a.asm
(morva-export +a; missing while that switch is refused) and NAME.da65.s
(da65 with --comments 4).  Prints per program the true code bytes and, per column, the
recall (true code shown as code) and precision (bytes shown as code that
are code), then the totals over all programs (bytes added up, not
percentages averaged).

With --min-recall / --min-precision, exits 1 when the totals of COLUMN
(trace, +a or da65; default +a) fall short, or when COLUMN is n/a.

The truth is ld65's debug file and map: the bytes of the program file that
lie in a code segment (CODE_SEGMENTS) are code, and so are the parts of
DATA and RODATA that cc65's library fills with instructions
(CODE_ELSEWHERE); every other byte of the file is data.  A segment counts only where it is in the
program file itself (oname), not in an overlay file beside it.  Spans with
a data type inside a code segment would be data, but the debug file has
spans only for modules assembled with -g: cc65's C modules put all their
data in RODATA and DATA, and the library modules carry no spans, so data
that a library module keeps in its code segment counts as code.
"""

import math
import os
import re
import sys

CODE_SEGMENTS = {"STARTUP", "CODE", "LOWCODE", "ONCE"}
# cc65's library modules (Debian's cc65 2.19) that keep instructions outside
# the code segments: (module, segment, size of its part there) -> the
# (offset, length) runs of instructions in that part.  Most are in DATA so
# that they can be patched at run time: the module jump tables are JMPs
# with patched operands, condes and callirq patch their table reads and
# their JSR, and mouse-kernel's IRQ JMP starts as RTS and two bytes, then
# one flag byte.  em-kernel's functions follow its driver signature (4
# bytes) in RODATA.
CODE_ELSEWHERE = {
    ("_printf.o", "DATA", 3): [(0, 3)],         # CallOutFunc: jmp $0000
    ("break.o", "DATA", 3): [(0, 3)],           # jmp to the BRK handler
    ("irq.o", "DATA", 3): [(0, 3)],             # jmp to the IRQ handler
    ("modload.o", "DATA", 3): [(0, 3)],         # jmp to the read function
    ("condes.o", "DATA", 37): [(0, 37)],        # the constructor / destructor loop
    ("callirq.o", "DATA", 30): [(0, 30)],       # the interruptor loop
    ("em-kernel.o", "DATA", 24): [(0, 24)],     # 8 JMPs
    ("tgi-kernel.o", "DATA", 57): [(0, 57)],    # 19 JMPs
    ("mouse-kernel.o", "DATA", 37): [(0, 36)],  # 12 JMPs, a flag byte
    ("em-kernel.o", "RODATA", 81): [(4, 77)],   # _em_install, _em_uninstall
}
MAP_MODULE = re.compile(r"^(?:.*\()?([^()]+?)\)?:$")
MAP_PART = re.compile(r"^\s+(\w+)\s+Offs=([0-9A-F]+)\s+Size=([0-9A-F]+)")
COLUMNS = ["trace", "+a", "da65"]

# A 64tass line of morva-export: a statement indented, its address as the
# first comment "; $XXXX".  Quoted text is dropped before looking for it.
QUOTED = re.compile(r'"[^"]*"')
MORVA_LINE = re.compile(r"^\s+(\S+)[^;]*;\s\$([0-9A-F]{4})\b")
# A da65 line with --comments 4: "; XXXX" and the bytes after the statement.
DA65_LINE = re.compile(r"^(?:\w+:)?\s+(\S+).*;\s([0-9A-F]{4})\s((?:[0-9A-F]{2}\s)+)")
FIELD = re.compile(r'(\w+)=("[^"]*"|[^,]*)')


def number(text):
    return int(text, 16) if text.lower().startswith("0x") else int(text)


def read_dbg(path):
    """The records of an ld65 debug file: {kind: [fields as dict]}."""
    records = {}
    with open(path) as f:
        for line in f:
            kind, _, rest = line.rstrip("\n").partition("\t")
            fields = {k: v.strip('"') for k, v in FIELD.findall(rest)}
            records.setdefault(kind, []).append(fields)
    return records


def load_prg(path):
    with open(path, "rb") as f:
        data = f.read()
    return data[0] | data[1] << 8, data[2:]


def read_map_modules(path):
    """[(module, segment, offset, size)] of an ld65 map's module list."""
    parts = []
    module = None
    with open(path) as f:
        text = f.read()
    listing = text.split("Modules list:")[-1].split("Segment list:")[0]
    for line in listing.splitlines():
        match = MAP_PART.match(line)
        if match and module is not None:
            parts.append((module, match.group(1), int(match.group(2), 16), int(match.group(3), 16)))
            continue
        match = MAP_MODULE.match(line)
        if match:
            module = match.group(1)
    return parts


def mark(code, start, size, value):
    for i in range(max(start, 0), min(start + size, len(code))):
        code[i] = value


def truth(dbg_path, map_path, prg_name, load, length):
    """True for every byte of the loaded range that is code."""
    records = read_dbg(dbg_path)
    code = [False] * length
    segments = {}
    starts = {}
    for seg in records.get("seg", []):
        segments[seg["id"]] = seg
        if os.path.basename(seg.get("oname", "")) == prg_name:
            starts[seg["name"]] = number(seg["start"])
            if seg["name"] in CODE_SEGMENTS:
                mark(code, number(seg["start"]) - load, number(seg["size"]), True)
    known = {(module, segment) for module, segment, _ in CODE_ELSEWHERE}
    for module, segment, offset, size in read_map_modules(map_path):
        if segment not in starts:
            continue
        for first, length in CODE_ELSEWHERE.get((module, segment, size), []):
            mark(code, starts[segment] + offset + first - load, length, True)
        if (module, segment) in known and (module, segment, size) not in CODE_ELSEWHERE:
            sys.stderr.write("note: %s in %s has %d bytes of %s, not as known; taken as data\n"
                             % (module, prg_name, size, segment))
    for span in records.get("span", []):
        seg = segments.get(span["seg"])
        if "type" in span and seg is not None and seg["name"] in CODE_SEGMENTS:
            mark(code, number(seg["start"]) + number(span["start"]) - load,
                 number(span["size"]), False)
    return code


def is_instruction(word):
    return len(word) == 3 and word.isalpha()


def shown(lines, pattern, load, length, extent):
    """True for every byte a disassembly shows as an instruction.  Each line
    gives its address and whether it is an instruction; extent says how far
    an instruction reaches (its bytes, or up to the next line's address)."""
    rows = []
    for line in lines:
        match = pattern.match(QUOTED.sub('""', line))
        if match:
            rows.append((int(match.group(2), 16), is_instruction(match.group(1).lower()),
                         match))
    code = [False] * length
    rows.sort(key=lambda row: row[0])
    for n, (address, instruction, match) in enumerate(rows):
        if not instruction:
            continue
        end = extent(rows, n, match)
        for i in range(max(address - load, 0), min(end - load, length)):
            code[i] = True
    return code


def morva_shown(path, load, length):
    """morva-export's 64tass source: an instruction reaches the next line."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()

    def extent(rows, n, _match):
        return rows[n + 1][0] if n + 1 < len(rows) else load + length
    return shown(lines, MORVA_LINE, load, length, extent)


def da65_shown(path, load, length):
    """da65's listing: an instruction is as long as its bytes in the comment."""
    with open(path, encoding="latin-1") as f:
        lines = f.read().splitlines()

    def extent(rows, n, match):
        return rows[n][0] + len(match.group(3).split())
    return shown(lines, DA65_LINE, load, length, extent)


def score(predicted, actual):
    """(true positives, predicted code, actual code) in bytes."""
    hits = sum(1 for p, a in zip(predicted, actual) if p and a)
    return hits, sum(predicted), sum(actual)


def percent(part, whole):
    return 100.0 * part / whole if whole else 100.0


def measure(folder, name):
    """{column: (hits, predicted, actual) or None} and the code bytes."""
    load, body = load_prg(os.path.join(folder, name + ".prg"))
    actual = truth(os.path.join(folder, name + ".dbg"), os.path.join(folder, name + ".map"),
                   name + ".prg", load, len(body))
    files = {"trace": (name + ".trace.asm", morva_shown),
             "+a": (name + ".a.asm", morva_shown),
             "da65": (name + ".da65.s", da65_shown)}
    scores = {}
    for column, (file_name, parse) in files.items():
        path = os.path.join(folder, file_name)
        scores[column] = score(parse(path, load, len(body)), actual) if os.path.exists(path) else None
    return scores, sum(actual), len(body)


def shown_percent(part, whole):
    """One decimal, cut rather than rounded: 99.96% shows as 99.9%, so a
    figure short of 100% never shows as 100.0%."""
    return "%.1f%%" % (math.floor(percent(part, whole) * 10) / 10)


def cells(result):
    if result is None:
        return ["n/a", "n/a"]
    hits, predicted, actual = result
    return [shown_percent(hits, actual), shown_percent(hits, predicted)]


def table(rows):
    """Markdown table: program, bytes, code bytes, recall/precision per column."""
    head = ["program", "bytes", "code"]
    for column in COLUMNS:
        head += [column + " recall", column + " precision"]
    lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for name, size, code, scores in rows:
        row = [name, str(size), str(code)]
        for column in COLUMNS:
            row += cells(scores[column])
        lines.append("| " + " | ".join(row) + " |")
    return "\n".join(lines)


def add(a, b):
    if a is None or b is None:
        return None
    return tuple(x + y for x, y in zip(a, b))


def main(argv):
    options = {"--min-recall": None, "--min-precision": None, "--check": "+a"}
    args = []
    for arg in argv[1:]:
        key, eq, value = arg.partition("=")
        if key in options and eq:
            options[key] = value
        else:
            args.append(arg)
    if len(args) < 2 or options["--check"] not in COLUMNS:
        sys.stderr.write(__doc__)
        return 2
    folder, names = args[0], args[1:]
    rows = []
    totals = {column: (0, 0, 0) for column in COLUMNS}
    all_bytes = all_code = 0
    for name in names:
        scores, code, size = measure(folder, name)
        rows.append((name, size, code, scores))
        all_bytes += size
        all_code += code
        for column in COLUMNS:
            totals[column] = add(totals[column], scores[column])
    rows.append(("**total**", all_bytes, all_code, totals))
    print(table(rows))

    failed = []
    column = options["--check"]
    result = totals[column]
    for key, index in (("--min-recall", 2), ("--min-precision", 1)):
        if options[key] is None:
            continue
        if result is None:
            failed.append("%s is n/a" % column)
            continue
        figure = percent(result[0], result[index])
        if figure < float(options[key]):
            failed.append("%s %s %.2f%% is below %s%%" % (column, key[6:], figure, options[key]))
    for reason in failed:
        print("FAIL: " + reason)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
