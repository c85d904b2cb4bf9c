; ---------------------------------------------------------------------------
; loop_branch.asm - ends in a branch to itself with interrupts off
; ---------------------------------------------------------------------------
        .include "machine.inc"

        #launcher
start   #print title
        sei
        ldx #1                  ; Z clear: the branch is always taken
stop    bne stop

        .include "routines.inc"

title   .text CLR, "LOOP BRANCH", RETURN, 0
