; ---------------------------------------------------------------------------
; wait_fire.asm - waits for the fire button of joystick port 2
;
; Reads $DC00 (bit 4 low while fire is held on port 2) with interrupts on,
; three times: waits for the press, prints the count, waits for the
; release.  Then prints "FIRE DONE" and returns to BASIC.
; ---------------------------------------------------------------------------
        .include "machine.inc"

        #launcher
start   #print prompt
        lda #0
        sta presses
press   lda CIA1
        and #$10
        bne press               ; not pressed
        inc presses
        lda presses
        ora #"0"
        jsr CHROUT
        lda #" "
        jsr CHROUT
release lda CIA1
        and #$10
        beq release             ; still held
        lda presses
        cmp #3
        bne press
        #print done
        rts

        .include "routines.inc"

prompt  .text CLR, "FIRE ON PORT 2", RETURN, 0
done    .text RETURN, "FIRE DONE", RETURN, 0
presses .byte 0
