; ---------------------------------------------------------------------------
; jam.asm - executes a JAM opcode ($02), which halts the 6510
; ---------------------------------------------------------------------------
        .include "machine.inc"

        #launcher
start   #print title
stop    .byte $02               ; JAM
        rts                     ; never reached

        .include "routines.inc"

title   .text CLR, "JAM", RETURN, 0
