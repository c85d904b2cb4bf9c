; ---------------------------------------------------------------------------
; pair_jmp.asm - pairs stored into the operand of a JMP and of a JSR
;
; As cc65's jmpvec: a "jmp $0000" whose operand is set before a JSR to it,
; and a "jsr $ffff" whose operand is set just before it runs.  The run
; reaches first and second; third is set up only when `flag` is nonzero,
; which it never is, so only its pair finds it.
; ---------------------------------------------------------------------------
        .include "launcher.inc"

start   lda #<first
        sta jmpvec+1
        lda #>first
        sta jmpvec+2
        jsr jmpvec
        lda #<second
        sta call+1
        lda #>second
        sta call+2
call    jsr $ffff               ; the operand is second's by now
        lda flag
        beq done
        lda #<third
        sta jmpvec+1
        lda #>third
        sta jmpvec+2
        jsr jmpvec
done    rts

jmpvec  jmp $0000               ; the operand is set at run time

first   inc $d020
        rts
second  inc $d021
        rts
third   dec $d020
        rts

flag    .byte 0
