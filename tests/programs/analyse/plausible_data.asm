; ---------------------------------------------------------------------------
; plausible_data.asm - data that decodes as documented instructions
;
; `colours` (read with LDA colours,X into colour RAM) decodes as
; ASL $0E06 / ORA $0D05 / ORA ($0A,X): no BRK, no undocumented opcode, but
; no RTS, RTI or JMP at its end.  `tune` (pairs of a frequency high byte
; and a duration, read with LDA tune,X and LDA tune+1,X) decodes as
; LDY #$20 / LDY #$18 / LDY #$10 / INY / RTS: it passes every test a gap
; between code has to pass.  Both lie between code, are read and never
; executed, and must stay data.
; ---------------------------------------------------------------------------
        .include "launcher.inc"

start   ldx #0
fill    lda colours,x
        sta $d800,x
        inx
        cpx #8
        bne fill
        jsr play
        jsr silence
        rts

colours .byte $0e, $06, $0e, $0d, $05, $0d, $01, $0a

play    ldx #0
note    lda tune,x
        sta $d401               ; voice 1 frequency, high byte
        lda tune+1,x
        sta duration
        inx
        inx
        cpx #8
        bne note
        rts

tune    .byte $a0, $20, $a0, $18, $a0, $10, $c8, $60

silence lda #0
        sta $d418
        rts

duration .byte 0
