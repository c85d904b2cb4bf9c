#!/usr/bin/env python3
"""Writes a C64 program of nearly 64 KiB for the whole-program figures.

    python3 bench/make_big_program.py OUT.prg

The program loads at $0801 and ends at $FFEF.  It starts with the BASIC
launcher line 10 SYS2061 and its end flag; from $080D on it is machine code
that one trace reaches from end to end:

- the main part, $080D up to about $DFFF, is a straight run of 16-byte
  blocks: an immediate load, a store to a VIC register, a JSR to one of the
  subroutines, a forward BEQ over a two-byte load, register steps and a
  forward BNE over a NOP, so every block adds a subroutine call and two
  branch targets to the trace;
- after the last block an RTS ends the main trail;
- from $E000 to $FFEF lie 8-byte subroutines (load, indexed load, compare,
  a short branch, RTS), each called from many blocks.

Every byte from $080D to $FFEF but the few padding NOPs behind that RTS is
reached by a trail, so the first listing shows code all the way down.
"""

import sys

LOAD = 0x0801
END = 0xFFEF  # last byte of the program
SUBS = 0xE000  # first subroutine
SUB_SIZE = 8


def launcher() -> bytes:
    # 10 SYS2061: next-line link $080B, line number 10, SYS token, "2061",
    # end of line; then the end flag (a zero link).
    return bytes([0x0B, 0x08, 0x0A, 0x00, 0x9E]) + b"2061" + bytes([0x00, 0x00, 0x00])


def subroutine(n: int) -> bytes:
    return bytes([
        0xA0, n & 0xFF,        # ldy #n
        0xB9, 0x00, 0x10,      # lda $1000,y
        0xF0, 0x00,            # beq +0 (to the rts)
        0x60,                  # rts
    ])


def block(n: int, target: int) -> bytes:
    return bytes([
        0xA9, n & 0xFF,                    # lda #n
        0x8D, 0x20, 0xD0,                  # sta $D020
        0x20, target & 0xFF, target >> 8,  # jsr subroutine
        0xF0, 0x02,                        # beq over the ldx
        0xA2, (n >> 8) & 0xFF,             # ldx #n/256
        0xE8,                              # inx
        0xD0, 0x01,                        # bne over the nop
        0xEA,                              # nop
    ])


def build() -> bytes:
    image = bytearray(launcher())
    assert LOAD + len(image) == 0x080D
    subs = (END + 1 - SUBS) // SUB_SIZE
    n = 0
    while LOAD + len(image) + 16 + 1 <= SUBS:
        image += block(n, SUBS + SUB_SIZE * (n % subs))
        n += 1
    image.append(0x60)  # rts: the end of the main trail
    # Fill up to the subroutines with NOPs behind the rts (never reached).
    image += bytes([0xEA]) * (SUBS - LOAD - len(image))
    for i in range(subs):
        image += subroutine(i)
    image += bytes([0x60]) * (END + 1 - LOAD - len(image))
    assert LOAD + len(image) == END + 1
    return bytes([LOAD & 0xFF, LOAD >> 8]) + bytes(image)


def main() -> int:
    if len(sys.argv) != 2:
        print("usage: make_big_program.py OUT.prg", file=sys.stderr)
        return 2
    with open(sys.argv[1], "wb") as f:
        f.write(build())
    return 0


if __name__ == "__main__":
    sys.exit(main())
