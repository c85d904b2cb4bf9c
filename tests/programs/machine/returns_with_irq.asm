; ---------------------------------------------------------------------------
; returns_with_irq.asm - returns to BASIC and leaves its raster interrupt on
;
; Installs a handler in $0314/$0315 and a raster interrupt on line 250,
; keeps the KERNAL's timer interrupt, and returns to BASIC at once.  The
; handler looks at $D019: the raster interrupt is acknowledged and puts
; one "*" (screen code $2A) on screen row 5, up to 40 of them, then leaves
; through $EA81; any other interrupt (the KERNAL's timer) goes on to $EA31.
; After a second of BASIC waiting for input, 50 frames, row 5 is full.
; ---------------------------------------------------------------------------
        .include "machine.inc"

        #launcher
start   #print title
        sei
        lda #<onirq
        sta CINV
        lda #>onirq
        sta CINV+1
        lda #250
        sta VIC+$12
        lda VIC+$11
        and #$7f
        sta VIC+$11             ; compare line 250: bit 8 clear
        lda #$01
        sta VIC+$19             ; drop one that is pending
        sta VIC+$1a             ; raster interrupt on
        lda #0
        sta stars
        cli
        rts                     ; the handler stays in $0314

onirq   lda VIC+$19
        and #$01
        beq kernal              ; not the raster: the KERNAL's timer
        sta VIC+$19             ; acknowledge the raster interrupt
        ldx stars
        cpx #40
        bcs full
        lda #$2a                ; "*"
        sta SCREEN+5*40,x
        inc stars
full    jmp IRQRETURN
kernal  jmp IRQKERNAL

        .include "routines.inc"

title   .text CLR, "IRQ LEFT RUNNING", RETURN, 0
stars   .byte 0
