; ---------------------------------------------------------------------------
; pair_hwvec.asm - handlers in the hardware vectors at $FFFA and $FFFE
;
; With the KERNAL banked out ($01 = $35) the 6510 takes its vectors from
; the RAM at $FFFA-$FFFF.  The program stores its NMI handler (a pair in Y)
; and its IRQ handler (A and X) there, runs a raster interrupt on line 100
; for five frames (the IRQ handler is entered straight from $FFFE and ends
; in RTI), then switches it off, banks the KERNAL in and returns to BASIC.
; The NMI handler never runs: only its pair finds it.
; ---------------------------------------------------------------------------
        .include "launcher.inc"

start   sei
        lda #$7f
        sta $dc0d               ; no interrupts from CIA 1
        lda $dc0d
        lda #$35
        sta $01                 ; KERNAL out: the vectors are RAM
        ldy #<onnmi
        sty $fffa
        ldy #>onnmi
        sty $fffb
        lda #<onirq
        ldx #>onirq
        sta $fffe
        stx $ffff
        lda #100
        sta $d012
        lda $d011
        and #$7f
        sta $d011
        lda #$01
        sta $d019
        sta $d01a               ; raster interrupt on
        cli
wait    lda count
        cmp #5
        bcc wait
        sei
        lda #0
        sta $d01a
        lda #$01
        sta $d019
        lda #$37
        sta $01                 ; KERNAL in again
        lda #$81
        sta $dc0d               ; the KERNAL's timer interrupt on
        cli
        rts

onirq   pha
        lda #$01
        sta $d019               ; acknowledge the raster interrupt
        inc count
        pla
        rti

onnmi   inc $d020
        rti

count   .byte 0
