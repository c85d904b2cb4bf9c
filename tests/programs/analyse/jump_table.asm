; ---------------------------------------------------------------------------
; jump_table.asm - a jump table through JMP (vector)
;
; Three entries, each an indirect JMP through one word of `vectors`:
; call0 and call2 are called, call1 (between them) by no one.  The run
; reaches init and stop; play only through its word in the table (and
; call1 only as a gap between code).
; ---------------------------------------------------------------------------
        .include "launcher.inc"

start   jsr call0
        jsr call2
        rts

call0   jmp (vectors)
call1   jmp (vectors+2)
call2   jmp (vectors+4)

vectors .word init, play, stop

init    lda #0
        sta $d418
        rts
play    lda #15
        sta $d418
        rts
stop    lda #0
        sta $d404
        rts
