; ---------------------------------------------------------------------------
; brk_monitor.asm - a monitor entered through BRK, its commands dispatched
; through a table of words of address - 1 pushed for an RTS
;
; `start` puts `monitor` into the BRK vector $0316 through a computed low
; byte (no immediate pair) and executes BRK.  The monitor waits for a key,
; finds it among `keys` and pushes the word of `commands` for it; each
; command returns to the prompt.  The run presses Y (the third key of its
; schedule) but never R, X or W, whose commands only the table gives.
; ---------------------------------------------------------------------------
        .include "launcher.inc"

start   lda #<(monitor-$10)
        clc
        adc #$10
        sta $0316
        lda #>monitor
        sta $0317
        brk
        .byte 0

monitor cli
prompt  jsr $ffe4               ; GETIN
        beq prompt
        ldx #keysEnd-keys-1
-       cmp keys,x
        beq found
        dex
        bpl -
        bmi prompt
found   txa
        asl a
        tax
        lda commands+1,x
        pha
        lda commands,x
        pha
        rts                     ; on to the command: RTS adds 1

keys    .text "YRXW"
keysEnd
commands .word cmdY-1, cmdR-1, cmdX-1, cmdW-1

cmdY    lda #1
        sta $d020
        jmp prompt
cmdR    lda #2
        sta $d020
        jmp prompt
cmdX    lda #3
        sta $d021
        jmp prompt
cmdW    lda #4
        sta $d021
        jmp prompt
