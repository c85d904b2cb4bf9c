; ---------------------------------------------------------------------------
; copied_code.asm - code copied to $C000 and run there
;
; `stored` holds a routine assembled for $C000 (and its text); the program
; copies it there and calls it.  The routine prints its text through
; CHROUT; it is position independent but for the address of its text.  In
; the file the routine's bytes are code (run at $C000) and its text is data.
; ---------------------------------------------------------------------------
        .include "launcher.inc"

start   ldx #storedlen-1
copy    lda stored,x
        sta $c000,x
        dex
        bpl copy
        jsr $c000
        rts

stored
        .logical $c000
relocated
        ldx #0
next    lda message,x
        beq done
        jsr $ffd2
        inx
        bne next
done    rts
message .text "COPIED", 13, 0
        .here
storedlen = * - stored
