; ---------------------------------------------------------------------------
; raster_branch.asm - a start that branches on the raster line
;
; `start` reads $D012 twice; only in the lower half of the screen does it go
; on to `late`, which jumps to `main` through a pointer it computes (no
; immediate pair, no table: nothing the bytes show).  A run that begins
; with the raster near the top returns to BASIC at once.
; ---------------------------------------------------------------------------
        .include "launcher.inc"

ptr     = $fb

start   lda $d012
        cmp #$80
        bcs +
        rts
+       lda $d012               ; still low: the raster did not wrap
        cmp #$80
        bcs late
        rts
late    lda #<(main-$21)
        clc
        adc #$21
        sta ptr
        lda #>main
        sta ptr+1
        jmp (ptr)

        .byte $00, $ff          ; between the pieces

main    lda #5
        sta $d020
        jsr show
        rts
show    ldx #0
-       lda text,x
        beq +
        sta $0400,x
        inx
        bne -
+       rts
text    .byte 18, 1, 19, 20, 5, 18, 0      ; "raster" in screen codes
