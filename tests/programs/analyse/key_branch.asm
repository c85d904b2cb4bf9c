; ---------------------------------------------------------------------------
; key_branch.asm - a start that branches on a key held
;
; `start` asks GETIN for a key waiting and then looks at the key held now
; ($CB); only with Space both times does it go on to `play`, which jumps
; to `main` through a pointer it computes.  The run's first key comes a
; second after the start: without it the program returns to BASIC.
; ---------------------------------------------------------------------------
        .include "launcher.inc"

ptr     = $fb

start   jsr $ffe4               ; GETIN
        cmp #' '
        bne out
        lda $cb                 ; the key held: Space is $3C
        cmp #$3c
        beq play
out     rts
play    lda #<(main-$40)
        clc
        adc #$40
        sta ptr
        lda #>main
        sta ptr+1
        jmp (ptr)

        .byte $00, $ff

main    lda #0
        sta $d021
        ldy #3
-       sty $d020
        dey
        bpl -
        rts
