; ---------------------------------------------------------------------------
; word_table.asm - a handler table of address words, read with an index
;
; The main loop takes command numbers from `commands`, doubles each into an
; index into `handlers` (four .word entries), copies the word into
; `vector` and calls it through JMP (vector).  The run calls only commands
; 0 and 2: cmd_back and cmd_clear are reached from the table alone.
; ---------------------------------------------------------------------------
        .include "launcher.inc"

start   ldx #0
next    lda commands,x
        bmi done                ; $FF ends the list
        stx index
        asl a
        tay
        lda handlers,y
        sta vector
        lda handlers+1,y
        sta vector+1
        jsr dispatch
        ldx index
        inx
        jmp next
done    rts
dispatch
        jmp (vector)            ; the trace cannot follow it

handlers .word cmd_border, cmd_back, cmd_text, cmd_clear
commands .byte 0, 2, $ff

cmd_border
        inc $d020
        rts
cmd_back
        inc $d021
        rts
cmd_text
        lda #1
        sta $0286
        rts
cmd_clear
        lda #$93
        jsr $ffd2
        rts

index   .byte 0
vector  .word 0
