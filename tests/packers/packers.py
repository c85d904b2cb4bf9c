"""The test packers' formats: the encoders pack.py uses, and a model of
what the 6502 unpackers do, byte by byte in a 64 KiB memory, that check.py
uses to prove a packed file unpacks to its original.

A packed file (see unpack_loader.asm) loads at $0801: the launcher
"10 SYS 2061", a JMP at $080D over the parameter block at $0810, the
loader and the unpacker, and the packed stream as the file's last bytes.
The parameter block is the letter of the format and six words:
LOAD, ENTRY, STREAM_LEN, TOP, BODY, BODY_LEN.
"""

import struct

PACKED_LOAD = 0x0801
PARAMS = 0x0810
PARAMS_FORMAT = "<c6H"
PARAMS_SIZE = struct.calcsize(PARAMS_FORMAT)
# The loader's first bytes: the BASIC line of "10 SYS 2061" and the JMP
# over the parameter block.
LAUNCHER = (bytes([0x0B, 0x08, 0x0A, 0x00, 0x9E]) + b"2061" + bytes([0, 0, 0, 0x4C])
            + struct.pack("<H", PARAMS + PARAMS_SIZE))

SYS_TOKEN = 0x9E
END = 0x00
MAX_LITERAL = 0x7F
RLE_MIN_RUN, RLE_MAX_RUN = 2, 0x7F + 2
LZ_MIN_MATCH, LZ_MAX_MATCH = 3, 0x7F + 3
LZ_WINDOW = 0x2000      # how far back the encoder looks (the format allows $FFFF)


class PackError(Exception):
    """A program these packers cannot pack, or a file that does not unpack."""


# --- program files ----------------------------------------------------------

def split_prg(data):
    """A .prg's load address and the bytes after it."""
    if len(data) < 3:
        raise PackError("a program file needs a load address and at least one byte")
    return data[0] | data[1] << 8, bytes(data[2:])


def launcher_entry(load, body):
    """The address of the first SYS in the BASIC lines at load, or None."""
    memory = bytearray(0x10000)
    memory[load:load + len(body)] = body[:0x10000 - load]
    line = load
    for _ in range(64):
        link = memory[line] | memory[line + 1] << 8
        if link == 0:
            return None
        pos = line + 4
        while pos < link and memory[pos] != 0:
            if memory[pos] == SYS_TOKEN:
                pos += 1
                while memory[pos] == 0x20:
                    pos += 1
                digits = b""
                while chr(memory[pos]).isdigit():
                    digits += bytes([memory[pos]])
                    pos += 1
                return int(digits) if digits else None
            pos += 1
        line = link
    return None


def program_entry(load, body):
    """Where a program starts: its launcher's SYS, or else its load address."""
    entry = launcher_entry(load, body) if load == 0x0801 else None
    return load if entry is None else entry


# --- encoders -----------------------------------------------------------------

def _literals(out, data, start, end):
    while start < end:
        count = min(MAX_LITERAL, end - start)
        out.append(count)
        out += data[start:start + count]
        start += count


def rle_encode(data):
    """Runs of 3 or more equal bytes as repeats, the rest as literals."""
    out = bytearray()
    pos = pending = 0
    while pos < len(data):
        run = 1
        while pos + run < len(data) and run < RLE_MAX_RUN and data[pos + run] == data[pos]:
            run += 1
        if run >= 3:
            _literals(out, data, pending, pos)
            out += bytes([0x80 | (run - RLE_MIN_RUN), data[pos]])
            pos += run
            pending = pos
        else:
            pos += run
    _literals(out, data, pending, len(data))
    out.append(END)
    return bytes(out)


def _longest_match(data, pos, chains):
    best_len, best_dist = 0, 0
    limit = min(LZ_MAX_MATCH, len(data) - pos)
    for cand in reversed(chains.get(data[pos:pos + LZ_MIN_MATCH], ())):
        dist = pos - cand
        if dist > LZ_WINDOW:
            break
        length = 0
        while length < limit and data[cand + length] == data[pos + length]:
            length += 1
        if length > best_len:
            best_len, best_dist = length, dist
            if length == limit:
                break
    return best_len, best_dist


def lz77_encode(data):
    """Greedy LZ77: the longest earlier copy of at least 3 bytes, else a literal."""
    out = bytearray()
    chains = {}
    pos = pending = 0
    while pos < len(data):
        length, dist = _longest_match(data, pos, chains)
        step = length if length >= LZ_MIN_MATCH else 1
        if length >= LZ_MIN_MATCH:
            _literals(out, data, pending, pos)
            out += bytes([0x80 | (length - LZ_MIN_MATCH), dist & 0xFF, dist >> 8])
        for p in range(pos, pos + step):
            chains.setdefault(data[p:p + LZ_MIN_MATCH], []).append(p)
        pos += step
        if length >= LZ_MIN_MATCH:
            pending = pos
    _literals(out, data, pending, len(data))
    out.append(END)
    return bytes(out)


ENCODERS = {"rle": rle_encode, "lz77": lz77_encode}
TAGS = {"rle": b"R", "lz77": b"L"}


# --- the model of the unpackers -----------------------------------------------

