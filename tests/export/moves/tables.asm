; Tables of addresses: a word table and a split low/high table read into
; a pointer for a jmp (...), an RTS table of addresses - 1 pushed on the
; stack, and a table of pointers to records of a size.
        * = ORIGIN
        .word next, 10
        .byte $9e
        .text format("%d", start)
        .byte 0
next    .word 0
start   ldx #2
        lda words,x
        sta $fb
        lda words+1,x
        sta $fc
        jsr jump
        ldx #1
        lda lows,x
        sta $fb
        lda highs,x
        sta $fc
        jsr jump
        ldx #0
        lda rtshigh,x
        pha
        lda rtslow,x
        pha
        rts
jump    jmp ($fb)
one     inc $0400
        rts
two     inc $0401
        rts
three   inc $0402
        rts
words   .word one, two, three
lows    .byte <one, <two, <three
highs   .byte >one, >two, >three
rtslow  .byte <(one-1), <(two-1)
rtshigh .byte >(one-1), >(two-1)
records .word record, record+4, record+8
record  .fill 12, 0
