; ---------------------------------------------------------------------------
; irq_counts.asm - a handler that counts interrupts and then starts the program
;
; The start installs a handler in $0314/$0315 and returns to BASIC.  The
; handler counts the KERNAL's timer interrupts (60 a second) and goes on to
; $EA31; at the 64th, more than a second after the return, it puts $EA31
; back, resets the stack and jumps to the main part through a vector whose
; low byte it computes from the count, so that only the run finds it.  The
; main part prints a line and enters BASIC's READY.
; ---------------------------------------------------------------------------
        .include "launcher.inc"

start   sei
        lda #<onirq
        sta $0314
        lda #>onirq
        sta $0315
        cli
        rts

onirq   inc count
        lda count
        cmp #64
        bcs begin
        jmp $ea31
begin   lda #<$ea31
        sta $0314
        lda #>$ea31
        sta $0315
        lda $dc0d               ; this interrupt acknowledged
        ldx #$ff
        txs
        lda count
        clc
        adc #<main - 64         ; 64 + (main - 64): main's low byte
        sta vector
        lda #>main
        sta vector+1
        cli
        jmp (vector)

count   .byte 0
vector  .word 0
        .fill $0900 - *, 0      ; main's low byte is 64 and more
        .fill 64, $ff

main    ldx #0
print   lda text,x
        beq done
        jsr $ffd2
        inx
        bne print
done    jmp $a474

text    .text "MAIN PART", 13, 0
