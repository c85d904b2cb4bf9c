; ---------------------------------------------------------------------------
; raster_irq.asm - a raster interrupt through $0314
;
; Switches CIA 1's interrupts off, sets the raster compare to line 128 and
; enables the raster interrupt ($D01A bit 0).  The handler acknowledges it
; in $D019, checks that it came on the line it asked for (or the next one,
; as the interrupt takes some cycles to reach it), then asks for line 300
; (bit 8 of the compare in $D011) and next time for 128 again, and leaves
; through $EA81.  After 100 interrupts (50 frames) the main program puts
; the KERNAL's IRQ back (vector, raster interrupt off, CIA 1 timer A on),
; prints the count and whether every line was right, and returns to BASIC.
; ---------------------------------------------------------------------------
        .include "machine.inc"

        #launcher
start   #print title
        sei
        lda #$7f
        sta CIA1+$0d            ; no interrupts from CIA 1
        lda CIA1+$0d            ; drop one that is pending
        lda CINV
        sta oldirq
        lda CINV+1
        sta oldirq+1
        lda #<onraster
        sta CINV
        lda #>onraster
        sta CINV+1
        lda #0
        sta count
        sta bad
        sta target
        lda #128
        sta VIC+$12
        lda VIC+$11
        and #$7f
        sta VIC+$11             ; compare line 128: bit 8 clear
        lda #$01
        sta VIC+$1a             ; raster interrupt on
        sta VIC+$19             ; drop one that is pending
        cli

wait    lda count
        cmp #100
        bcc wait

        sei
        lda #0
        sta VIC+$1a
        lda #$01
        sta VIC+$19
        lda oldirq
        sta CINV
        lda oldirq+1
        sta CINV+1
        lda #$81
        sta CIA1+$0d            ; the KERNAL's timer interrupt on again
        cli

        #print counttext
        lda count
        ldx #0
        jsr putdec
        lda bad
        bne badlines
        #print linesok
        rts
badlines
        #print linesbad
        lda bad
        ldx #0
        jsr putdec
        lda #RETURN
        jsr CHROUT
        rts

; The raster reached the compare line.
onraster
        lda VIC+$12             ; the line now, low 8 bits
        ldx VIC+$11             ; and bit 8
        ldy #$01
        sty VIC+$19             ; acknowledge the raster interrupt
        ldy target              ; 0: asked for 128, 1: asked for 300
        sec
        sbc lineslo,y           ; lines after the one asked for
        cmp #2
        bcs wrong
        txa
        and #$80
        cmp lineshi,y
        beq right
wrong   inc bad
right   tya
        eor #1                  ; the other line next time
        sta target
        tay
        lda lineslo,y
        sta VIC+$12
        lda VIC+$11
        and #$7f
        ora lineshi,y
        sta VIC+$11
        inc count
        jmp IRQRETURN

        .include "routines.inc"

lineslo .byte <128, <300
lineshi .byte $00, $80

title   .text CLR, "RASTER IRQ", RETURN, 0
counttext .text "INTERRUPTS ", 0
linesok .text RETURN, "LINES OK", RETURN, 0
linesbad .text RETURN, "LINES BAD ", 0

oldirq  .word 0
count   .byte 0
bad     .byte 0
target  .byte 0
