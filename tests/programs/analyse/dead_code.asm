; ---------------------------------------------------------------------------
; dead_code.asm - code that no one calls, between code
;
; `unused` (an alternate entry point ending in RTS) lies between used1 and
; used2; `entries`, three JMPs as a player's entry table, lies between
; used3 and used4 and leads to unused2 after them.  Neither is called by
; the program or run.  `table` (with a 0 byte, a BRK if decoded) lies
; between used2 and used3 and stays data.
; ---------------------------------------------------------------------------
        .include "launcher.inc"

start   jsr used1
        jsr used2
        jsr used3
        jsr used4
        rts

used1   inc $d020
        rts
unused  lda #1                  ; nobody calls it
        sta $d021
        rts
used2   inc $d021
        rts
table   .byte $00, $ff, $10, $20
used3   dec $d020
        dec $d021
        rts
entries jmp used1               ; nobody uses this table
        jmp used2
        jmp unused2
used4   lda #14
        sta $d020
        rts
unused2 lda #6
        sta $d021
        rts
