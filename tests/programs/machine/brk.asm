; ---------------------------------------------------------------------------
; brk.asm - executes BRK with the KERNAL's BRK vector ($0316 = $FE66)
; ---------------------------------------------------------------------------
        .include "machine.inc"

        #launcher
start   #print title
stop    brk
        .byte 0                 ; BRK's second byte, skipped by RTI
        rts                     ; never reached

        .include "routines.inc"

title   .text CLR, "BRK", RETURN, 0
