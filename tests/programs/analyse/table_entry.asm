; ---------------------------------------------------------------------------
; table_entry.asm - a table entry whose code goes on through a pointer it
; computes
;
; `start` runs command 0 through the split tables `lo` and `hi` and `jmp
; (vector)`.  Command 1, which the run never runs, jumps to `deep` through a
; pointer it computes: the tables give `cmd1`, only running it gives `deep`.
; ---------------------------------------------------------------------------
        .include "launcher.inc"

vector  = $fb

start   ldx #0
        lda lo,x
        sta vector
        lda hi,x
        sta vector+1
        jmp (vector)

lo      .byte <cmd0, <cmd1
hi      .byte >cmd0, >cmd1

cmd0    lda #0
        sta $d020
        rts
cmd1    lda #<(deep-$30)
        clc
        adc #$30
        sta vector
        lda #>deep
        sta vector+1
        jmp (vector)

        .byte $00, $ff

deep    lda #7
        sta $d021
        rts
