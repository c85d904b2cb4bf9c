; ---------------------------------------------------------------------------
; pair_ax.asm - function pointers handed over in A (low) and X (high)
;
; `setirq` stores A/X into $0314/$0315; `callax` (as cc65's) stores them
; into the operand of the JMP that follows it and so calls the routine.
; The run installs onirq for three timer interrupts and puts the KERNAL's
; $EA31 back, and calls hello; `never` is handed over only when `flag` is
; nonzero, which it never is, so only its pair finds it.
; ---------------------------------------------------------------------------
        .include "launcher.inc"

start   lda #<onirq
        ldx #>onirq
        jsr setirq
wait    lda count
        cmp #3
        bcc wait
        lda #<$ea31
        ldx #>$ea31
        jsr setirq
        lda #<hello
        ldx #>hello
        jsr callax
        lda flag
        beq done
        lda #<never
        ldx #>never
        jsr callax
done    rts

setirq  sei
        sta $0314
        stx $0315
        cli
        rts

callax  sta jmpvec+1
        stx jmpvec+2
jmpvec  jmp $0000               ; the operand is set by callax

onirq   inc count
        jmp $ea31

hello   lda #"H"
        jsr $ffd2
        rts

never   inc $d020
        rts

flag    .byte 0
count   .byte 0
