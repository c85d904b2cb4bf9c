; ---------------------------------------------------------------------------
; wait_key.asm - waits for the key Y through the KERNAL's GETIN
;
; Prints a prompt, then calls GETIN until a key comes, prints its PETSCII
; code in hex and a space, and goes on until the key was Y; then prints
; "GOT Y" and returns to BASIC.  The keys come from the keyboard buffer,
; filled by the KERNAL's keyboard scan in the timer interrupt.
; ---------------------------------------------------------------------------
        .include "machine.inc"

        #launcher
start   #print prompt
poll    jsr GETIN
        beq poll                ; no key yet
        sta key
        jsr puthex
        lda #" "
        jsr CHROUT
        lda key
        cmp #"Y"
        bne poll
        #print got
        rts

        .include "routines.inc"

prompt  .text CLR, "PRESS Y", RETURN, 0
got     .text RETURN, "GOT Y", RETURN, 0
key     .byte 0
