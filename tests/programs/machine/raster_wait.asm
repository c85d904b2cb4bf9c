; ---------------------------------------------------------------------------
; raster_wait.asm - waits for raster lines of the VIC-II, interrupts off
;
; 1. Fifty frames: waits for line 311 (bit 8 of the raster in $D011 set,
;    $D012 = $37), then for line 0, fifty times.
; 2. The last line: samples the raster for over two frames and keeps the
;    highest line seen: 311 on a PAL C64 (312 lines, 0 to 311).
; 3. Ten lines on: waits for the start of line 100 and of line 250, waits
;    about 655 cycles (ten lines of 63 cycles and a few more) and reads the
;    line again: 110 and 260 (the second one with bit 8 set).
; Then it prints what it found and returns to BASIC.
; ---------------------------------------------------------------------------
        .include "machine.inc"

hi      = $02                   ; bit 8 of the raster as first read

        #launcher
start   #print title
        sei

        lda #0
        sta frames
frame   lda #$37
        ldx #$80
        jsr waitline            ; line 311, the last of a PAL frame
        lda #0
        tax
        jsr waitline            ; line 0: the next frame has begun
        inc frames
        lda frames
        cmp #50
        bne frame

        lda #0                  ; highest line seen, as $D012 and bit 8
        sta maxlo
        sta maxhi
        sta ptr
        lda #4                  ; 1024 samples of about 50 cycles each
        sta ptr+1
sample  lda VIC+$11
        and #$80
        sta hi
        ldy VIC+$12
        lda VIC+$11
        and #$80
        cmp hi
        bne sample              ; the line passed 255 or 311 between the reads
        cmp maxhi
        bcc next
        bne take
        cpy maxlo
        bcc next
take    sta maxhi
        sty maxlo
next    dec ptr
        bne sample
        dec ptr+1
        bne sample

        lda #100
        ldx #0
        jsr waitline
        jsr delay
        jsr readline
        sta line100
        stx line100+1
        lda #250
        ldx #0
        jsr waitline
        jsr delay
        jsr readline
        sta line250
        stx line250+1
        cli

        #print frametext
        lda frames
        ldx #0
        jsr putdec
        #print lasttext
        lda maxhi
        asl a                   ; bit 8 into the carry
        lda #0
        rol a
        tax
        lda maxlo
        jsr putdec
        #print on100text
        lda line100
        ldx line100+1
        jsr putdec
        #print on250text
        lda line250
        ldx line250+1
        jsr putdec
        lda #RETURN
        jsr CHROUT
        rts

; Wait until the raster reaches line A + (X = $80: 256).  Returns 22
; cycles after the read of $D012 that saw the line (at most 11 cycles into
; it).
waitline
        sta want
        stx wanthi
_wait   lda VIC+$12
        cmp want
        bne _wait
        lda VIC+$11
        and #$80
        cmp wanthi
        bne _wait
        rts

; 612 cycles with its JSR left out and its RTS counted: with waitline's
; return and readline's reads the raster is sampled 655 cycles after the
; line was seen.
delay   ldx #121
_loop   dex
        bne _loop
        rts

; The raster line in A (low) and X (bit 8), $D012 read 13 cycles after the
; JSR.
readline
        lda VIC+$11
        and #$80
        sta hi
        ldy VIC+$12
        lda VIC+$11
        and #$80
        cmp hi
        bne readline
        asl a
        lda #0
        rol a
        tax
        tya
        rts

        .include "routines.inc"

title   .text CLR, "RASTER WAIT", RETURN, 0
frametext .text "FRAMES ", 0
lasttext .text RETURN, "LAST LINE ", 0
on100text .text RETURN, "LINE 100, 10 LINES ON: ", 0
on250text .text RETURN, "LINE 250, 10 LINES ON: ", 0

frames  .byte 0
maxlo   .byte 0
maxhi   .byte 0
want    .byte 0
wanthi  .byte 0
line100 .word 0
line250 .word 0
