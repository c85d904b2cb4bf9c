; Immediate pairs: handed to a routine in A/X and A/Y, stored far apart to
; a zero-page pointer, into an instruction's operand (self-modified code),
; pushed for an RTS; beside them a 16-bit counter's start, a loop count
; and a compared value that equal addresses of the program and stay numbers.
        * = ORIGIN
        .word next, 10
        .byte $9e
        .text format("%d", start)
        .byte 0
next    .word 0
start   lda #<message
        ldx #>message
        jsr print
        ldy #>message
        lda #<message
        jsr printay
        lda #<second
        sta $fb
        ldy #0
        ldx #2
        lda #>second
        sta $fc
        lda ($fb),y
        sta $0401
        lda #<message
        sta copy+1
        lda #>message
        sta copy+2
copy    lda $ffff
        sta $0402
        lda #$20                ; a counter's start, $0820: a number
        sta count
        lda #$08
        sta count+1
        ldx #$10                ; a loop count, $0810 in X/A: numbers
        lda #$08
        cmp #$09
        lda #>(finish-1)
        pha
        lda #<(finish-1)
        pha
        rts
finish  rts
print   sta $fd
        stx $fe
        ldy #0
        lda ($fd),y
        sta $0400
        rts
printay sta $fd
        sty $fe
        rts
message .text "HELLO", 0
second  .text "WORLD", 0
count   .word 0
