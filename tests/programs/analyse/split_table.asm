; ---------------------------------------------------------------------------
; split_table.asm - split low/high tables read with the same index
;
; `dispatch` takes entry X of the low-byte table `lo` and the high-byte
; table `hi` into `vector` and jumps through it.  The run calls entries 0
; and 1; act2 and act3 are reached from the tables alone.
; ---------------------------------------------------------------------------
        .include "launcher.inc"

start   ldx #0
        jsr dispatch
        ldx #1
        jsr dispatch
        rts
dispatch
        lda lo,x
        sta vector
        lda hi,x
        sta vector+1
        jmp (vector)

lo      .byte <act0, <act1, <act2, <act3
hi      .byte >act0, >act1, >act2, >act3

act0    inc $d020
        rts
act1    dec $d020
        rts
act2    inc $d021
        rts
act3    dec $d021
        rts

vector  .word 0
