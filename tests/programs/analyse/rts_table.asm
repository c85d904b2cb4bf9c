; ---------------------------------------------------------------------------
; rts_table.asm - the RTS trick: entry - 1 pushed, then RTS
;
; `dispatch` pushes the high byte and then the low byte of entry X - 1
; from the split tables `hi` and `lo` and "returns" into it; the entry's
; own RTS returns to dispatch's caller.  The run calls entries 0 and 2;
; op1 and op3 are reached from the tables alone.
; ---------------------------------------------------------------------------
        .include "launcher.inc"

start   ldx #0
        jsr dispatch
        ldx #2
        jsr dispatch
        rts
dispatch
        lda hi,x
        pha
        lda lo,x
        pha
        rts                     ; on to the entry: RTS adds 1

lo      .byte <(op0-1), <(op1-1), <(op2-1), <(op3-1)
hi      .byte >(op0-1), >(op1-1), >(op2-1), >(op3-1)

op0     lda #0
        sta $d020
        rts
op1     lda #1
        sta $d020
        rts
op2     lda #2
        sta $d021
        rts
op3     lda #3
        sta $d021
        rts