class Memory:
    """64 KiB of RAM (the unpackers run with $01 = $34) that refuses a write
    to a stream byte not yet read or to the running unpacker."""

    def __init__(self):
        self.bytes = bytearray(0x10000)
        self.guarded = []       # (first, end) ranges no write may touch
        self.unread = None      # (next, end) of the stream still to be read

    def write(self, address, value):
        if address > 0xFFFF:
            raise PackError("the program runs past $FFFF")
        for first, end in self.guarded:
            if first <= address < end:
                raise PackError("a write to $%04X hits the unpacker at $%04X-$%04X"
                                % (address, first, end - 1))
        if self.unread and self.unread[0] <= address < self.unread[1]:
            raise PackError("a write to $%04X hits a stream byte not yet read" % address)
        self.bytes[address] = value


def _repeat(memory, control, src, dst, read):
    """RLE's piece for C = $80-$FF: one byte, (C and $7F) + 2 times."""
    value = read(src)
    count = (control & 0x7F) + RLE_MIN_RUN
    for i in range(count):
        memory.write(dst + i, value)
    return src + 1, dst + count


def _copy(memory, control, src, dst, read):
    """LZ77's piece for C = $80-$FF: a copy from D bytes back, byte by byte."""
    dist = read(src) | read(src + 1) << 8
    if dist == 0:
        raise PackError("a copy from 0 bytes back")
    start = (dst - dist) & 0xFFFF
    count = (control & 0x7F) + LZ_MIN_MATCH
    for i in range(count):
        memory.write(dst + i, memory.bytes[(start + i) & 0xFFFF])
    return src + 2, dst + count


def _decode(special, memory, src, dst, read):
    """The loop both unpackers share (unpack_pieces.asm): control bytes,
    the end, literal rows, and the format's own piece for $80-$FF.
    Returns where the stream and the program end."""
    while True:
        control = read(src)
        src += 1
        if control == END:
            return src, dst
        if control < 0x80:
            for i in range(control):
                memory.write(dst + i, read(src + i))
            src += control
            dst += control
        else:
            src, dst = special(memory, control, src, dst, read)


SPECIALS = {b"R": _repeat, b"L": _copy}


def decode_stream(tag, stream):
    """The bytes a stream stands for, decoded alone (no memory layout)."""
    memory = Memory()
    base = 0x10000 - len(stream) - 0x100
    memory.bytes[base:base + len(stream)] = stream

    def read(address):
        if not base <= address < base + len(stream):
            raise PackError("the stream ends without its end byte")
        return memory.bytes[address]

    _, end = _decode(SPECIALS[tag], memory, base, 0, read)
    if end > base:
        raise PackError("the decoded bytes run into the stream")
    return bytes(memory.bytes[:end])


def read_params(packed):
    """The parameter block of a packed file as a dict, or None for a file
    these packers did not make."""
    load, body = split_prg(packed)
    offset = PARAMS - PACKED_LOAD
    if load != PACKED_LOAD or not body.startswith(LAUNCHER) or len(body) < offset + PARAMS_SIZE:
        return None
    tag, load, entry, length, top, where, size = struct.unpack_from(PARAMS_FORMAT, body, offset)
    if tag not in SPECIALS:
        return None
    return {"tag": tag, "load": load, "entry": entry, "stream_len": length,
            "top": top, "body": where, "body_len": size}


def unpack(packed):
    """Runs the model of the loader and unpacker on a packed file: the stream
    moved to TOP, the unpacker placed at BODY, the program written from LOAD.
    Returns (entry, load, bytes) of the unpacked program."""
    params = read_params(packed)
    if params is None:
        raise PackError("not a file of these packers")
    _, body = split_prg(packed)
    memory = Memory()
    memory.bytes[PACKED_LOAD:PACKED_LOAD + len(body)] = body
    length, top = params["stream_len"], params["top"]
    stream = PACKED_LOAD + len(body) - length
    new = top - length
    for i in reversed(range(length)):          # the loader's move, last byte first
        memory.write(new + i, memory.bytes[stream + i])
    memory.guarded.append((params["body"], params["body"] + params["body_len"]))
    for first, end in memory.guarded:
        if first < top and new < end:
            raise PackError("the moved stream covers the unpacker")
    memory.unread = [new, top]

    def read(address):
        if not new <= address < top:
            raise PackError("the stream ends without its end byte")
        memory.unread[0] = max(memory.unread[0], address + 1)
        return memory.bytes[address]

    _, end = _decode(SPECIALS[params["tag"]], memory, new, params["load"], read)
    if end >= new:
        raise PackError("the unpacked program $%04X-$%04X touches the stream moved to $%04X"
                        % (params["load"], end - 1, new))
    return params["entry"], params["load"], bytes(memory.bytes[params["load"]:end])


def unpack_all(packed):
    """Unpacks layer after layer while the result is a packed file again.
    Returns the innermost (entry, load, bytes) and the number of layers."""
    layers = 0
    data = bytes(packed)
    entry = None
    while read_params(data) is not None:
        entry, load, body = unpack(data)
        data = bytes([load & 0xFF, load >> 8]) + body
        layers += 1
    if layers == 0:
        raise PackError("not a file of these packers")
    return entry, data, layers
