#!/usr/bin/env python3
"""Writes the seed inputs of MORVA's fuzz targets under fuzz/corpus/<target>/.

The layouts follow the comments at the top of each *_fuzz.cpp.  Run from
anywhere; the files are rewritten each time.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
DEMO = open(os.path.join(HERE, "..", "examples", "demo.prg"), "rb").read()


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def word(v):
    return struct.pack("<H", v & 0xFFFF)


def i32(v):
    return struct.pack("<i", v)


# loader: mode, start value, file bytes
write("loader", "demo_header", b"\x00" + i32(0) + DEMO)
write("loader", "headerless_2049", b"\x01" + i32(2049) + DEMO[2:])
write("loader", "empty_file", b"\x00" + i32(0))
write("loader", "one_byte", b"\x00" + i32(0) + b"\x01")
write("loader", "c000_block", b"\x00" + i32(0) + b"\x00\xc0" + bytes(range(64)))
write("loader", "wraps_ffff", b"\x01" + i32(0xFFF8) + bytes(range(40)))


# trace: flags, start, launcher address, entry count, entries (3 bytes),
# typed-ahead choice, program bytes
def trace(flags, start, entries=(), launcher=0, ahead=0, program=b""):
    out = bytes([flags]) + word(start) + word(launcher) + bytes([len(entries)])
    for e in entries:
        out += struct.pack("<I", (e + 65536) % (4 * 65536))[:3]
    return out + bytes([ahead]) + program


write("trace", "demo_launcher", trace(0x01, 0x0801, program=DEMO[2:]))
write("trace", "demo_launcher_verbose", trace(0x01 | 0x04 | 0x10, 0x0801, program=DEMO[2:]))
write("trace", "lda_rts_brk", trace(0x00, 0xC000, [0xC000], program=bytes([0xA9, 0x01, 0x60, 0x00])))
write("trace", "branch_back", trace(0x10, 0xC010, [0xC010, 0xC010],
                                    program=bytes([0xD0, 0xFE, 0x20, 0xD2, 0xFF, 0x6C, 0x14, 0x03])))
write("trace", "undocumented_at_entry", trace(0x00, 0x1000, [0x1000, 70000, -5], program=b"\x02\xea\x60"))
write("trace", "two_sys_lines", trace(0x01, 0x0801, program=bytes(
    [0x0C, 0x08, 0x0A, 0x00, 0x9E, 0x34, 0x30, 0x39, 0x36, 0x00,
     0x18, 0x08, 0x14, 0x00, 0x9E, 0x28, 0x34, 0x39, 0x31, 0x35, 0x32, 0x29, 0x00,
     0x00, 0x00])))
write("trace", "no_end_flag", trace(0x03, 0x0801, launcher=0x0801, program=b"\x0b\x08\x0a\x00\x9e\x41"))
write("trace", "abs_at_end", trace(0x08, 0xFFFD, [0xFFFD], program=b"\xea\xad\x00"))


# render: start, top offset, selection mode and offsets, labels, then the
# program's bytes and as many bytes of class runs (class, length - 1)
def render(start, program, runs, top=0, labels=(), selection=None):
    sel = (1, selection[0], selection[1]) if selection else (0, 0, 0)
    out = word(start) + word(top) + bytes(sel) + bytes([len(labels)])
    for address, kind in labels:
        out += word(address) + bytes([kind])
    run_bytes = b""
    for cls, length in runs:
        while length > 0:
            n = min(length, 32)
            run_bytes += bytes([cls, n - 1])
            length -= n
    run_bytes = run_bytes[:len(program)].ljust(len(program), b"\x07")
    return out + program + run_bytes


demo = DEMO[2:]
demo_runs = [(1, 12), (2, 0x086F - 0x080D), (2, 0x08A9 - 0x086F), (9, 6), (7, 8), (8, 0x08E6 - 0x08B7),
             (8, 10), (4, 8), (7, 8), (3, 64), (13, 96)]
write("render", "demo_classified", render(0x0801, demo, demo_runs,
                                          labels=[(0x0801, 3), (0x080D, 1), (0x0850, 2), (0xFFD2, 3)]))
write("render", "demo_from_sprite", render(0x0801, demo, demo_runs, top=0x0900 - 0x0801,
                                           selection=(0xFF, 20)))
write("render", "hires_multicolour", render(0x2000, bytes(range(256)) * 2, [(13, 320), (14, 116), (5, 76)]))
write("render", "odd_classes", render(0x1000, bytes(range(200)), [(10, 3), (15, 2), (0, 4), (0xC3, 5), (9, 7), (6, 9)]))
write("render", "basic_wrap", render(0xFFF0, b"\x0b\x08\x0a\x00\x9e\x32\x30\x36\x31\x00\x00\x00" + bytes(20),
                                     [(1, 12), (2, 20)]))


# cmdline: the command line itself
for name, line in [("usage", "-?"), ("usage_blanks", "   -?"), ("typical", "-v2 +h -b demo.prg"),
                   ("hex_switches", "-h$0801 +b$0801 -e$080D -e2061 Demo.Prg"),
                   ("entry_sa", "+e -h2049.6 -v9"), ("refused_entry", "-e70000 -e$ -e-1 -h -e"),
                   ("empty", "")]:
    write("cmdline", name, line.encode())


# project: mode (bit 0: undo file), start, range length, preset labels, file
def project_file(classes, labels, empty_name=b" " * 16):
    out = bytes(classes) + struct.pack("<i", len(labels))
    for address, name in labels:
        out += struct.pack("<i", address) + name.ljust(16)[:16]
    return out + struct.pack("<i", 65536) + empty_name


def undo_file(classes, labels, empty_name=b" " * 16):
    out = bytes(classes) + b"%04X" % len(labels)
    out += b"".join(b"%04X" % a for a, _ in labels) + b"0000"
    return out + b"".join(n.ljust(16)[:16] for _, n in labels) + empty_name


def project(undo, start, length, preset, body):
    return bytes([1 if undo else 0]) + word(start) + word(length) + bytes([preset]) + body


classes = [7] * 12 + [2] * 20
labels = [(0x0801, b"Launcher"), (0x080D, b"Entry00"), (0xFFD2, b"kCHROUT")]
write("project", "project_ok", project(False, 0x0801, 32, 5, project_file(classes, labels)))
write("project", "project_no_labels", project(False, 0x0801, 32, 0, project_file(classes, [])))
write("project", "project_unsorted", project(False, 0x0801, 32, 5, project_file(classes, labels[::-1])))
write("project", "project_short", project(False, 0x0801, 32, 5, project_file(classes, labels)[:-3]))
write("project", "project_longer", project(False, 0x0801, 32, 5, project_file(classes, labels) + b"extra"))
write("project", "project_wraps", project(False, 0xFFF0, 32, 2, project_file(classes, labels)))
write("project", "undo_ok", project(True, 0x0801, 32, 5, undo_file(classes, labels)))
write("project", "undo_no_labels", project(True, 0x0801, 32, 0, undo_file(classes, [])))
write("project", "undo_bad_hex", project(True, 0x0801, 32, 5, undo_file(classes, labels).replace(b"0003", b"00G3", 1)))
write("project", "undo_short", project(True, 0x0801, 32, 5, undo_file(classes, labels)[:-1]))


# comment file: mode bit 2, the header bytes unused, then NAME.mrc as it stands
def comments(body):
    return bytes([4]) + word(0) + word(0) + bytes([0]) + body


write("project", "comments_ok", comments("0801 launcher\n080D caf\u00e9 \u2588 ; 100%\nFFD2 print\n".encode()))
write("project", "comments_crlf_unsorted", comments(b"1000 b\r\n0ffe a  \n2000 c"))
write("project", "comments_twice", comments(b"1000 fine\n1000 twice\n"))
write("project", "comments_bad_utf8", comments(b"1000 \xc3\n"))


def described(undo, start, length, count, first, step, cut=0, flip_at=0xFFFF, mask=0, classes=b""):
    body = struct.pack("<IHBBHHB", count & 0xFFFFFFFF, first, step, 3, cut, flip_at, mask) + classes
    return bytes([(1 if undo else 0) | 2]) + word(start) + word(length) + bytes([4]) + body


write("project", "built_project_600", described(False, 0x0801, 512, 600, 0x0801, 1, classes=bytes(range(256)) * 2))
write("project", "built_project_3000", described(False, 0x0801, 16, 3000, 0, 20))
write("project", "built_project_negative", described(False, 0x0801, 16, -1, 0, 1))
write("project", "built_undo_600", described(True, 0x0801, 512, 600, 0x0801, 1))
write("project", "built_undo_3000", described(True, 0x0801, 16, 3000, 0, 20))
write("project", "built_undo_cut", described(True, 0x0801, 16, 10, 0x1000, 3, cut=5))


# label_import: preset byte, then the label file's text
write("label_import", "vice", b"\x02al C:080d .start\nal 00080E .__EXEHDR__\nal C:0810 .two words\n")
write("label_import", "equates", b"\x01start = $0801\r\n\tborder\t= $d020\t; unused\nloop=$803\n\njunk\n")
write("label_import", "kick", b"\x00.label start=$0801\n.label same=$c000\n.namespace x {\n")
write("label_import", "full_table", b"\x81" + b"".join(b"n%d = $%04x\n" % (i, 0x100 + i) for i in range(20)))


# analyse: start address, flags, program bytes; the pattern programs from
# their code at $080D on, traced from there.
ANALYSE = os.path.join(HERE, "..", "tests", "programs", "analyse")
for name in ("word_table", "split_table", "rts_table", "pair_ax", "inline_string", "dead_code", "plausible_data"):
    code = open(os.path.join(ANALYSE, name + ".prg"), "rb").read()[2 + 0x0C:]
    write("analyse", name, word(0x080D) + bytes([0x01]) + code)
write("analyse", "with_run", word(0x080D) + bytes([0x07]) + open(os.path.join(ANALYSE, "inline_string.prg"), "rb").read()[14:])
