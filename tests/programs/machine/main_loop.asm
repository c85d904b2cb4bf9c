; ---------------------------------------------------------------------------
; main_loop.asm - a JMP to itself as a main loop, interrupts on
;
; Installs a handler in $0314/$0315 that counts the KERNAL's timer
; interrupts (60 a second) and goes on to $EA31.  The main program waits
; in "jmp *" while the interrupts run.  At the 100th interrupt the handler
; writes "DONE" to screen row 2 and sets the I flag in the status that the
; interrupt pushed (at $0104,X after the KERNAL's pushes of A, X and Y), so
; that RTI returns to the loop with interrupts off: from then on the loop
; runs for ever and nothing can interrupt it.
; ---------------------------------------------------------------------------
        .include "machine.inc"

        #launcher
start   #print title
        sei
        lda #<onirq
        sta CINV
        lda #>onirq
        sta CINV+1
        lda #0
        sta ticks
        cli
main    jmp main                ; the main loop: only the interrupts work

onirq   inc ticks
        lda ticks
        cmp #100
        bne kernal
        ldx #3
done    lda donetext,x
        sta SCREEN+2*40,x
        dex
        bpl done
        tsx
        lda $0104,x             ; the status pushed by the interrupt
        ora #$04                ; I: no more interrupts after the RTI
        sta $0104,x
kernal  jmp IRQKERNAL

        .include "routines.inc"

title   .text CLR, "MAIN LOOP", RETURN, 0
        .enc "screen"
donetext .text "DONE"
        .enc "none"
ticks   .byte 0
