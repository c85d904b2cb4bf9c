; ---------------------------------------------------------------------------
; cia_irq.asm - a timer interrupt of its own through $0314
;
; Installs a handler in $0314/$0315 and gives CIA 1 timer A the latch 9851
; (an underflow every 9852 cycles: 100 a second on a PAL C64).  The handler
; acknowledges CIA 1 by reading $DC0D, counts a tick and leaves through
; $EA81 (registers back, RTI) without the KERNAL's jiffy clock and keyboard.
; While it waits for 100 ticks the main program counts frames (bit 8 of the
; raster falling): 100 ticks are 985,200 cycles, 50.12 frames, so it must
; see 49 to 51 of them.  Then it puts the KERNAL's vector and latch ($4025)
; back, and runs CIA 2 timer A once (one-shot, latch 1000, no NMI): after
; the underflow the timer has stopped and holds its latch again.  It prints
; the results and returns to BASIC.
; ---------------------------------------------------------------------------
        .include "machine.inc"

        #launcher
start   #print title
        sei
        lda CINV
        sta oldirq
        lda CINV+1
        sta oldirq+1
        lda #<tick
        sta CINV
        lda #>tick
        sta CINV+1
        lda #<9851
        sta CIA1+4
        lda #>9851
        sta CIA1+5
        lda CIA1+$0e
        and #$80                ; keep the time of day's 50 Hz bit
        ora #$11                ; start, continuous, load the latch now
        sta CIA1+$0e
        lda #$81
        sta CIA1+$0d            ; timer A interrupts on
        lda CIA1+$0d            ; drop one that is pending
        lda #0
        sta ticks
        sta frames
        lda VIC+$11
        and #$80
        sta last
        cli

count   lda ticks
        cmp #100
        bcs counted
        lda VIC+$11
        and #$80
        cmp last
        sta last
        bcs count               ; bit 8 did not fall
        inc frames
        jmp count

counted sei
        lda oldirq
        sta CINV
        lda oldirq+1
        sta CINV+1
        lda #$25                ; the KERNAL's PAL latch, $4025
        sta CIA1+4
        lda #$40
        sta CIA1+5
        lda CIA1+$0e
        and #$80
        ora #$11
        sta CIA1+$0e
        cli

        lda #$7f
        sta CIA2+$0d            ; no NMI from CIA 2
        lda CIA2+$0d
        lda #<1000
        sta CIA2+4
        lda #>1000
        sta CIA2+5
        lda #$19                ; start, one-shot, load the latch now
        sta CIA2+$0e
wait    lda CIA2+$0d
        and #$01
        beq wait                ; timer A has not run out yet
        lda CIA2+$0e
        sta control
        lda CIA2+4
        sta counter
        lda CIA2+5
        sta counter+1

        #print tickstext
        lda ticks
        ldx #0
        jsr putdec
        lda frames
        cmp #49
        bcc badframes
        cmp #52
        bcs badframes
        #print framesok
        jmp oneshot
badframes
        #print framesbad
        lda frames
        ldx #0
        jsr putdec
oneshot #print oneshottext
        lda counter
        ldx counter+1
        jsr putdec
        lda control
        and #$01
        bne running
        #print stoppedtext
        rts
running #print runningtext
        rts

; Timer A of CIA 1 ran out: acknowledge it and count.
tick    lda CIA1+$0d
        inc ticks
        jmp IRQRETURN

        .include "routines.inc"

title   .text CLR, "CIA TIMER IRQ", RETURN, 0
tickstext .text "TICKS ", 0
framesok .text RETURN, "FRAMES OK", 0
framesbad .text RETURN, "FRAMES BAD ", 0
oneshottext .text RETURN, "ONE SHOT ", 0
stoppedtext .text " STOPPED", RETURN, 0
runningtext .text " RUNNING", RETURN, 0

oldirq  .word 0
ticks   .byte 0
frames  .byte 0
last    .byte 0
control .byte 0
counter .word 0
