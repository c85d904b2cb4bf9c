; ---------------------------------------------------------------------------
; pair_irq.asm - an IRQ handler installed at run time through $0314/$0315
;
; lda #<onirq / sta $0314 / lda #>onirq / sta $0315; the handler counts
; the KERNAL's timer interrupts and goes on to $EA31.  After ten of them
; the KERNAL's $EA31 goes back in (a pair too, but of a ROM address) and
; the program returns to BASIC.
; ---------------------------------------------------------------------------
        .include "launcher.inc"

start   sei
        lda #<onirq
        sta $0314
        lda #>onirq
        sta $0315
        cli
wait    lda count
        cmp #10
        bcc wait
        sei
        lda #<$ea31
        sta $0314
        lda #>$ea31
        sta $0315
        cli
        rts

onirq   inc count
        jmp $ea31

count   .byte 0
