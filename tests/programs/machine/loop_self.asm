; ---------------------------------------------------------------------------
; loop_self.asm - ends in a JMP to itself with interrupts off
; ---------------------------------------------------------------------------
        .include "machine.inc"

        #launcher
start   #print title
        sei
stop    jmp stop                ; nothing can interrupt it: it loops for ever

        .include "routines.inc"

title   .text CLR, "LOOP SELF", RETURN, 0
