; ---------------------------------------------------------------------------
; sys_expression.asm - a launcher that computes its address from BASIC's start
;
; 10 SYSPEEK(43)+256*PEEK(44)+26: the code 26 bytes after the start of the
; BASIC program, right behind the line, wherever the program was loaded
; to (as the lines that packers write).  The code prints a line and
; returns to BASIC; a table of bytes it prints from follows it.
; ---------------------------------------------------------------------------
        * = $0801
        .word _next, 10         ; link to the next line, line number
        .byte $9e, $c2          ; SYS PEEK
        .text "(43)"
        .byte $aa               ; +
        .text "256"
        .byte $ac, $c2          ; * PEEK
        .text "(44)"
        .byte $aa               ; +
        .text "26"
        .byte 0
_next   .word 0                 ; end of the BASIC program
        .cerror * != $0801 + 26, "the code must lie 26 bytes after BASIC's start"

start   ldx #0
print   lda text,x
        beq done
        jsr $ffd2
        inx
        bne print
done    rts

text    .text "SYS FROM PEEK", 13, 0
