; Absolute operands into the program, into a data row, past its end and
; through a vector; a label inside a row; constants that stay numbers.
        * = ORIGIN
        .word next, 10
        .byte $9e
        .text format("%d", start)
        .byte 0
next    .word 0
start   ldx #0
loop    lda table+3,x           ; a row's label plus an offset
        sta buffer,x            ; memory past the end
        sta $0400,x             ; the screen stays
        inx
        cpx #4
        bne loop
        lda #$08                ; a colour
        sta $d020
        inc counter
        lda counter
        sta buffer+$20
        jsr sub
        jmp (vector)
sub     ldy #3
        sty counter
        rts
done    lda $a000               ; ROM stays
        rts
vector  .word done
table   .byte 1, 2, 3, 4, 5, 6, 7, 8
counter .byte 0
end_of_program
buffer = end_of_program + $10
