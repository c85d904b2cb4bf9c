; ---------------------------------------------------------------------------
; brk_vector.asm - a BRK handler of its own through $0316
;
; Sets $0316/$0317 to its handler and executes BRK.  The KERNAL's IRQ entry
; ($FF48) pushes A, X and Y, sees the B flag in the pushed status and jumps
; through $0316.  The handler pulls Y, X, A, the status and the return
; address (the BRK's address + 2), so that the stack is again as it was
; before the BRK; puts the KERNAL's vector back, prints the BRK's address
; and whether the stack is right, and returns to BASIC.
; ---------------------------------------------------------------------------
        .include "machine.inc"

        #launcher
start   #print title
        lda CBINV
        sta oldbrk
        lda CBINV+1
        sta oldbrk+1
        lda #<onbrk
        sta CBINV
        lda #>onbrk
        sta CBINV+1
        tsx
        stx stack
stop    brk
        .byte 0                 ; BRK's second byte
        rts                     ; never reached

onbrk   pla                     ; Y
        pla                     ; X
        pla                     ; A
        pla                     ; the status, B set
        sta status
        pla
        sta retaddr
        pla
        sta retaddr+1
        lda oldbrk
        sta CBINV
        lda oldbrk+1
        sta CBINV+1
        cli                     ; BRK set I; BASIC wants it clear
        #print attext
        lda retaddr             ; the BRK's own retaddr is 2 less
        sec
        sbc #2
        pha
        lda retaddr+1
        sbc #0
        tax
        pla
        jsr puthex16
        lda status
        and #$10
        beq nobflag
        #print btext
nobflag tsx
        cpx stack
        bne badstack
        #print stackok
        rts                     ; the return to BASIC that SYS left
badstack
        #print stackbad
        rts

        .include "routines.inc"

title   .text CLR, "BRK VECTOR", RETURN, 0
attext  .text "BRK AT ", 0
btext   .text " B SET", 0
stackok .text RETURN, "STACK OK", RETURN, 0
stackbad .text RETURN, "STACK BAD", RETURN, 0

oldbrk  .word 0
retaddr .word 0
status  .byte 0
stack   .byte 0
