; A routine that the program copies to $C000 and runs there: its jumps,
; calls, branches and data reads go to its run addresses, the copy loop
; reads it where it stands in the program.
        * = ORIGIN
        .word next, 10
        .byte $9e
        .text format("%d", start)
        .byte 0
next    .word 0
start   ldx #routine_end-routine-1
copy    lda routine,x
        sta $c000,x
        dex
        bpl copy
        jsr $c000
        rts
routine
        .logical $c000
        ldx #0
print   lda message,x
        beq done
        sta $0400,x
        inx
        bne print
done    jsr border
        jmp finish
border  lda #1
        sta $d020
        rts
finish  inc $02a7
        rts
message .byte 8, 9, 0
        .here
routine_end
