; ---------------------------------------------------------------------------
; lz77_unpack.asm - LZ77-style unpacker, run from $C000
;
; Assembled by pack.py (see unpack_loader.asm for the symbols it gives).
; The stream is a row of pieces, each opened by one control byte C:
;   C = $00        the end
;   C = $01..$7F   C literal bytes follow
;   C = $80..$FF   a copy: a little-endian word D (1..$FFFF) follows, and
;                  (C and $7F) + 3 bytes (3..130) are copied one by one from
;                  D bytes back in the program written so far, so a copy may
;                  overlap the bytes it writes (D = 1 repeats one byte)
; ---------------------------------------------------------------------------
TAG     = "L"
BODY    = $c000
TOP     = $fffa                 ; just below the CPU's vectors

from    = $f9                   ; where a copy reads (RS-232 pointer, unused)

        .include "unpack_loader.asm"

body_image
        .logical BODY
        .include "unpack_pieces.asm"
special and #$7f                ; a copy
        clc
        adc #3
        tax                     ; X = count, 3..130
        lda dst                 ; from = dst - D
        sec
        sbc (src),y
        sta from
        iny
        lda dst+1
        sbc (src),y
        sta from+1
        lda src                 ; the stream past D
        clc
        adc #2
        sta src
        bcc +
        inc src+1
+       ldy #0
copy    lda (from),y
        sta (dst),y
        iny
        dex
        bne copy
        beq advance             ; always: X is 0
        .here
body_len = * - body_image
        .cerror body_len > 255, "the unpacker is too long for its copy loop"

stream                          ; pack.py appends STREAM_LEN bytes here
stream_end = stream + STREAM_LEN
