; ---------------------------------------------------------------------------
; rle_unpack.asm - run-length unpacker, run from the stack page
;
; Assembled by pack.py (see unpack_loader.asm for the symbols it gives).
; The stream is a row of runs, each opened by one control byte C:
;   C = $00        the end
;   C = $01..$7F   C literal bytes follow
;   C = $80..$FF   one byte follows, written (C and $7F) + 2 times (2..129)
; The unpacker sits at $0100 and stays below $0180; the stack pointer
; BASIC's SYS leaves is far above it, and nothing here pushes.
; ---------------------------------------------------------------------------
TAG     = "R"
BODY    = $0100
TOP     = $fffa                 ; just below the CPU's vectors

        .include "unpack_loader.asm"

body_image
        .logical BODY
        .include "unpack_pieces.asm"
special and #$7f                ; a repeat
        tax
        inx
        inx                     ; X = count, 2..129
        lda (src),y             ; the byte to repeat
        inc src
        bne fill
        inc src+1
fill    sta (dst),y
        iny
        dex
        bne fill
        beq advance             ; always: X is 0
        .here
body_len = * - body_image
        .cerror BODY + body_len > $0180, "the unpacker reaches into the stack"

stream                          ; pack.py appends STREAM_LEN bytes here
stream_end = stream + STREAM_LEN
