; ---------------------------------------------------------------------------
; chrout_text.asm - printing through the KERNAL's CHROUT
;
; Prints a line, clears the screen with the KERNAL's routine at $E544,
; then prints upper-case text, the digits from a loop, three colour codes
; (red, green, blue, then light blue back), a number of five digits with
; zeros in it, an empty line and a last line; then HOME and "*", which
; overwrites the first character of the screen.  Returns to BASIC.
; ---------------------------------------------------------------------------
        .include "machine.inc"

        #launcher
start   #print cleared
        jsr CLRSCR
        #print heading
        ldx #0
digits  txa
        ora #"0"
        jsr CHROUT
        inx
        cpx #10
        bne digits
        #print colours
        lda #<40960
        ldx #>40960
        jsr putdec
        #print last
        rts

        .include "routines.inc"

cleared .text "THIS LINE IS CLEARED", RETURN, 0
heading .text "CHROUT TEST", RETURN, "DIGITS ", 0
colours .text RETURN, $1c, "RED ", $1e, "GREEN ", $1f, "BLUE", $9a, RETURN
        .text "NUMBER ", 0
last    .text RETURN, RETURN, "LAST LINE", RETURN, $13, "*", 0
